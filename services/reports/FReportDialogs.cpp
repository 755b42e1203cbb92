/*
 * Dialogs the report manager opens: the layout list, the save choice, the new description, the
 * dot-matrix printer model and the sort order. The list dialog shares the manager's list by
 * reference and calls TdmFastReport::Modificar in place, redrawing afterwards because a save as
 * new can grow that list. The sort dialog reads fields and the stored order from the manager and
 * answers an order text built by TOrdemRelatorio, which the caller passes to AlterarOrdem. The
 * save and description dialogs only report the user's answer; the printer dialog writes its choice
 * itself.
 */
#include "services/reports/FReportDialogs.h"

#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "components/uKxRadioGroup.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "framework/StandardButton.h"
#include "services/reports/DmFastReport.h"
#include "services/reports/SortOrder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The stretch goes first so the buttons sit at the right edge in the order given.
QHBoxLayout* linhaDeBotoes(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace

TfrmFastRepSelec::TfrmFastRepSelec(TdmFastReport& dm, QVector<TRelatorioListado>& lista, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_lista(lista) {
    setObjectName(QStringLiteral("frmFastRepSelec"));
    setWindowTitle(QStringLiteral("Relatórios disponíveis"));
    auto* group = new QGroupBox(QStringLiteral(" Selecione o relatório "), this);
    gdRelatorios = new QTableWidget(0, 3, group);
    gdRelatorios->setObjectName(QStringLiteral("gdRelatorios"));
    gdRelatorios->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Relatórios"), QStringLiteral("Padrão")});
    gdRelatorios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdRelatorios->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdRelatorios->setSelectionMode(QAbstractItemView::SingleSelection);
    gdRelatorios->verticalHeader()->hide();
    gdRelatorios->setColumnWidth(0, 39);
    gdRelatorios->setColumnWidth(2, 41);
    gdRelatorios->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    (new QVBoxLayout(group))->addWidget(gdRelatorios);
    btSelecionar =
        NewStandardButton(this, "btSelecionar", QStringLiteral("Selecionar"), QStringLiteral("OK2"));
    btAlterar = NewStandardButton(this, "btAlterar", QStringLiteral("Alterar"), QStringLiteral("ALTERAR"));
    btFechar = NewStandardButton(this, "btFechar", QStringLiteral("Fechar"), QStringLiteral("FECHAR"));
    // The designer right is checked once, when the dialog opens.
    btAlterar->setEnabled(m_dm.PodeAlterarLeiaute());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(linhaDeBotoes({btSelecionar, btAlterar, btFechar}));
    resize(520, 340);
    preencher();

    // With no row current codigoAtual answers 0, so the click leaves the dialog open.
    const auto selecionar = [this] {
        m_codigo = codigoAtual();
        if (m_codigo != 0)
            accept();
    };
    connect(btSelecionar, &QPushButton::clicked, this, selecionar);
    connect(gdRelatorios, &QTableWidget::cellDoubleClicked, this, selecionar);
    connect(btFechar, &QPushButton::clicked, this, [this] {
        m_codigo = 0;
        reject();
    });
    // The dialog stays open after the designer; an EReportError is shown and the list redrawn
    // anyway, since a save as new may have added a row to the shared list.
    connect(btAlterar, &QPushButton::clicked, this, [this] {
        const int codigo = codigoAtual();
        if (codigo == 0)
            return;
        try {
            m_dm.Modificar(codigo);
        } catch (const EReportError& e) {
            Dialogs::Error(e.Message());
        }
        preencher();
    });
    // Escape and the title bar's close reject without passing through btFechar, so this keeps
    // Codigo at 0 for every close other than a choice.
    connect(this, &QDialog::rejected, this, [this] { m_codigo = 0; });
}

void TfrmFastRepSelec::preencher() {
    // The selected row survives a redraw, clamped to the new size: with row 4 selected and three
    // layouts left, row 2 is selected; with no current row (-1) it starts at 0, and an empty list
    // selects nothing.
    const int row = std::max(0, gdRelatorios->currentRow());
    gdRelatorios->setRowCount(m_lista.size());
    for (int i = 0; i < m_lista.size(); ++i) {
        const TRelatorioListado& r = m_lista[i];
        gdRelatorios->setItem(i, 0, new QTableWidgetItem(QString::number(r.codigo)));
        gdRelatorios->setItem(i, 1, new QTableWidgetItem(r.descricao));
        // Only a padrao of exactly 1 shows as default; any other value shows "0 - Não".
        gdRelatorios->setItem(
            i, 2,
            new QTableWidgetItem(r.padrao == 1 ? QStringLiteral("1 - Sim") : QStringLiteral("0 - Não")));
    }
    if (!m_lista.isEmpty())
        gdRelatorios->selectRow(std::min(row, m_lista.size() - 1));
}

// 0 stands for no layout whenever no row is current or the row is past the list.
int TfrmFastRepSelec::codigoAtual() const {
    const int row = gdRelatorios->currentRow();
    return row >= 0 && row < m_lista.size() ? m_lista[row].codigo : 0;
}

TfrmFastRepSalvar::TfrmFastRepSalvar(QWidget* owner) : TfMdiChild(owner) {
    setObjectName(QStringLiteral("frmFastRepSalvar"));
    setWindowTitle(QStringLiteral("Salvar Fast Report"));
    // Without the close hint the title bar offers no close button; with the closeEvent below and
    // the empty reject, OK is the only way out, so the designer gets one of the three answers.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* group = new QGroupBox(QStringLiteral(" Opções para Salvar o Relatório "), this);
    rgOpcoes = new TKxRadioGroup(group);
    rgOpcoes->setObjectName(QStringLiteral("rgOpcoes"));
    rgOpcoes->SetItems({QStringLiteral("Salvar Relatório"), QStringLiteral("Criar Novo Relatório"),
                        QStringLiteral("Cancelar")});
    // The first option, saving over the loaded layout, is preselected.
    rgOpcoes->SetItemIndex(0);
    (new QVBoxLayout(group))->addWidget(rgOpcoes);
    btOK = NewStandardButton(this, "btOK", QStringLiteral("OK"), QStringLiteral("OK2"));
    btOK->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(linhaDeBotoes({btOK}));
    connect(btOK, &QPushButton::clicked, this, [this] {
        m_opcao = rgOpcoes->ItemIndex();
        m_ok = true;
        accept();
    });
}

void TfrmFastRepSalvar::closeEvent(QCloseEvent* event) {
    if (!m_ok) {
        event->ignore(); // only "OK" answers the designer
        return;
    }
    TfMdiChild::closeEvent(event);
}

TfrmFastRepSaveAs::TfrmFastRepSaveAs(QWidget* owner, const QString& descricao, const QStringList& existentes)
    : TfMdiChild(owner), m_existentes(existentes) {
    setObjectName(QStringLiteral("frmFastRepSaveAs"));
    setWindowTitle(QStringLiteral("Descrição do relatório"));
    edDesc = new TKxEdit(this);
    edDesc->setObjectName(QStringLiteral("edDesc"));
    edDesc->setText(descricao);
    edDesc->setMinimumWidth(360);
    btGravar = NewStandardButton(this, "btGravar", QStringLiteral("Gravar"), QStringLiteral("GRAVAR"));
    btDesistir =
        NewStandardButton(this, "btDesistir", QStringLiteral("Desistir"), QStringLiteral("DESISTIR"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edDesc);
    layout->addLayout(linhaDeBotoes({btGravar, btDesistir}));
    connect(btGravar, &QPushButton::clicked, this, [this] {
        // With "Vendas" listed, "Vendas" is refused and "vendas" is accepted; on a refusal the
        // dialog stays open with the text for correction.
        if (m_existentes.contains(Descricao(), Qt::CaseSensitive)) {
            Dialogs::Warning(
                QStringLiteral("A descrição informada já existe. Informe uma descrição diferente."));
            return;
        }
        accept();
    });
    connect(btDesistir, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmFastRepSaveAs::Descricao() const {
    return edDesc->text();
}

namespace {

// Maps a list row to its model code: row 1, GRÁFICO, gives 3.
const int kModelos[] = {0, 3, 2, 4, 1}; // EPSON, GRÁFICO, HP, PERSONALIZADA, RIMA

} // namespace

TFrmSetupImp::TFrmSetupImp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSetupImp"));
    setWindowTitle(QStringLiteral("Modelo de Impressora"));
    lbModelos = new QListWidget(this);
    lbModelos->setObjectName(QStringLiteral("lbModelos"));
    lbModelos->addItems({QStringLiteral("EPSON"), QStringLiteral("GRÁFICO"), QStringLiteral("HP"),
                         QStringLiteral("PERSONALIZADA"), QStringLiteral("RIMA")});
    // A missing key reads 0, and a stored value outside the five rows falls back to the first row,
    // EPSON.
    const int posicao = TIniFile(TSistema::IniFileName())
                            .ReadInteger(QStringLiteral("Impressora"), QStringLiteral("Padrao"), 0);
    lbModelos->setCurrentRow(posicao >= 0 && posicao < lbModelos->count() ? posicao : 0);
    btOK = NewStandardButton(this, "btOK", QStringLiteral("&OK"), QStringLiteral("OK"));
    btOK->setDefault(true);
    btCancelar =
        NewStandardButton(this, "btCancelar", QStringLiteral("&Cancelar"), QStringLiteral("CANCELAR"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbModelos);
    layout->addLayout(linhaDeBotoes({btOK, btCancelar}));
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(lbModelos, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmSetupImp::Modelo() const {
    const int row = lbModelos->currentRow();
    // No current row answers 0, the same code as EPSON.
    return row >= 0 && row < 5 ? kModelos[row] : 0;
}

// Runs on OK, Cancel and any other close alike, and stores the list row rather than the kModelos
// code: choosing GRÁFICO writes 1 while Modelo answers 3. The constructor reads that row back next
// time.
void TFrmSetupImp::done(int result) {
    TIniFile(TSistema::IniFileName())
        .WriteString(QStringLiteral("Impressora"), QStringLiteral("Padrao"),
                     QString::number(lbModelos->currentRow()));
    QDialog::done(result);
}

TfrmOrdenacaoRelatorio::TfrmOrdenacaoRelatorio(TdmFastReport& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("dpOrdenacao"));
    setWindowTitle(QStringLiteral("Ordenação"));
    cbListaDB = new QComboBox(this);
    cbListaDB->setObjectName(QStringLiteral("cbListaDB"));
    cbListaDB->addItems(m_dm.ConjuntosOrdenaveis());
    // The combo is always filled but shown only for sort kind TD; otherwise the dialog edits the
    // first data set offered, the combo's initial current item.
    cbListaDB->setVisible(m_dm.Leiaute().TipoOrdenacao() == TTipoOrdenacao::TD);
    listDisp = new QListWidget(this);
    listDisp->setObjectName(QStringLiteral("listDisp"));
    listSelec = new QListWidget(this);
    listSelec->setObjectName(QStringLiteral("listSelec"));
    sbUp = NewStandardButton(this, "sbUp", QStringLiteral("Subir"), QStringLiteral("CIMA"));
    sbDown = NewStandardButton(this, "sbDown", QStringLiteral("Descer"), QStringLiteral("BAIXO"));
    sbOrdenarCamposDisp = NewStandardButton(this, "sbOrdenarCamposDisp", QStringLiteral("A-Z"), QString());
    cbOrdenarDecrescente = new QCheckBox(QStringLiteral("Ordem decrescente"), this);
    cbOrdenarDecrescente->setObjectName(QStringLiteral("cbOrdenarDecrescente"));
    auto* ok = NewStandardButton(this, "btOK", QStringLiteral("OK"), QStringLiteral("OK2"));
    auto* cancelar =
        NewStandardButton(this, "btCancelar", QStringLiteral("Cancelar"), QStringLiteral("CANCELAR"));
    auto* lists = new QHBoxLayout;
    lists->addWidget(listDisp);
    auto* moves = new QVBoxLayout;
    moves->addWidget(sbOrdenarCamposDisp);
    moves->addWidget(sbUp);
    moves->addWidget(sbDown);
    moves->addStretch();
    lists->addWidget(listSelec);
    lists->addLayout(moves);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbListaDB);
    layout->addLayout(lists);
    layout->addWidget(cbOrdenarDecrescente);
    layout->addLayout(linhaDeBotoes({ok, cancelar}));

    // The item leaves its list and goes to the end of the other, so a field double-clicked back
    // into the chosen list becomes the last sort key.
    const auto moveItem = [](QListWidget* from, QListWidget* to, QListWidgetItem* item) {
        to->addItem(from->takeItem(from->row(item)));
    };
    connect(listDisp, &QListWidget::itemDoubleClicked, this,
            [=](QListWidgetItem* item) { moveItem(listDisp, listSelec, item); });
    connect(listSelec, &QListWidget::itemDoubleClicked, this,
            [=](QListWidgetItem* item) { moveItem(listSelec, listDisp, item); });
    connect(sbUp, &QPushButton::clicked, this, [this] { mover(-1); });
    connect(sbDown, &QPushButton::clicked, this, [this] { mover(1); });
    connect(sbOrdenarCamposDisp, &QPushButton::clicked, this, [this] { listDisp->sortItems(); });
    // Connected only after the lists exist: addItems above changed the current text before this
    // connection, so the first load is the explicit call below.
    connect(cbListaDB, &QComboBox::currentTextChanged, this, &TfrmOrdenacaoRelatorio::carregar);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    carregar(cbListaDB->currentText());
}

// Both lists are rebuilt on each change of data set, so moves made for another data set are
// dropped.
void TfrmOrdenacaoRelatorio::carregar(const QString& conjunto) {
    const TOrdemRelatorio ordem = TOrdemRelatorio::Ler(m_dm.Ordem(conjunto));
    listDisp->clear();
    listSelec->clear();
    const QStringList campos = m_dm.Campos(conjunto);
    // The chosen fields keep the stored order, spelled as the data set does.
    for (const QString& escolhido : ordem.campos)
        for (const QString& campo : campos)
            if (campo.compare(escolhido, Qt::CaseInsensitive) == 0)
                listSelec->addItem(campo);
    // Stored fields pedido, caixa over fields PEDIDO, CAIXA, PARES give PEDIDO, CAIXA chosen and
    // PARES available; a stored field the data set lacks appears in neither list.
    for (const QString& campo : campos)
        if (!ordem.campos.contains(campo, Qt::CaseInsensitive))
            listDisp->addItem(campo);
    cbOrdenarDecrescente->setChecked(ordem.decrescente);
}

// Moves the current chosen field one place and keeps it current; with three fields, moving the
// first up or the last down does nothing, nor does any move with no row current.
void TfrmOrdenacaoRelatorio::mover(int delta) {
    const int row = listSelec->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= listSelec->count())
        return;
    listSelec->insertItem(to, listSelec->takeItem(row));
    listSelec->setCurrentRow(to);
}

QString TfrmOrdenacaoRelatorio::Conjunto() const {
    return cbListaDB->currentText();
}

// The chosen list's top-to-bottom order becomes the sort keys, with one descending flag for the
// whole order; TOrdemRelatorio::Texto renders the text the manager keeps for the save.
QString TfrmOrdenacaoRelatorio::Ordem() const {
    TOrdemRelatorio ordem;
    for (int i = 0; i < listSelec->count(); ++i)
        ordem.campos << listSelec->item(i)->text();
    ordem.decrescente = cbOrdenarDecrescente->isChecked();
    return ordem.Texto();
}
