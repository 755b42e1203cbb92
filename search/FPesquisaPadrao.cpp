/*
 * A configurable search window; the caller fills Campos, Partes, Titulo and MultiplaSelecao before
 * showing it. FormShow fills the "Pesquisar Por:" combo with the columns not marked ForaDaPesquisa
 * and notes the key column. Pesquisar builds the statement from Partes, the chosen column and the
 * typed text, opens it into cdsPesquisa, and applies titles and widths. OK either stores the
 * current row's key and closes, or in collecting mode appends the key to Selecionados and keeps
 * the window open.
 */
#include "search/FPesquisaPadrao.h"

#include "components/DBGrid.h"
#include "components/DataSetTableModel.h"
#include "components/uKxEdit.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/DataSetProvider.h"
#include "db/Statements.h"
#include "search/FindStatement.h"
#include "search/WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Query, provider and data set are built in declaration order, each on the previous one.
TfrmPesquisaPadrao::TfrmPesquisaPadrao(QWidget* owner)
    : TfMdiChild(owner)
    , sqlPesquisa(NewQuery(*this, "sqlPesquisa"))
    , dspPesquisa(NewProvider(*this, "dspPesquisa", *sqlPesquisa))
    , cdsPesquisa(NewClientDataSet(*this, "cdsPesquisa", *dspPesquisa)) {
    setObjectName(QStringLiteral("frmPesquisaPadrao"));
    cpbLogSis->hide();
    sqlPesquisa->SetSQLConnection(&GetSistema().MainConnection());

    auto* lbPesquisarPor = new QLabel(QStringLiteral("Pesquisar Por:"), this);
    cbPesquisarPor = new QComboBox(this);
    cbPesquisarPor->setObjectName(QStringLiteral("cbPesquisarPor"));
    lbPesquisarPor->setBuddy(cbPesquisarPor);
    edPesquisa = new TKxEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    edPesquisa->setMaxLength(Search::kMaxTexto);
    btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    dbgPesquisa = new TDBGrid(this);
    dbgPesquisa->setObjectName(QStringLiteral("dbgPesquisa"));
    dbgPesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPesquisa->SetDataSet(cdsPesquisa);
    lbSelecionados = new QLabel(QStringLiteral("Codigos Selecionados: "), this);
    lbSelecionados->setObjectName(QStringLiteral("lbSelecionados"));
    lbSelecionados->hide();
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    for (QPushButton* b : {btPesquisar, btOK, btFechar})
        b->setAutoDefault(false);

    auto* topo = new QHBoxLayout;
    topo->addWidget(lbPesquisarPor);
    topo->addWidget(cbPesquisarPor);
    topo->addWidget(edPesquisa, 1);
    topo->addWidget(btPesquisar);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(lbSelecionados, 1);
    rodape->addWidget(btOK);
    rodape->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(dbgPesquisa, 1);
    layout->addLayout(rodape);
    resize(640, 440);

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmPesquisaPadrao::Pesquisar);
    connect(btOK, &QPushButton::clicked, this, &TfrmPesquisaPadrao::btOKClick);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgPesquisa, &QAbstractItemView::doubleClicked, this, &TfrmPesquisaPadrao::btOKClick);
    connect(dbgPesquisa->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const TClientField* field = dbgPesquisa->Model()->FieldOfColumn(column))
            cdsPesquisa->SetIndexFieldNames(field->FieldName());
    });
    // Enter is always swallowed but searches only when the box has text. The button, by contrast,
    // searches even when the box is empty.
    edPesquisa->SetOnKeyPress([this](QChar& key) {
        if (key != QLatin1Char('\r'))
            return;
        key = QChar();
        if (!edPesquisa->text().isEmpty())
            Pesquisar();
    });
}

void TfrmPesquisaPadrao::FormShow() {
    TfMdiChild::FormShow();
    // Everything derived from Campos is rebuilt on each show, so a caller may change Campos
    // between showings. With Campos A, B (ForaDaPesquisa) and C, the combo shows A and C, and
    // m_oferecidos holds 0 and 2. If several columns are marked Chave, the last one wins.
    cbPesquisarPor->clear();
    m_oferecidos.clear();
    m_campoChave.clear();
    for (int i = 0; i < Campos.size(); ++i) {
        if (!Campos[i].ForaDaPesquisa) {
            cbPesquisarPor->addItem(Campos[i].Titulo);
            m_oferecidos << i;
        }
        if (Campos[i].Chave)
            m_campoChave = Campos[i].NomeCampo;
    }
    if (cbPesquisarPor->count() > 0)
        cbPesquisarPor->setCurrentIndex(0);
    setWindowTitle(Titulo);
    lbSelecionados->setVisible(MultiplaSelecao);
    btOK->setText(MultiplaSelecao ? QStringLiteral("Adicionar") : QStringLiteral("OK"));
    edPesquisa->setFocus();
}

const TCampoPesquisa* TfrmPesquisaPadrao::campoEscolhido() const {
    const int i = cbPesquisarPor->currentIndex();
    // Returns null when the combo is empty or has nothing selected; MontarPesquisaPadrao receives
    // that null as it is.
    return i >= 0 && i < m_oferecidos.size() ? &Campos[m_oferecidos[i]] : nullptr;
}

void TfrmPesquisaPadrao::Pesquisar() {
    bool naoNumerico = false;
    const Search::TSqlComando comando =
        Search::MontarPesquisaPadrao(Partes, campoEscolhido(), edPesquisa->text(), &naoNumerico);
    // A non-numeric text for a numeric column only shows the message, leaving the previous result
    // in the grid.
    if (naoNumerico) {
        Dialogs::Information(Search::ProblemText(Search::TFindProblem::NotNumeric));
        return;
    }
    {
        TWaitCursor ampulheta;
        comando.Abrir(*sqlPesquisa, *cdsPesquisa);
    }
    // Fields and Campos are paired by position, so Campos must follow the statement's select
    // order. SemFormatacao keeps a field's own label and width, and a Largura of zero or less
    // leaves the width alone.
    for (int i = 0; i < Campos.size() && i < cdsPesquisa->FieldCount(); ++i) {
        if (Campos[i].SemFormatacao)
            continue;
        cdsPesquisa->Fields(i).SetDisplayLabel(Campos[i].Titulo);
        if (Campos[i].Largura > 0)
            cdsPesquisa->Fields(i).SetDisplayWidth(Campos[i].Largura);
    }
    dbgPesquisa->Model()->Refresh();
}

void TfrmPesquisaPadrao::btOKClick() {
    // A row counts only if the data set is open, not empty, and a key column exists. In single
    // mode OK closes even without a row, leaving Selecionados unchanged.
    const bool temLinha = cdsPesquisa->Active() && !cdsPesquisa->IsEmpty() && !m_campoChave.isEmpty();
    const QString chave = temLinha ? cdsPesquisa->FieldByName(m_campoChave).AsString() : QString();
    if (!MultiplaSelecao) {
        if (temLinha)
            Selecionados = chave;
        accept();
        return;
    }
    if (!temLinha)
        return;
    // No duplicate check is made: adding key 7, then 9, then 7 gives "7, 9, 7".
    Selecionados += (Selecionados.isEmpty() ? QString() : QStringLiteral(", ")) + chave;
    lbSelecionados->setText(QStringLiteral("Campo Selecionados: ") + Selecionados);
}
