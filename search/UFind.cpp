/*
 * Implements the generic find dialog: a combo of searchable entries, a text box, a sub-search
 * flag, and a grid over a client dataset fed by a provider over a query. The search definition
 * arrives through DefinirPesquisa or, when edtCodPesquisa holds a number at show time, from the
 * catalogue, which also sets the connection and the register datasets whose field properties are
 * copied onto each result. Procurar prepares and opens the query, and the model reset that follows
 * reorders and hides the columns. Typing locates rows, and confirming stores the first two fields'
 * texts before accepting.
 */
#include "search/UFind.h"

#include "components/DBGrid.h"
#include "components/DataSetTableModel.h"
#include "components/uKxButton.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "core/URotinas.h"
#include "db/ClientDataSet.h"
#include "db/DataSetProvider.h"
#include "db/DisplayFormat.h"
#include "db/Statements.h"
#include "framework/DialogRegistry.h"
#include "framework/StandardButton.h"
#include "search/FindSearch.h"
#include "search/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The registry name of the dialog that btAtualizar opens for a supplier.
const QString kRegistryUpdate = QStringLiteral("TfrmAtualizarCadClienteSintegra");
const QColor kLinhaPar(223, 240, 255);

// Result columns whose width the search always fixes, in characters.
const struct {
    const char* field;
    int width;
} kLargurasFixas[] = {{"nome_cl", 30},   {"nome_us", 30}, {"cidade_cl", 17}, {"nome", 30},   {"cidade", 17},
                      {"cidade_RE", 17}, {"nome_RE", 30}, {"COD_CC", 20},    {"DESC_CC", 95}};

// Rows with an even row number are light blue unless selected.
class TLinhasAlternadas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // index.row() counts from 0, so the second, fourth and later even-numbered rows are
        // tinted.
        if ((index.row() + 1) % 2 == 0)
            option->backgroundBrush = kLinhaPar;
    }
};

QLabel* rotulo(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The register data set a catalogue template names, when its module has one.
TClientDataSet* cadastroDe(const Search::TFindTemplate& modelo) {
    // The first data module with the template's name decides. A dataset missing from it gives
    // null, and so does a missing module.
    for (QObject* module : TSistema::Get().DataModules())
        if (module->objectName() == modelo.module)
            return module->findChild<TClientDataSet*>(modelo.dataSet);
    return nullptr;
}

} // namespace

// The query, provider and dataset are each built over the previous one.
TfrmFind::TfrmFind(QWidget* owner)
    : TfMdiChild(owner)
    , sqlProcura(NewQuery(*this, "sqlProcura"))
    , dspProcura(NewProvider(*this, "dspProcura", *sqlProcura))
    , cdsProcura(NewClientDataSet(*this, "cdsProcura", *dspProcura)) {
    setObjectName(QStringLiteral("frmFind"));
    // criar needs cdsProcura, made above, to attach the grid.
    criar();
    TSistema::Get().ConnectForm(*this);
}

void TfrmFind::criar() {
    // The bold font set on the form is inherited by its child widgets.
    QFont negrito = font();
    negrito.setBold(true);
    setFont(negrito);
    resize(760, 480);

    auto* layout = new QVBoxLayout(this);
    gbOpcoes = new QGroupBox(QStringLiteral("Opções de Busca"), this);
    gbOpcoes->setObjectName(QStringLiteral("gbOpcoes"));
    cboProcura = new QComboBox(gbOpcoes);
    cboProcura->setObjectName(QStringLiteral("cboProcura"));
    cbProcura = new QCheckBox(QStringLiteral("&Sub-Procura?"), gbOpcoes);
    cbProcura->setObjectName(QStringLiteral("cbProcura"));
    edtProcura = new QLineEdit(gbOpcoes);
    edtProcura->setObjectName(QStringLiteral("edtProcura"));
    btnProcura =
        NewStandardButton(gbOpcoes, "btnProcura", QStringLiteral("&Procurar"), QStringLiteral("Procurar"));
    auto* opcoes = new QGridLayout(gbOpcoes);
    opcoes->addWidget(rotulo(gbOpcoes, QStringLiteral("P&esquisa por:"), cboProcura), 0, 0);
    opcoes->addWidget(cboProcura, 1, 0);
    opcoes->addWidget(cbProcura, 1, 1);
    opcoes->addWidget(rotulo(gbOpcoes, QStringLiteral("&Conteúdo:"), edtProcura), 0, 2);
    opcoes->addWidget(edtProcura, 1, 2);
    opcoes->addWidget(btnProcura, 1, 3);
    opcoes->setColumnStretch(2, 1);
    layout->addWidget(gbOpcoes);

    dbgProcura = new TDBGrid(this);
    dbgProcura->setObjectName(QStringLiteral("dbgProcura"));
    dbgProcura->SetDataSet(cdsProcura);
    dbgProcura->Model()->SetReadOnly(true);
    dbgProcura->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgProcura->setItemDelegate(new TLinhasAlternadas(dbgProcura));
    dbgProcura->verticalHeader()->hide();
    layout->addWidget(dbgProcura, 1);
    // After the grid's own widths, which every reopening and reordering resets.
    connect(dbgProcura->Model(), &QAbstractItemModel::modelReset, this, &TfrmFind::arrumarColunas);
    connect(dbgProcura->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmFind::dbgProcuraTitleClick);
    // A double-click confirms only when there are rows; over an empty grid it does nothing.
    connect(dbgProcura, &QAbstractItemView::doubleClicked, this, [this] {
        if (cdsProcura->Active() && !cdsProcura->IsEmpty())
            confirmar();
    });

    auto* rodape = new QHBoxLayout;
    edtTotReg = new QLineEdit(this);
    edtTotReg->setObjectName(QStringLiteral("edtTotReg"));
    edtTotReg->setReadOnly(true);
    edtTotReg->setFocusPolicy(Qt::NoFocus);
    edtTotReg->setMaximumWidth(120);
    edtCodPesquisa = new QLineEdit(this);
    edtCodPesquisa->setObjectName(QStringLiteral("edtCodPesquisa"));
    // Stays hidden and only carries a catalogue number into FormShow.
    edtCodPesquisa->hide();
    btAtualizar =
        NewStandardButton(this, "btAtualizar", QStringLiteral("&Atualizar"), QStringLiteral("Atualizar"));
    btAtualizar->setToolTip(QStringLiteral("Atualizar cadastro com os dados do sintegra"));
    // FormShow shows it only for supplier searches.
    btAtualizar->hide();
    btnOK = NewStandardButton(this, "btnOK", QStringLiteral("&OK"), QStringLiteral("OK"));
    btnFechar = NewStandardButton(this, "btnFechar", QStringLiteral("&Fechar"), QStringLiteral("Fechar"));
    rodape->addWidget(rotulo(this, QStringLiteral("Total de Registros:"), edtTotReg));
    rodape->addWidget(edtTotReg);
    rodape->addStretch(1);
    rodape->addWidget(btAtualizar);
    rodape->addWidget(btnOK);
    rodape->addWidget(btnFechar);
    layout->addLayout(rodape);

    connect(btnProcura, &QAbstractButton::clicked, this, &TfrmFind::Procurar);
    connect(btnOK, &QAbstractButton::clicked, this, &TfrmFind::confirmar);
    // Fechar rejects the dialog without touching the selection fields.
    connect(btnFechar, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(btAtualizar, &QAbstractButton::clicked, this, &TfrmFind::btAtualizarClick);
    connect(cboProcura, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TfrmFind::cboProcuraChange);
    connect(edtProcura, &QLineEdit::textEdited, this, &TfrmFind::edtProcuraChange);
}

void TfrmFind::DefinirPesquisa(const Search::TPesquisa& pesquisa) {
    // Setting the same search again keeps the open result and the combo as they are.
    if (pesquisa == m_pesquisa)
        return;
    cdsProcura->Close();
    m_pesquisa = pesquisa;
    m_campos = Search::ParseFieldList(pesquisa.value(0));
    // The blocker stops the clear and refill from calling cboProcuraChange for each item. It is
    // called once at the end, for the first entry or, with no entries, for index -1.
    QSignalBlocker bloqueio(cboProcura);
    cboProcura->clear();
    for (const Search::TFindField& campo : m_campos)
        cboProcura->addItem(campo.caption);
    cboProcura->setCurrentIndex(m_campos.isEmpty() ? -1 : 0);
    cboProcuraChange();
}

void TfrmFind::DefinirReferencias(const QVector<TClientDataSet*>& cadastros) {
    // They are held as guarded pointers, so a register deleted later is skipped by
    // copiarReferencias.
    m_cadastros.clear();
    for (TClientDataSet* cadastro : cadastros)
        m_cadastros.append(cadastro);
}

void TfrmFind::CarregarCatalogo() {
    bool ok = false;
    // A non-number, or a number the catalogue refuses for this user, leaves the form as it was.
    const int numero = edtCodPesquisa->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    const std::optional<Search::TFindCatalogueEntry> entrada = Search::CatalogueEntryForUser(numero);
    if (!entrada)
        return;
    setWindowTitle(entrada->caption);
    sqlProcura->SetSQLConnection(Search::CatalogueConnection(*entrada));
    DefinirPesquisa(entrada->pesquisa);
    QVector<TClientDataSet*> cadastros;
    // One slot per template, null where the module or the dataset was not found.
    for (const Search::TFindTemplate& modelo : entrada->templates)
        cadastros << cadastroDe(modelo);
    DefinirReferencias(cadastros);
}

void TfrmFind::FormShow() {
    TfMdiChild::FormShow();
    edtProcura->clear();
    edtTotReg->clear();
    // ItemInicial is applied only when it is in range. It comes before the catalogue load, which
    // resets the combo to the first entry whenever the search changes.
    if (ItemInicial >= 0 && ItemInicial < cboProcura->count())
        cboProcura->setCurrentIndex(ItemInicial);
    if (!edtCodPesquisa->text().isEmpty())
        CarregarCatalogo();
    if (PesquisarAoMostrar)
        Procurar();
    // Checked after the catalogue load, so it follows the search actually in effect.
    btAtualizar->setVisible(m_pesquisa.value(0).contains(QLatin1String("Fornecedor")));
}

void TfrmFind::cboProcuraChange() {
    // Numeric entries take digits only.
    const int item = cboProcura->currentIndex();
    // An index of -1 or one past the entries counts as not numeric.
    const bool numerico = item >= 0 && item < m_campos.size() && m_campos[item].type == QLatin1String("INT");
    // The old validator is removed before any new one is set, so a non-numeric entry drops the
    // digits-only rule.
    delete edtProcura->validator();
    if (numerico)
        edtProcura->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtProcura));
}

void TfrmFind::Procurar() {
    TWaitCursor ampulheta;
    cdsProcura->Close();
    edtTotReg->clear();
    Search::TFindRequest pedido;
    pedido.field = cboProcura->currentIndex();
    pedido.text = edtProcura->text();
    pedido.subProcura = cbProcura->isChecked();
    pedido.comWhere = ComWhere;
    Search::PrepararConsulta(*sqlProcura, m_pesquisa, m_campos, pedido);
    {
        // The grid sees the result once, with its final look.
        cdsProcura->DisableControls();
        // Re-enables the controls on leaving the block, even if Open or a later step raises.
        struct Libera {
            TClientDataSet* cds;
            ~Libera() { cds->EnableControls(); }
        } libera{cdsProcura};
        cdsProcura->Open();
        // The register field properties are copied first, so the fixed widths and the entry
        // captions set below override them.
        copiarReferencias();
        for (const auto& largura : kLargurasFixas)
            if (TClientField* campo = cdsProcura->FindField(QLatin1String(largura.field)))
                campo->SetDisplayWidth(largura.width);
        // The grid's titles are the entries' captions.
        for (const Search::TFindField& campo : m_campos)
            if (TClientField* field = cdsProcura->FindField(campo.column))
                field->SetDisplayLabel(campo.caption);
        // Makes the first row current before the controls come back on.
        cdsProcura->First();
    }
    edtTotReg->setText(DisplayFormat::FormatFloat(QStringLiteral("#,###,##0"), cdsProcura->RecordCount()));
    // Runs after the reset has reordered the columns, so the leftmost visible column is already
    // known.
    irParaPrimeiraColuna();
    dbgProcura->setFocus();
}

void TfrmFind::copiarReferencias() {
    TServicos servicos;
    for (const QPointer<TClientDataSet>& cadastro : m_cadastros) {
        if (!cadastro)
            continue;
        if (!cadastro->Active())
            cadastro->Open();
        servicos.CopiarPropriedadesCampos(*cadastro, *cdsProcura);
    }
}

void TfrmFind::arrumarColunas() {
    // The entries' columns, in the entries' order and widths; the rest of
    // the result stays out of sight.
    TDataSetTableModel* modelo = dbgProcura->Model();
    QHeaderView* titulos = dbgProcura->horizontalHeader();
    // Each model column is claimed at most once. An entry whose field is already claimed or absent
    // from the result is skipped.
    QVector<bool> usada(modelo->columnCount(), false);
    int posicao = 0;
    for (const Search::TFindField& campo : m_campos) {
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
            if (usada[coluna] ||
                modelo->FieldOfColumn(coluna)->FieldName().compare(campo.column, Qt::CaseInsensitive) != 0)
                continue;
            usada[coluna] = true;
            // For example, with entries NOME, COD over a result COD, NOME, UF, NOME moves to
            // position 0, COD to 1, and UF is hidden below.
            titulos->moveSection(titulos->visualIndex(coluna), posicao++);
            // A width of 0 or less keeps the grid's own width.
            if (campo.width > 0)
                titulos->resizeSection(coluna, campo.width);
            break;
        }
    }
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
        dbgProcura->setColumnHidden(coluna, !usada[coluna] && !m_campos.isEmpty());
}

void TfrmFind::irParaPrimeiraColuna() {
    // The current cell in the first column shown, so the grid is seen from its start.
    TDataSetTableModel* modelo = dbgProcura->Model();
    const int linha = modelo->CurrentRow();
    // Without a current row or without columns, there is nothing to move.
    if (linha >= 0 && modelo->columnCount() > 0)
        dbgProcura->setCurrentIndex(modelo->index(linha, dbgProcura->horizontalHeader()->logicalIndex(0)));
}

void TfrmFind::dbgProcuraTitleClick(int column) {
    // Sorts the result by the clicked column's field; the reset this causes reapplies
    // arrumarColunas.
    if (const TClientField* campo = dbgProcura->Model()->FieldOfColumn(column))
        cdsProcura->SetIndexFieldNames(campo->FieldName());
    irParaPrimeiraColuna();
}

void TfrmFind::edtProcuraChange(const QString& text) {
    const int item = cboProcura->currentIndex();
    if (!cdsProcura->Active() || cdsProcura->IsEmpty() || item < 0 || item >= m_campos.size())
        return;
    const Search::TFindField& campo = m_campos[item];
    // A time entry whose text is empty, four characters long or ending in '/' waits for more
    // input: "12/" and "12/0" are skipped, and "12/05" is located.
    if (campo.type == QLatin1String("TIM") &&
        (text.isEmpty() || text.size() == 4 || text.endsWith(QLatin1Char('/'))))
        return;
    if (!cdsProcura->FindField(campo.column))
        return;
    try {
        // Moves to the first row whose field begins with the text, regardless of case; a miss
        // leaves the current row.
        cdsProcura->Locate(campo.column, text,
                           TLocateOption::loCaseInsensitive | TLocateOption::loPartialKey);
    } catch (const Exception&) { // a half-typed date matches nothing yet
    }
}

void TfrmFind::FormKeyPress(QChar& key) {
    if (key != QLatin1Char('\r'))
        return TfMdiChild::FormKeyPress(key);
    // Enter is consumed: in the grid it confirms, and elsewhere it searches.
    key = QChar();
    if (dbgProcura->hasFocus())
        confirmar();
    else
        Procurar();
}

void TfrmFind::confirmar() {
    if (cdsProcura->Active() && !cdsProcura->IsEmpty() && cdsProcura->FieldCount() > 0) {
        // The first field is the code. Its display text is kept as typed and as a number, with -1
        // when it is not an integer.
        CodigoSelecionado = cdsProcura->Fields(0).DisplayText();
        bool numero = false;
        const int valor = CodigoSelecionado.trimmed().toInt(&numero);
        CodigoSelecionadoNum = numero ? valor : -1;
        // The second field is the description, or the first one again for a one-field result.
        DescricaoSelecionada = cdsProcura->Fields(cdsProcura->FieldCount() > 1 ? 1 : 0).DisplayText();
    }
    // It accepts even when there are no rows, leaving the selection fields unchanged.
    accept();
}

void TfrmFind::btAtualizarClick() {
    if (!cdsProcura->Active() || cdsProcura->IsEmpty())
        return;
    TDialogArgs args;
    args.tipoCadastro = QStringLiteral("Fornecedor");
    // CNPJ_FO and CODIGO are read from the current row of the result.
    args.cnpj = cdsProcura->FieldByName(QStringLiteral("CNPJ_FO")).AsString();
    args.codigo = cdsProcura->FieldByName(QStringLiteral("CODIGO")).AsString();
    DialogRegistry::OpenModal(kRegistryUpdate, this, args, btAtualizar->text());
}
