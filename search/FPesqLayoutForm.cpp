/*
 * A modal single-table search window. The constructor chains a query, provider and client data set
 * on the main connection, and lays out the search box, grid and OK/Cancel buttons. Pesquisar turns
 * the configured table, columns and typed text into a statement through MontarPesquisaTabela and
 * opens it into cdsPesq; apresentar then sets column titles and widths. When the hidden
 * edtCodTabela holds a table number at show time, FormShow sets up the TABELA columns itself and
 * searches at once. Enter in the box searches, Up and Down move the current row, and F1 accepts.
 */
#include "search/FPesqLayoutForm.h"

#include "components/DBGrid.h"
#include "components/DataSetTableModel.h"
#include "components/uKxEdit.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/DataSetProvider.h"
#include "db/Statements.h"
#include "framework/DialogRegistry.h"
#include "search/PesquisaStatement.h"
#include "search/WaitCursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Each of the three data objects is built on the one before it, and they are initialised in
// declaration order. Their order in the class must therefore stay query, provider, data set.
TfrmPesquisa::TfrmPesquisa(QWidget* owner)
    : TfMdiChild(owner)
    , sqlPesq(NewQuery(*this, "sqlPesq"))
    , dspPesq(NewProvider(*this, "dspPesq", *sqlPesq))
    , cdsPesq(NewClientDataSet(*this, "cdsPesq", *dspPesq)) {
    setObjectName(QStringLiteral("frmPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    cpbLogSis->hide();
    sqlPesq->SetSQLConnection(&GetSistema().MainConnection());

    edtCodTabela = new QLineEdit(this);
    edtCodTabela->setObjectName(QStringLiteral("edtCodTabela"));
    edtCodTabela->hide();

    auto* lbPesq = new QLabel(QStringLiteral("Localizar"), this);
    edPesq = new TKxEdit(this);
    edPesq->setObjectName(QStringLiteral("edPesq"));
    edPesq->setMaxLength(Search::kMaxTexto);
    lbPesq->setBuddy(edPesq);
    btPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    dbgPesq = new TDBGrid(this);
    dbgPesq->setObjectName(QStringLiteral("dbgPesq"));
    dbgPesq->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPesq->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPesq->SetDataSet(cdsPesq);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    // With autoDefault off, none of the buttons becomes the default, so Enter in the box reaches
    // the key handler instead of pressing a button.
    for (QPushButton* b : {btPesquisar, btOK, btCancelar})
        b->setAutoDefault(false);

    auto* topo = new QHBoxLayout;
    topo->addWidget(lbPesq);
    topo->addWidget(edPesq, 1);
    topo->addWidget(btPesquisar);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btOK);
    rodape->addWidget(btCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(dbgPesq, 1);
    layout->addLayout(rodape);
    resize(520, 420);

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmPesquisa::Pesquisar);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgPesq, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // Clicking a column header sorts the client data set by that column's field. A column with no
    // field is ignored.
    connect(dbgPesq->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const TClientField* field = dbgPesq->Model()->FieldOfColumn(column))
            cdsPesq->SetIndexFieldNames(field->FieldName());
    });
    // Enter is swallowed by clearing the key and runs the search, whatever the box holds, even
    // nothing.
    edPesq->SetOnKeyPress([this](QChar& key) {
        if (key == QLatin1Char('\r')) {
            key = QChar();
            Pesquisar();
        }
    });
    edPesq->SetOnKeyDown([this](int& key, Qt::KeyboardModifiers) { edPesqKeyDown(key); });
}

void TfrmPesquisa::Registrar() {
    DialogRegistry::Register(QStringLiteral("TfrmPesquisa"),
                             [](QWidget* owner, const TDialogArgs&) { return new TfrmPesquisa(owner); });
}

void TfrmPesquisa::FormShow() {
    TfMdiChild::FormShow();
    edPesq->setFocus();
    // Without a table number, the caller's own Tabela and Campos stand. With one, they are
    // overwritten with TABELA's code and description columns and the search runs straight away.
    if (edtCodTabela->text().isEmpty())
        return;
    Tabela = QStringLiteral("TABELA");
    Campos = QStringList{QStringLiteral("COD_TA"), QStringLiteral("DESC_TA")};
    CampoPesquisa = QStringLiteral("DESC_TA");
    CampoChave = QStringLiteral("COD_TA");
    Pesquisar();
}

void TfrmPesquisa::Pesquisar() {
    Search::TPesquisaTabela pesquisa;
    pesquisa.tabela = Tabela;
    pesquisa.campos = Campos;
    pesquisa.campoPesquisa = CampoPesquisa;
    pesquisa.condicoesExtras = CondicoesExtras;
    pesquisa.numeroTabela = edtCodTabela->text();
    const Search::TSqlComando comando = Search::MontarPesquisaTabela(pesquisa, edPesq->text());
    {
        TWaitCursor ampulheta;
        comando.Abrir(*sqlPesq, *cdsPesq);
    }
    apresentar();
}

void TfrmPesquisa::apresentar() {
    // Without caller titles, the first two fields are labelled Código and Nome. With titles, each
    // is paired by position with Larguras, and a width is applied only when the entry is a
    // positive integer, so "abc", "0" or a missing entry keeps the default. Both loops stop at the
    // shorter of the lists and the field count.
    if (Titulos.isEmpty()) {
        const char* const padrao[] = {"Código", "Nome"};
        for (int i = 0; i < 2 && i < cdsPesq->FieldCount(); ++i)
            cdsPesq->Fields(i).SetDisplayLabel(QString::fromUtf8(padrao[i]));
    } else {
        for (int i = 0; i < Titulos.size() && i < cdsPesq->FieldCount(); ++i) {
            cdsPesq->Fields(i).SetDisplayLabel(Titulos[i]);
            bool ok = false;
            const int largura = Larguras.value(i).toInt(&ok);
            if (ok && largura > 0)
                cdsPesq->Fields(i).SetDisplayWidth(largura);
        }
    }
    dbgPesq->Model()->Refresh();
    ajustarColunaNome();
}

// Without titles of its own the second column takes the grid's free width.
void TfrmPesquisa::ajustarColunaNome() {
    // Runs only with the default titles. Example: with a 500-pixel viewport and three columns
    // where columns 0 and 2 are 80 and 60 wide, column 1 gets 500 − 140 − 3 = 357. A result of
    // zero or less leaves the width alone.
    if (!Titulos.isEmpty() || dbgPesq->Model()->columnCount() < 2)
        return;
    int outras = 0;
    for (int c = 0; c < dbgPesq->Model()->columnCount(); ++c)
        if (c != 1)
            outras += dbgPesq->columnWidth(c);
    const int livre = dbgPesq->viewport()->width() - outras - dbgPesq->Model()->columnCount();
    if (livre > 0)
        dbgPesq->setColumnWidth(1, livre);
}

// Refits the name column on every resize, after the base class has handled the event.
void TfrmPesquisa::resizeEvent(QResizeEvent* event) {
    TfMdiChild::resizeEvent(event);
    ajustarColunaNome();
}

void TfrmPesquisa::edPesqKeyDown(int& key) {
    if (key == Qt::Key_F1) {
        key = 0;
        accept();
        return;
    }
    // Up and Down are consumed even when no data set is open, so the edit never sees them. With
    // one open, they move the current row.
    if (key != Qt::Key_Down && key != Qt::Key_Up)
        return;
    const bool abaixo = key == Qt::Key_Down;
    key = 0;
    if (!cdsPesq->Active())
        return;
    if (abaixo)
        cdsPesq->Next();
    else
        cdsPesq->Prior();
}
