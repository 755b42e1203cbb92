/*
 * Builds and fills a read-only window listing a screen's releases. The constructor lays out the
 * widgets through criar, fetches the list from VersionLog while the owner is disabled, and hands
 * the entries VersionLog::Visiveis keeps to Carregar, which fills the in-memory dataset cdsLog.
 * The grid shows cdsLog through TCelulaVersao, which paints the rows VersionLog::NaoVale rejects.
 * Each record move, reload or filter ends in cdsLogAfterScroll, which puts the current release's
 * HTML notes into the TNotasBrowser. Header clicks sort cdsLog by one field, and the filter button
 * replaces cdsLog's filter with one built from the typed text.
 */
#include "framework/FLogAtuAplic.h"

#include "components/Application.h"
#include "components/DBGrid.h"
#include "components/DataSetTableModel.h"
#include "components/UpperCaseValidator.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "core/URotinas.h"
#include "db/ClientDataSet.h"
#include "framework/DialogRegistry.h"
#include "framework/StandardButton.h"
#include "framework/VersionLogService.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Atualização do Aplicativo - Log de Versões");
const QString kAviso =
    QStringLiteral("* As versões marcadas em vermelho, não estão valendo para esse sistema. "
                   "Atualize o Sistema clicando em SISTEMA>ATUALIZAR APLICATIVO.");

// Alternate row colour of the grid; the two colours below apply only to rows whose version
// VersionLog::NaoVale rejects.
const QColor kCorAlternada(215, 255, 255);
const QColor kCorNaoVale(255, 128, 128);
const QColor kCorNaoValeSelecionada(0, 128, 255);

// Paints the cells of a version newer than the running program red (blue
// while selected); the others as usual.
class TCelulaVersao : public QStyledItemDelegate {
public:
    // The grid is also the delegate's parent, so the grid owns it.
    TCelulaVersao(TDBGrid* grid, int release) : QStyledItemDelegate(grid), m_grid(grid), m_release(release) {}

protected:
    // The view's row number is used as the dataset row when reading VERSAO; a row with no valid
    // VERSAO keeps the default look.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const TClientDataSet* cds = m_grid->DataSet();
        const QVariant versao =
            cds->RowValue(index.row(), cds->FieldByName(QStringLiteral("VERSAO")).Index());
        if (!versao.isValid() || !VersionLog::NaoVale(versao.toInt(), m_release))
            return;
        // Both the plain and the highlight colours are set, so the row stays marked while
        // selected: black on red normally, white on blue when highlighted.
        option->backgroundBrush = kCorNaoVale;
        option->palette.setColor(QPalette::Text, Qt::black);
        option->palette.setColor(QPalette::Highlight, kCorNaoValeSelecionada);
        option->palette.setColor(QPalette::HighlightedText, Qt::white);
    }

private:
    TDBGrid* m_grid;
    int m_release;
};

QGroupBox* grupo(QWidget* parent, const char* name, const QString& title) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The screen that asked waits disabled while the service answers, so it
// cannot be asked again meanwhile.
class TEsperaDe {
public:
    // Only an enabled caller is disabled and remembered, so the destructor never enables a screen
    // that was disabled before. The QPointer turns null if the caller is destroyed meanwhile, and
    // the destructor then does nothing.
    explicit TEsperaDe(QWidget* caller) : m_caller(caller && caller->isEnabled() ? caller : nullptr) {
        if (m_caller)
            m_caller->setEnabled(false);
    }
    ~TEsperaDe() {
        if (m_caller)
            m_caller->setEnabled(true);
    }
    TEsperaDe(const TEsperaDe&) = delete;
    TEsperaDe& operator=(const TEsperaDe&) = delete;

private:
    QPointer<QWidget> m_caller;
};

// The document's own loader would read a local file itself when the view
// loads nothing, so the document is where loading stops.
class TNotasDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // Every resource the notes name, local or remote, loads as an empty value.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

TNotasBrowser::TNotasBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Installed first, so the font and read-only settings that follow apply to this document.
    setDocument(new TNotasDocument(this));
    document()->setDefaultFont(font()); // a document set later does not take it by itself
    setReadOnly(true);
    // With link opening off, the browser never navigates by itself; each click reaches linkClicked
    // through anchorClicked.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &TNotasBrowser::linkClicked);
}

// Only a valid URL with a host and scheme http or https, compared lower-cased, goes to
// Dialogs::OpenUrl fully encoded; a relative link, one without a host or one of any other scheme
// does nothing.
void TNotasBrowser::linkClicked(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        Dialogs::OpenUrl(url.toString(QUrl::FullyEncoded));
}

// m_release is set in the initializer list, before criar builds the delegate that takes it.
TfrmLogAtuAplic::TfrmLogAtuAplic(QWidget* owner, const QString& produto, const QString& tela)
    : TfMdiChild(owner, QStringLiteral("/Log Alteracoes"))
    , m_release(NumeroRelease(QCoreApplication::applicationFilePath())) {
    // Widgets come first, so cdsLog and the grid exist before Carregar fills them.
    criar();
    QVector<TVersaoAplic> versoes;
    {
        // The scope ends before Carregar, so the owner is enabled again as soon as the list
        // arrives, and also when Listar raises.
        TEsperaDe espera(owner);
        versoes = VersionLog::Listar(produto, tela);
    }
    const TSistema& sistema = GetSistema();
    Carregar(VersionLog::Visiveis(versoes, sistema.Usuario(), sistema.CodEmpresa()));
}

void TfrmLogAtuAplic::Registrar() {
    DialogRegistry::Register(QStringLiteral("TfrmLogAtuAplic"), [](QWidget* owner, const TDialogArgs& args) {
        return new TfrmLogAtuAplic(owner, args.produto, args.tela);
    });
}

void TfrmLogAtuAplic::criar() {
    setObjectName(QStringLiteral("frmLogAtuAplic"));
    setWindowTitle(kCaption);
    cpbLogSis->hide();
    resize(560, 620);

    cdsLog = new TClientDataSet(this);
    cdsLog->setObjectName(QStringLiteral("cdsLog"));
    // The field names here must match those read by TCelulaVersao, ajustarColunas, Carregar and
    // cdsLogAfterScroll.
    cdsLog->FieldDefs().Add(QStringLiteral("VERSAO"), TFieldType::ftInteger);
    cdsLog->FieldDefs().Add(QStringLiteral("EMPRESA"), TFieldType::ftString, 20);
    cdsLog->FieldDefs().Add(QStringLiteral("DESCRICAO"), TFieldType::ftMemo, 800);
    cdsLog->FieldDefs().Add(QStringLiteral("DATA"), TFieldType::ftDateTime);
    cdsLog->CreateDataSet();
    // Nothing is ever saved from here, so no change log is kept.
    cdsLog->SetLogChanges(false);
    // The filter box upper-cases what is typed; the notes are mixed case.
    cdsLog->SetFilterOptions(TFilterOption::foCaseInsensitive);
    const struct {
        const char* name;
        const char* label;
        Qt::Alignment alignment;
    } campos[] = {
        {"VERSAO", "Versão", Qt::AlignCenter},
        {"EMPRESA", "Empresa", Qt::AlignLeft | Qt::AlignVCenter},
        {"DESCRICAO", "Descrição", Qt::AlignLeft | Qt::AlignVCenter},
        {"DATA", "Data", Qt::AlignCenter},
    };
    for (const auto& c : campos) {
        TClientField& field = cdsLog->FieldByName(QLatin1String(c.name));
        field.SetDisplayLabel(QString::fromUtf8(c.label));
        field.SetAlignment(c.alignment);
    }
    // The notes stay out of the grid and are shown only in the browser below.
    cdsLog->FieldByName(QStringLiteral("DESCRICAO")).SetVisible(false);
    cdsLog->SetAfterScroll([this](TClientDataSet&) { cdsLogAfterScroll(); });

    auto* layout = new QVBoxLayout(this);

    gbAtualizacoes = grupo(this, "gbAtualizacoes", QStringLiteral("Atualizações * "));
    dbgLog = new TDBGrid(gbAtualizacoes);
    dbgLog->setObjectName(QStringLiteral("dbgLog"));
    dbgLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgLog->setAlternatingRowColors(true);
    QPalette cores = dbgLog->palette();
    cores.setColor(QPalette::AlternateBase, kCorAlternada);
    dbgLog->setPalette(cores);
    dbgLog->SetDataSet(cdsLog);
    dbgLog->Model()->SetReadOnly(true);
    dbgLog->setItemDelegate(new TCelulaVersao(dbgLog, m_release));
    dbgLog->verticalHeader()->hide();
    QHeaderView* titulos = dbgLog->horizontalHeader();
    titulos->setSortIndicatorShown(true);
    // Column -1 shows no sort indicator until a header is clicked.
    titulos->setSortIndicator(-1, Qt::AscendingOrder);
    titulos->setSectionsClickable(true);
    connect(titulos, &QHeaderView::sectionClicked, this,
            [this](int column) { TApplication::Guard([&] { dbgLogTitleClick(column); }); });
    // The grid sizes its columns on every reset; the viewer's widths come after.
    connect(dbgLog->Model(), &QAbstractItemModel::modelReset, this, &TfrmLogAtuAplic::ajustarColunas);
    // Run once now for the columns SetDataSet created, before any reset.
    ajustarColunas();
    auto* grade = new QVBoxLayout(gbAtualizacoes);
    grade->addWidget(dbgLog);
    // Stretch 3 against 4 gives the notes more height than the grid.
    layout->addWidget(gbAtualizacoes, 3);

    gbDescricao = grupo(this, "gbDescricao", QStringLiteral("Descrição da Atualização"));
    wbDescricao = new TNotasBrowser(gbDescricao);
    wbDescricao->setObjectName(QStringLiteral("wbDescricao"));
    auto* notas = new QVBoxLayout(gbDescricao);
    notas->addWidget(wbDescricao);
    layout->addWidget(gbDescricao, 4);

    gbFiltro = grupo(this, "gbFiltro", QStringLiteral(" Filtrar Resultado "));
    lbDescAtu = new QLabel(QStringLiteral("Descrição da Atualização"), gbFiltro);
    lbDescAtu->setObjectName(QStringLiteral("lbDescAtu"));
    edDescAtu = new TKxEdit(gbFiltro);
    edDescAtu->setObjectName(QStringLiteral("edDescAtu"));
    edDescAtu->setValidator(new TUpperCaseValidator(edDescAtu));
    lbDescAtu->setBuddy(edDescAtu);
    btFiltrar = NewStandardButton(gbFiltro, "btFiltrar", QStringLiteral("Filtrar"), QStringLiteral("FILTRO"));
    connect(btFiltrar, &QPushButton::clicked, this,
            [this] { TApplication::Guard([&] { btFiltrarClick(); }); });
    auto* filtro = new QGridLayout(gbFiltro);
    filtro->addWidget(lbDescAtu, 0, 0, 1, 2);
    filtro->addWidget(edDescAtu, 1, 0);
    filtro->addWidget(btFiltrar, 1, 1);
    layout->addWidget(gbFiltro);

    lbAviso = new QLabel(kAviso, this);
    lbAviso->setObjectName(QStringLiteral("lbAviso"));
    lbAviso->setWordWrap(true);
    QPalette vermelho = lbAviso->palette();
    vermelho.setColor(QPalette::WindowText, Qt::red);
    lbAviso->setPalette(vermelho);
    layout->addWidget(lbAviso);

    pnBotoes = new QWidget(this);
    pnBotoes->setObjectName(QStringLiteral("pnBotoes"));
    btFechar = NewStandardButton(pnBotoes, "btFechar", QStringLiteral("&Fechar"), QStringLiteral("FECHAR"));
    connect(btFechar, &QPushButton::clicked, this, &TfrmLogAtuAplic::btFecharClick);
    auto* botoes = new QHBoxLayout(pnBotoes);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    layout->addWidget(pnBotoes);
}

// Finds columns by field name, since the model decides their order, and reads visualIndex anew
// each time because moving one section shifts the others. Example: VERSAO moves to visual 0, then
// DATA to visual 1 right after it at a fixed 88 pixels, and EMPRESA stretches over what is left.
void TfrmLogAtuAplic::ajustarColunas() {
    const TDataSetTableModel* model = dbgLog->Model();
    QHeaderView* titulos = dbgLog->horizontalHeader();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString name = model->FieldOfColumn(column)->FieldName();
        if (name == QLatin1String("VERSAO")) {
            titulos->moveSection(titulos->visualIndex(column), 0);
        } else if (name == QLatin1String("DATA")) {
            titulos->moveSection(titulos->visualIndex(column), 1);
            titulos->setSectionResizeMode(column, QHeaderView::Fixed);
            titulos->resizeSection(column, 88);
        } else if (name == QLatin1String("EMPRESA")) {
            titulos->setSectionResizeMode(column, QHeaderView::Stretch);
        }
    }
}

void TfrmLogAtuAplic::Carregar(const QVector<TVersaoAplic>& versoes) {
    // Controls are disabled during the bulk append so the grid is not refreshed per row;
    // EmptyDataSet drops any earlier load, so a second call replaces rather than adds.
    cdsLog->DisableControls();
    cdsLog->EmptyDataSet();
    for (const TVersaoAplic& v : versoes) {
        cdsLog->Append();
        cdsLog->FieldByName(QStringLiteral("VERSAO")).SetValue(v.versao);
        // The service gives a date only; it is stored at midnight in the date-time field.
        cdsLog->FieldByName(QStringLiteral("DATA")).SetValue(QDateTime(v.data, QTime(0, 0)));
        cdsLog->FieldByName(QStringLiteral("DESCRICAO")).SetValue(v.descricao);
        cdsLog->FieldByName(QStringLiteral("EMPRESA")).SetValue(v.empresa);
        cdsLog->Post();
    }
    cdsLog->EnableControls();
    cdsLog->First();
    cdsLogAfterScroll(); // also when the list is empty or did not move
}

void TfrmLogAtuAplic::btFecharClick() {
    close();
}

// The filter is switched off while its text is replaced and on again afterwards, so the new
// expression is the one applied. Whatever FiltroDescricao returns for an empty box decides what
// shows then. The notes are refreshed because the current record may change or the result may be
// empty.
void TfrmLogAtuAplic::btFiltrarClick() {
    cdsLog->SetFiltered(false);
    cdsLog->SetFilter({});
    cdsLog->SetFilter(VersionLog::FiltroDescricao(edDescAtu->text()));
    cdsLog->SetFiltered(true);
    cdsLogAfterScroll();
}

// Indexes on the clicked field alone, so rows sort ascending by it; clicking the same header again
// keeps ascending order, and the indicator moves to that column.
void TfrmLogAtuAplic::dbgLogTitleClick(int column) {
    const TClientField* field = dbgLog->Model()->FieldOfColumn(column);
    cdsLog->SetIndexFieldNames(field->FieldName());
    dbgLog->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
}

// An empty dataset, from no releases or from a filter nothing passes, clears the notes; otherwise
// the current record's DESCRICAO is shown as HTML.
void TfrmLogAtuAplic::cdsLogAfterScroll() {
    if (cdsLog->IsEmpty())
        wbDescricao->clear();
    else
        wbDescricao->setHtml(cdsLog->FieldByName(QStringLiteral("DESCRICAO")).AsString());
}
