/*
 * The form for the TIPI/NCM tax-code table, built over the data module TdmTabelaTIPI, which holds
 * the section and item datasets. The first tab lists sections, with a description filter and a
 * code search. Opening a section loads its items into the second tab through AbrirSecao. FormShow
 * picks the mode: shown without an MDI sub-window, the form is a picker whose Selecionar or
 * double-click stores the item's code, and otherwise it offers Inserir, Excluir and the table
 * update. The flag m_editavel is set when a section opens and is read by both grids' delegates and
 * by ajustarColunas, so the rate column's colour, visibility and editability change together. The
 * update runs in the module with an overlay as its progress display, and the module reports back
 * through AtualizacaoConcluida.
 */
#include "services/taxcodes/FCadTabelaTIPI.h"

#include "components/DBGrid.h"
#include "components/DataSetTableModel.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "framework/DialogRegistry.h"
#include "framework/Progresso.h"
#include "framework/StandardButton.h"
#include "framework/ToolsMenu.h"
#include "framework/uPanelForm.h"
#include "services/taxcodes/DmTabelaTIPI.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Serves as the window title, and with "..." appended as the Ferramentas menu entry in Registrar.
const QString kCaption = QStringLiteral("Tabela TIPI - NCM");
// The read-only columns' colour 14548990: red 254, green 255, blue 221.
const QColor kFundo(254, 255, 221);

// Creates a TKxEdit owned by parent and gives it an object name, so the edit can be found by that
// name.
TKxEdit* edicao(QWidget* parent, const char* nome) {
    auto* e = new TKxEdit(parent);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// The rate column is white while it can be edited; the others keep the
// grid's colour.
class TCoresTIPI : public QStyledItemDelegate {
public:
    // Keeps a pointer to the form's m_editavel rather than a copy, so every repaint reads the
    // current flag and the delegate never has to be replaced. The delegate is parented to the
    // grid, which the form owns, so the pointer lives no longer than the form.
    TCoresTIPI(TDBGrid* grade, const bool* editavel)
        : QStyledItemDelegate(grade), m_grade(grade), m_editavel(editavel) {}

protected:
    // Lets the base fill the option first, then maps the cell's column to its dataset field. Only
    // an ALIQ_RET_TT cell gets white, and only while m_editavel is set. Every other cell gets
    // kFundo, including when the grid has no model yet.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const TClientField* campo =
            m_grade->Model() ? m_grade->Model()->FieldOfColumn(index.column()) : nullptr;
        // For example, with m_editavel true a cell in column ALIQ_RET_TT is white and a DESC_TT
        // cell is kFundo. With m_editavel false both are kFundo.
        const bool branco = *m_editavel && campo && campo->FieldName() == QLatin1String("ALIQ_RET_TT");
        option->backgroundBrush = branco ? QBrush(Qt::white) : QBrush(kFundo);
    }

private:
    TDBGrid* m_grade;
    const bool* m_editavel;
};

// The screen's overlay as the module's progress; the module frees it at the end.
class TProgressoTela : public TProgressoTIPI {
public:
    // The overlay sits on the host widget and counts in percent. Iniciar, Contagem and Passo only
    // forward to it.
    explicit TProgressoTela(QWidget* host) : m_progresso(new TProgresso(host, false)) {
        m_progresso->SetModoPorcentagem(true);
    }
    // QPointer becomes null if the overlay is destroyed along with its host first, so the
    // destructor skips both Finalizar and delete in that case.
    ~TProgressoTela() override {
        if (m_progresso) {
            m_progresso->Finalizar();
            delete m_progresso;
        }
    }
    void Iniciar(const QString& mensagem, int total) override {
        m_progresso->SetMensagem(mensagem);
        m_progresso->SetTotal(total);
    }
    void Contagem(int contagem) override { m_progresso->SetContagem(contagem); }
    void Passo() override { m_progresso->Passo(); }

private:
    QPointer<TProgresso> m_progresso;
};

} // namespace

// Order matters here. The module is created before anything reads its datasets, and both tabs are
// built before the button row so that the layout holds them. The grids are bound only after
// AbrirSecoes has opened the sections.
TfrmCadTabelaTIPI::TfrmCadTabelaTIPI(QWidget* owner) : TfMdiChild(owner) {
    setObjectName(QStringLiteral("frmCadTabelaTIPI"));
    setWindowTitle(kCaption);
    resize(820, 560);
    dmTabelaTIPI = new TdmTabelaTIPI(this);
    pcTabela = new QTabWidget(this);
    pcTabela->setObjectName(QStringLiteral("pcTabela"));
    criarSecoes();
    criarTabela();
    pnBotoes = new QWidget(this);
    pnBotoes->setObjectName(QStringLiteral("pnBotoes"));
    btSelecionar =
        NewStandardButton(pnBotoes, "btSelecionar", QStringLiteral("Selecionar"), QStringLiteral("OK"));
    btInserir =
        NewStandardButton(pnBotoes, "btInserir", QStringLiteral("Inserir"), QStringLiteral("INSERIR"));
    btExcluir =
        NewStandardButton(pnBotoes, "btExcluir", QStringLiteral("Excluir"), QStringLiteral("EXCLUIR"));
    btAtualizar = NewStandardButton(pnBotoes, "btAtualizar", QStringLiteral("Atualizar Tabela NCM"),
                                    QStringLiteral("ATUALIZAR"));
    btFechar = NewStandardButton(pnBotoes, "btFechar", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    auto* botoes = new QHBoxLayout(pnBotoes);
    for (QWidget* w : {btSelecionar, btInserir, btExcluir, btAtualizar})
        botoes->addWidget(w);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcTabela, 1);
    layout->addWidget(pnBotoes);
    criarNovoNCM();

    // Selecionar stays hidden and disabled until FormShow decides the mode and a section is
    // opened. Inserir and Excluir stay hidden until a section is opened outside selection mode.
    btSelecionar->hide();
    btSelecionar->setEnabled(false);
    btInserir->hide();
    btExcluir->hide();
    connect(btSelecionar, &QAbstractButton::clicked, this, &TfrmCadTabelaTIPI::btSelecionarClick);
    connect(btInserir, &QAbstractButton::clicked, this, &TfrmCadTabelaTIPI::btInserirClick);
    connect(btExcluir, &QAbstractButton::clicked, this, &TfrmCadTabelaTIPI::btExcluirClick);
    connect(btAtualizar, &QAbstractButton::clicked, this, &TfrmCadTabelaTIPI::btAtualizarClick);
    connect(btFechar, &QAbstractButton::clicked, this, &QWidget::close);
    connect(pcTabela, &QTabWidget::currentChanged, this, &TfrmCadTabelaTIPI::pcTabelaChange);
    connect(dmTabelaTIPI, &TdmTabelaTIPI::AtualizacaoConcluida, this,
            &TfrmCadTabelaTIPI::atualizacaoConcluida);

    // cdsSecao is active by the time ajustarColunas runs. cdsTabTipi is not active until a section
    // is opened, so ajustarColunas skips it for now.
    dmTabelaTIPI->AbrirSecoes();
    dbgSecao->SetDataSet(dmTabelaTIPI->cdsSecao);
    dbgTabTipi->SetDataSet(dmTabelaTIPI->cdsTabTipi);
    // Each scroll in either dataset refreshes both description memos. The lambdas capture this,
    // which is why the destructor clears them.
    dmTabelaTIPI->cdsSecao->SetAfterScroll([this](TClientDataSet&) { mostrarDescricoes(); });
    dmTabelaTIPI->cdsTabTipi->SetAfterScroll([this](TClientDataSet&) { mostrarDescricoes(); });
    ajustarColunas();
    mostrarDescricoes();
    pcTabela->setCurrentWidget(tsSecoes);
}

// Clearing the scroll hooks and unbinding the grids here means no later scroll or repaint reaches
// a form that is being destroyed while the module still exists.
TfrmCadTabelaTIPI::~TfrmCadTabelaTIPI() {
    // The grids let go of the module's datasets before it goes.
    dmTabelaTIPI->cdsSecao->SetAfterScroll({});
    dmTabelaTIPI->cdsTabTipi->SetAfterScroll({});
    dbgSecao->SetDataSet(nullptr);
    dbgTabTipi->SetDataSet(nullptr);
}

// Builds the sections tab. Its delegate shares m_editavel with the items grid, so both tabs colour
// the rate column the same way.
void TfrmCadTabelaTIPI::criarSecoes() {
    tsSecoes = new QWidget;
    tsSecoes->setObjectName(QStringLiteral("tsSecoes"));
    pcTabela->addTab(tsSecoes, QStringLiteral("Seções"));
    dbgSecao = new TDBGrid(tsSecoes);
    dbgSecao->setObjectName(QStringLiteral("dbgSecao"));
    dbgSecao->setItemDelegate(new TCoresTIPI(dbgSecao, &m_editavel));
    mmDescSecao = new QPlainTextEdit(tsSecoes);
    mmDescSecao->setObjectName(QStringLiteral("mmDescSecao"));
    mmDescSecao->setReadOnly(true);
    mmDescSecao->setMaximumHeight(80);
    edFiltroSecao = edicao(tsSecoes, "edFiltroSecao");
    edCodigo = edicao(tsSecoes, "edCodigo");
    btAbrirTabela =
        NewStandardButton(tsSecoes, "btAbrirTabela", QStringLiteral("Abrir tabela"), QStringLiteral("ABRIR"));
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Filtro na descrição"), tsSecoes));
    filtros->addWidget(edFiltroSecao, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Código"), tsSecoes));
    filtros->addWidget(edCodigo);
    filtros->addWidget(btAbrirTabela);
    auto* layout = new QVBoxLayout(tsSecoes);
    layout->addLayout(filtros);
    layout->addWidget(dbgSecao, 1);
    layout->addWidget(mmDescSecao);
    // Typing in either edit reacts at once, on every change of the text, with no confirm step.
    connect(edFiltroSecao, &QLineEdit::textChanged, this, &TfrmCadTabelaTIPI::edFiltroSecaoChange);
    connect(edCodigo, &QLineEdit::textChanged, this, &TfrmCadTabelaTIPI::edCodigoChange);
    connect(btAbrirTabela, &QAbstractButton::clicked, this, &TfrmCadTabelaTIPI::btAbrirTabelaClick);
}

// Builds the items tab. The two read-only edits show the opened section's code and description,
// which btAbrirTabelaClick fills in.
void TfrmCadTabelaTIPI::criarTabela() {
    tsTabela = new QWidget;
    tsTabela->setObjectName(QStringLiteral("tsTabela"));
    pcTabela->addTab(tsTabela, QStringLiteral("Tabela TIPI / NCM"));
    edSecaoCod = edicao(tsTabela, "edSecaoCod");
    edSecaoCod->setReadOnly(true);
    edSecaoCod->setMaximumWidth(80);
    edSecaoDesc = edicao(tsTabela, "edSecaoDesc");
    edSecaoDesc->setReadOnly(true);
    edFiltroItem = edicao(tsTabela, "edFiltroItem");
    dbgTabTipi = new TDBGrid(tsTabela);
    dbgTabTipi->setObjectName(QStringLiteral("dbgTabTipi"));
    dbgTabTipi->setItemDelegate(new TCoresTIPI(dbgTabTipi, &m_editavel));
    mmDescItem = new QPlainTextEdit(tsTabela);
    mmDescItem->setObjectName(QStringLiteral("mmDescItem"));
    mmDescItem->setReadOnly(true);
    mmDescItem->setMaximumHeight(80);
    auto* secao = new QHBoxLayout;
    secao->addWidget(edSecaoCod);
    secao->addWidget(edSecaoDesc, 1);
    auto* filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Filtro na descrição"), tsTabela));
    filtro->addWidget(edFiltroItem, 1);
    auto* layout = new QVBoxLayout(tsTabela);
    layout->addLayout(secao);
    layout->addLayout(filtro);
    layout->addWidget(dbgTabTipi, 1);
    layout->addWidget(mmDescItem);
    connect(edFiltroItem, &QLineEdit::textChanged, this, &TfrmCadTabelaTIPI::edFiltroItemChange);
    // A double-click chooses the item only in selection mode, and only after a section has been
    // opened, since that is what enables Selecionar.
    connect(dbgTabTipi, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_modoSelecao && btSelecionar->isEnabled())
            btSelecionarClick();
    });
}

// Builds the "Novo NCM" dialog inside a panel form. The new code is the read-only section prefix
// followed by up to 4 typed digits. For example, section "0101" with "2100" typed gives
// "01012100".
void TfrmCadTabelaTIPI::criarNovoNCM() {
    pnNovoNCM = new TKxDesignPanel(this);
    pnNovoNCM->setObjectName(QStringLiteral("pnNovoNCM"));
    pnNovoNCM->resize(380, 170);
    edNovaSecao = edicao(pnNovoNCM, "edNovaSecao");
    edNovaSecao->setReadOnly(true);
    edNovoCodigo = edicao(pnNovoNCM, "edNovoCodigo");
    edNovoCodigo->setMaxLength(4);
    // Only digits are accepted. An empty code still passes the validator, so InserirNCM receives
    // the bare section code.
    edNovoCodigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edNovoCodigo));
    edNovaDesc = edicao(pnNovoNCM, "edNovaDesc");
    edNovaDesc->setMaxLength(100);
    edNovaUn = edicao(pnNovoNCM, "edNovaUn");
    edNovaUn->setMaxLength(10);
    btOK = NewStandardButton(pnNovoNCM, "btOK", QStringLiteral("OK"), QStringLiteral("OK"));
    btFecharNovo =
        NewStandardButton(pnNovoNCM, "btFecharNovo", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    auto* grade = new QGridLayout(pnNovoNCM);
    grade->addWidget(new QLabel(QStringLiteral("Código"), pnNovoNCM), 0, 0);
    auto* codigo = new QHBoxLayout;
    codigo->addWidget(edNovaSecao);
    codigo->addWidget(edNovoCodigo);
    grade->addLayout(codigo, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Descrição"), pnNovoNCM), 1, 0);
    grade->addWidget(edNovaDesc, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("UN Trib."), pnNovoNCM), 2, 0);
    grade->addWidget(edNovaUn, 2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btOK);
    botoes->addWidget(btFecharNovo);
    grade->addLayout(botoes, 3, 0, 1, 2);
    pfNovoNCM = new TKxPanelForm(this);
    pfNovoNCM->setObjectName(QStringLiteral("pfNovoNCM"));
    pfNovoNCM->SetPanel(pnNovoNCM);
    pfNovoNCM->FormConfig().Caption = QStringLiteral("Novo NCM");
    pfNovoNCM->FormConfig().BorderIcons = TBorderIcon::biSystemMenu;
    pfNovoNCM->FormConfig().Position = TPosition::poScreenCenter;
    connect(btOK, &QAbstractButton::clicked, this, &TfrmCadTabelaTIPI::btOKClick);
    // Fechar rejects the dialog. OK closes it only when the insert succeeds.
    connect(btFecharNovo, &QAbstractButton::clicked, pfNovoNCM->Form(), &QDialog::reject);
}

// Starts every field hidden and read-only, then shows only the listed columns. In the sections
// dataset a listed field gets its label only at index 0 or 1, or when it is DESC_TT, and only
// CODIGO_TT and DESC_TT become visible. In the items dataset all four listed columns are labelled
// and shown. For example, a section CODIGO_TT at index 0 shows as "Código", while a section
// UN_TRIB_TT at index 3 stays hidden.
void TfrmCadTabelaTIPI::ajustarColunas() {
    const struct {
        const char* campo;
        const char* rotulo;
    } colunas[] = {{"CODIGO_TT", "Código"},
                   {"DESC_TT", "Descrição"},
                   {"UN_TRIB_TT", "UN Trib."},
                   {"ALIQ_RET_TT", "Aliq. RET"}};
    // An inactive dataset is skipped; cdsTabTipi is inactive until a section has been opened.
    for (TClientDataSet* cds : {dmTabelaTIPI->cdsSecao, dmTabelaTIPI->cdsTabTipi}) {
        if (!cds->Active())
            continue;
        const bool itens = cds == dmTabelaTIPI->cdsTabTipi;
        for (int i = 0; i < cds->FieldCount(); ++i) {
            TClientField& f = cds->Fields(i);
            f.SetVisible(false);
            f.SetReadOnly(true);
            for (const auto& c : colunas)
                if (f.FieldName() == QLatin1String(c.campo) &&
                    (itens || i < 2 || f.FieldName() == QLatin1String("DESC_TT"))) {
                    f.SetDisplayLabel(QString::fromUtf8(c.rotulo));
                    f.SetVisible(itens || f.FieldName() == QLatin1String("CODIGO_TT") ||
                                 f.FieldName() == QLatin1String("DESC_TT"));
                }
            if (f.FieldName() == QLatin1String("DESC_TT"))
                f.SetDisplayWidth(60);
            // The rate column overrides the loop above. It is shown and writable only while
            // m_editavel is set, and it is formatted with two decimals.
            if (itens && f.FieldName() == QLatin1String("ALIQ_RET_TT")) {
                f.SetDisplayFormat(QStringLiteral("###,##0.00"));
                f.SetVisible(m_editavel);
                f.SetReadOnly(!m_editavel);
            }
        }
    }
    // The grids' models are refreshed so they pick up the changed labels, visibility and formats.
    for (TDBGrid* g : {dbgSecao, dbgTabTipi})
        if (g->Model())
            g->Model()->Refresh();
}

// Shows DESC_COMPLETA_TT of the current row of each dataset. A dataset that is closed or empty
// gives an empty memo, which avoids reading a field with no row.
void TfrmCadTabelaTIPI::mostrarDescricoes() {
    const auto descricao = [](TClientDataSet* cds) {
        return cds->Active() && !cds->IsEmpty()
                   ? cds->FieldByName(QStringLiteral("DESC_COMPLETA_TT")).AsString()
                   : QString();
    };
    mmDescSecao->setPlainText(descricao(dmTabelaTIPI->cdsSecao));
    mmDescItem->setPlainText(descricao(dmTabelaTIPI->cdsTabTipi));
}

void TfrmCadTabelaTIPI::FormShow() {
    TfMdiChild::FormShow();
    // With no MDI sub-window the form is being shown as a picker, so selection mode shows
    // Selecionar and hides the update button.
    m_modoSelecao = SubWindow() == nullptr;
    btSelecionar->setVisible(m_modoSelecao);
    btAtualizar->setVisible(!m_modoSelecao);
    mostrarDescricoes(); // the base's showing empties the memos
}

// Refuses to close while an update is running. Otherwise it posts any pending edit of the items,
// such as a changed rate, before the base class closes the form.
void TfrmCadTabelaTIPI::closeEvent(QCloseEvent* event) {
    if (dmTabelaTIPI->Atualizando()) {
        event->ignore(); // the update's files and imports finish first
        return;
    }
    TClientDataSet* itens = dmTabelaTIPI->cdsTabTipi;
    if (itens->Active() && itens->State() != TDataSetState::dsBrowse)
        itens->Post();
    TfMdiChild::closeEvent(event);
}

// Filtering is switched on even for empty text. The module's FiltroDescricao builds the
// expression.
void TfrmCadTabelaTIPI::edFiltroSecaoChange() {
    TClientDataSet* cds = dmTabelaTIPI->cdsSecao;
    cds->SetFilter(TdmTabelaTIPI::FiltroDescricao(edFiltroSecao->text()));
    cds->SetFiltered(true);
}

// Clearing the description filter first fires edFiltroSecaoChange, so the search runs over every
// section. The loop stops on the first code that starts with the typed text, and with no match it
// goes back to the first row. For example, typing "84" stops on the first code beginning with 84.
// Empty text matches the very first row.
void TfrmCadTabelaTIPI::edCodigoChange() {
    if (!edFiltroSecao->text().isEmpty())
        edFiltroSecao->clear();
    const QString codigo = edCodigo->text();
    TClientDataSet* cds = dmTabelaTIPI->cdsSecao;
    for (cds->First(); !cds->Eof(); cds->Next())
        if (cds->FieldByName(QStringLiteral("CODIGO_TT")).AsString().startsWith(codigo))
            return;
    cds->First();
}

// The items can only be filtered once a section has been opened.
void TfrmCadTabelaTIPI::edFiltroItemChange() {
    TClientDataSet* cds = dmTabelaTIPI->cdsTabTipi;
    if (!cds->Active())
        return;
    cds->SetFilter(TdmTabelaTIPI::FiltroDescricao(edFiltroItem->text()));
    cds->SetFiltered(true);
}

// Opens the current section's items. With no active or non-empty section nothing happens.
void TfrmCadTabelaTIPI::btAbrirTabelaClick() {
    TClientDataSet* secoes = dmTabelaTIPI->cdsSecao;
    if (!secoes->Active() || secoes->IsEmpty())
        return;
    // setCurrentWidget below raises currentChanged. This flag makes pcTabelaChange ignore that
    // signal instead of opening the section a second time.
    m_abrindo = true;
    edSecaoCod->setText(secoes->FieldByName(QStringLiteral("CODIGO_TT")).AsString());
    edSecaoDesc->setText(secoes->FieldByName(QStringLiteral("DESC_TT")).AsString());
    // The old item filter is cleared before the new section's items load, so they are not filtered
    // by text typed for another section.
    edFiltroItem->clear();
    dmTabelaTIPI->AbrirSecao(edSecaoCod->text());
    // m_editavel must be set before ajustarColunas, which reads it for the rate column.
    m_editavel = !m_modoSelecao;
    ajustarColunas();
    mostrarDescricoes();
    pcTabela->setCurrentWidget(tsTabela);
    btSelecionar->setEnabled(true);
    // Inserir and Excluir stay hidden during an update, as well as in selection mode.
    btInserir->setVisible(!m_modoSelecao && !dmTabelaTIPI->Atualizando());
    btExcluir->setVisible(!m_modoSelecao && !dmTabelaTIPI->Atualizando());
    m_abrindo = false;
}

// Switching to the items tab by hand opens the current section. Going back to the sections tab
// disables Selecionar and hides Inserir and Excluir until a section is opened again.
void TfrmCadTabelaTIPI::pcTabelaChange(int pagina) {
    if (m_abrindo)
        return;
    if (pcTabela->widget(pagina) == tsTabela) {
        btAbrirTabelaClick();
        return;
    }
    btSelecionar->setEnabled(false);
    btInserir->hide();
    btExcluir->hide();
}

// Does nothing when there are no items. Otherwise it stores the current item's code, which
// CodigoEscolhido returns, before accepting and closing.
void TfrmCadTabelaTIPI::btSelecionarClick() {
    TClientDataSet* itens = dmTabelaTIPI->cdsTabTipi;
    if (!itens->Active() || itens->IsEmpty())
        return;
    m_codigoEscolhido = itens->FieldByName(QStringLiteral("CODIGO_TT")).AsString();
    accept();
    close();
}

// Prefills the section prefix and clears the other fields each time, so no values are left over
// from the last insert.
void TfrmCadTabelaTIPI::btInserirClick() {
    edNovaSecao->setText(edSecaoCod->text());
    edNovoCodigo->clear();
    edNovaDesc->clear();
    edNovaUn->clear();
    pfNovoNCM->ShowModal();
}

// On failure the dialog stays open, keeping what was typed. On success the columns are set up
// again and the dialog is accepted.
void TfrmCadTabelaTIPI::btOKClick() {
    if (dmTabelaTIPI->InserirNCM(edNovaSecao->text() + edNovoCodigo->text(), edNovaDesc->text(),
                                 edNovaUn->text())) {
        ajustarColunas();
        pfNovoNCM->Form()->accept();
    }
}

void TfrmCadTabelaTIPI::btExcluirClick() {
    dmTabelaTIPI->ExcluirNCM();
}

// A second click during an update is ignored. The progress overlay on the button row is handed to
// the module with its ownership, and the outcome arrives later in atualizacaoConcluida.
void TfrmCadTabelaTIPI::btAtualizarClick() {
    if (dmTabelaTIPI->Atualizando())
        return;
    btInserir->hide();
    btExcluir->hide();
    btSelecionar->hide();
    dmTabelaTIPI->AtualizarTabelaNCM(std::make_unique<TProgressoTela>(pnBotoes));
}

// Lists each download that was neither completed nor skipped, followed by the summary's own error,
// one per line. For example, two failed files plus an import error give three lines in the
// message. With no failures no dialog is shown.
void TfrmCadTabelaTIPI::atualizacaoConcluida(const TResumoAtualizacao& resumo) {
    ajustarColunas();
    mostrarDescricoes();
    QStringList falhas;
    for (const TResultadoDownload& d : resumo.downloads)
        if (!d.baixado && !d.ignorado)
            falhas << d.erro;
    if (!resumo.erro.isEmpty())
        falhas << resumo.erro;
    if (!falhas.isEmpty())
        Dialogs::Error(QStringLiteral("Falha na atualização da Tabela NCM:\n") +
                       falhas.join(QLatin1Char('\n')));
}

// Reuses an open instance when TrazerAberta finds one; otherwise it creates and shows a new form.
void TfrmCadTabelaTIPI::Abrir(QWidget* mainWindow) {
    if (!TrazerAberta<TfrmCadTabelaTIPI>(mainWindow))
        (new TfrmCadTabelaTIPI(mainWindow))->show();
}

// Registers the form twice: once by class name, so a search can create it as a picker, and once as
// the menu entry that calls Abrir.
void TfrmCadTabelaTIPI::Registrar() {
    DialogRegistry::Register(QStringLiteral("TfrmCadTabelaTIPI"),
                             [](QWidget* owner, const TDialogArgs&) { return new TfrmCadTabelaTIPI(owner); });
    ToolsMenu::Register(kCaption + QStringLiteral("..."), QStringLiteral("mmTabelaTIPI"),
                        &TfrmCadTabelaTIPI::Abrir);
}
