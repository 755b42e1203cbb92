// The sort dialog, the table search and the configurable search offscreen,
// driven by keys, on a started system context.

#include "components/DBGrid.h"
#include "components/uKxEdit.h"
#include "core/AppFolder.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "search/FPesqLayoutForm.h"
#include "search/FPesquisaPadrao.h"
#include "search/UOrdenaCli.h"
#include "search/UOrdenaProd.h"
#include "tests/fixtures/SistemaHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Drives the sort dialogs, the table search and the configurable search with QTest key and mouse
// events, against a database seeded by SimpleSearchDialogs. The helpers read list texts, walk a
// dataset's first column without moving its cursor, press buttons through focus and Space, and
// select list rows with arrow keys. The sort tests check the ORDER BY clause each dialog builds
// and what it saves in Parametros.ini under the application folder. The search tests check rows,
// grid titles, the collected keys and the dialog result. PrintTo lets gtest print QString values
// in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Item texts in row order.
QStringList itens(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The first column of every row the dataset holds, in its order.
QStringList codigos(TClientDataSet& cds) {
    QStringList out;
    // The current record is saved and restored, because later checks read RecNo and the current
    // field right after calling this.
    const int atual = cds.RecNo();
    for (cds.First(); !cds.Eof(); cds.Next())
        out << cds.Fields(0).AsString();
    cds.SetRecNo(atual);
    return out;
}

// Presses a button as the keyboard does: focus and space.
void pressionar(QWidget* button) {
    // Space activates the focused button or check box.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
}

// Selects the list's row alone with the arrow keys.
void selecionar(QListWidget* list, int row) {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End); // Home alone does not select a row that is already current
    QTest::keyClick(list, Qt::Key_Home);
    // Starting from the top, row n is reached after n presses of Down.
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

QString parametrosIni() {
    // The sort dialogs save their choices in this file.
    return QDir(AppFolder::Path()).filePath(QStringLiteral("Parametros.ini"));
}

class SimpleSearchDialogs : public SistemaOnDatabaseTest {
protected:
    SimpleSearchDialogs() {
        // Three rows of table 70 and one of table CX; the doubled apostrophe stores D'AVILA.
        for (const char* row : {"'70', '1', 'AZALEIA'", "'70', '2', 'D''AVILA'", "'70', '3', 'BEIRA RIO'",
                                "'CX', '1', 'CAIXA AZUL'"})
            exec(QStringLiteral("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values (%1)")
                     .arg(QLatin1String(row)));
        for (const char* row : {"3, 'SILVA CALCADOS'", "7, 'D''AVILA SAPATOS'", "12, 'SOUZA'"})
            exec(QStringLiteral("insert into CLIENTE (COD_CL, NOME_CL) values (%1)").arg(QLatin1String(row)));
    }

    // One scripted dialog set per test, so a message can be expected before the key that raises
    // it.
    TScriptedDialogs dialogs;
};

} // namespace

TEST_F(SimpleSearchDialogs, SortDialogChoosesOrdersAndRemembers) {
    // Snapshot of Parametros.ini before the dialog runs; if the file does not exist, the snapshot
    // is empty.
    const QByteArray antes = [] {
        QFile f(parametrosIni());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        TfrmOrdenaCli frm;
        frm.show();
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Ordenação dos Campos"));
        // On a first opening all seven fields are offered and none is chosen yet.
        EXPECT_EQ(itens(frm.lbOrdena).size(), 7) << "a first opening offers every field";
        EXPECT_TRUE(itens(frm.lbFields).isEmpty());
        // Row 1 is Nome and row 0 is Código, so moving Nome first puts it first in the clause.
        selecionar(frm.lbOrdena, 1); // Nome
        pressionar(frm.sbDireita);
        selecionar(frm.lbOrdena, 0); // Código
        pressionar(frm.sbDireita);
        EXPECT_EQ(itens(frm.lbFields), (QStringList{QStringLiteral("Nome"), QStringLiteral("Código")}));
        // In the resulting clause, DESC follows only the last column, cod_cl.
        pressionar(frm.cbDesce);
        pressionar(frm.btFechar);
        EXPECT_FALSE(frm.isVisible());
        EXPECT_EQ(frm.ClausulaOrdem(), QStringLiteral("ORDER BY nome_cl, cod_cl DESC"));
    }
    // The section stores caption=column pairs in the chosen order.
    const TIniFile ini(parametrosIni());
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("OrdenaCli")),
              (QStringList{QStringLiteral("Nome=nome_cl"), QStringLiteral("Código=cod_cl")}));
    QFile f(parametrosIni());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The earlier contents must remain as a prefix, so the section is only added after them.
    EXPECT_TRUE(f.readAll().startsWith(antes)) << "the installation's settings stay as they were";

    // Reopening lists the saved fields in declared order, so row 0 is Código. The DESC choice is
    // not restored, which is why the clause below has none.
    TfrmOrdenaCli frm;
    frm.show();
    EXPECT_EQ(itens(frm.lbFields), (QStringList{QStringLiteral("Código"), QStringLiteral("Nome")}))
        << "reopening lists the saved fields in declared order";
    selecionar(frm.lbFields, 0);
    pressionar(frm.sbEsquerda);
    pressionar(frm.btFechar);
    EXPECT_EQ(frm.ClausulaOrdem(), QStringLiteral("ORDER BY nome_cl"));
}

TEST_F(SimpleSearchDialogs, SortDialogClosedWithoutChoiceAndProductColumns) {
    {
        TfrmOrdenaCli frm;
        frm.show();
        // Closing without a choice gives an empty clause, yet an empty OrdenaCli section is still
        // written.
        frm.close();
        EXPECT_EQ(frm.ClausulaOrdem(), QString());
    }
    const TIniFile ini(parametrosIni());
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("OrdenaCli")));
    EXPECT_TRUE(ini.ReadSectionValues(QStringLiteral("OrdenaCli")).isEmpty());

    TfrmOrdenaProd frm;
    frm.show();
    EXPECT_EQ(itens(frm.lbOrdena).value(4), QStringLiteral("Class.Fiscal"));
    for (int i = 0; i < 2; ++i) {
        // After Tamanho moves out, Class.Fiscal shifts up to row 3, so the same row is picked
        // twice; Tamanho orders by t.desc_ta.
        selecionar(frm.lbOrdena, 3); // Tamanho, then Class.Fiscal
        pressionar(frm.sbDireita);
    }
    frm.close();
    EXPECT_EQ(frm.ClausulaOrdem(), QStringLiteral("ORDER BY t.desc_ta, class_fi_pr"));
}

TEST_F(SimpleSearchDialogs, TableSearchInCodeTableMode) {
    TfrmPesquisa frm;
    // When a code is set before show, the dialog searches that table number at once.
    frm.edtCodTabela->setText(QStringLiteral("70"));
    frm.show();
    ASSERT_TRUE(frm.cdsPesq->Active()) << "the code table is searched as soon as it is shown";
    // The rows come ordered by description: AZALEIA, BEIRA RIO, D'AVILA.
    EXPECT_EQ(codigos(*frm.cdsPesq), (QStringList{"1", "3", "2"}));
    const QAbstractItemModel* model = frm.dbgPesq->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));

    QTest::keyClicks(frm.edPesq, QStringLiteral("D'AV"));
    QTest::keyClick(frm.edPesq, Qt::Key_Return);
    EXPECT_EQ(codigos(*frm.cdsPesq), QStringList{"2"}) << "the apostrophe is searched for";

    frm.edPesq->clear();
    // An empty text brings back every row and puts the cursor on row 1.
    QTest::keyClick(frm.edPesq, Qt::Key_Return);
    EXPECT_EQ(frm.cdsPesq->RecNo(), 1);
    // Down, Down, Up from row 1 ends on row 2, whose code is 3.
    QTest::keyClick(frm.edPesq, Qt::Key_Down);
    QTest::keyClick(frm.edPesq, Qt::Key_Down);
    QTest::keyClick(frm.edPesq, Qt::Key_Up);
    EXPECT_EQ(frm.cdsPesq->FieldByName(QStringLiteral("COD_TA")).AsString(), QStringLiteral("3"));
    // F1 in the edit accepts the dialog and closes it.
    QTest::keyClick(frm.edPesq, Qt::Key_F1);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(SimpleSearchDialogs, TableSearchOverATableWithTitles) {
    TfrmPesquisa frm;
    // Without a code the dialog searches the named table with these columns, titles and widths.
    frm.Tabela = QStringLiteral("CLIENTE");
    frm.Campos = QStringList{QStringLiteral("COD_CL"), QStringLiteral("NOME_CL")};
    frm.CampoPesquisa = QStringLiteral("NOME_CL");
    frm.CampoChave = QStringLiteral("COD_CL");
    frm.Titulos = QStringList{QStringLiteral("Cliente"), QStringLiteral("Razão Social")};
    frm.Larguras = QStringList{QStringLiteral("8"), QStringLiteral("40")};
    frm.show();
    EXPECT_FALSE(frm.cdsPesq->Active()) << "only a code table is searched at once";
    QTest::keyClick(frm.edPesq, Qt::Key_Return);
    // An empty text orders by NOME_CL: D'AVILA SAPATOS, SILVA, SOUZA.
    EXPECT_EQ(codigos(*frm.cdsPesq), (QStringList{"7", "3", "12"})) << "an empty text lists every row";
    EXPECT_EQ(frm.dbgPesq->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Razão Social"));
    // The second width, 40, becomes NOME_CL's display width.
    EXPECT_EQ(frm.cdsPesq->FieldByName(QStringLiteral("NOME_CL")).DisplayWidth(), 40);

    // Emitting the header signal directly reorders the rows numerically by COD_CL.
    frm.dbgPesq->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(codigos(*frm.cdsPesq), (QStringList{"3", "7", "12"})) << "a title click orders by its column";
    // Cancelar rejects the dialog.
    pressionar(frm.btCancelar);
    EXPECT_EQ(frm.result(), QDialog::Rejected);
}

TEST_F(SimpleSearchDialogs, ConfigurableSearchCollectsCodes) {
    // The numeric key column; its value is what the dialog collects.
    TCampoPesquisa codigo;
    codigo.NomeCampo = QStringLiteral("COD_CL");
    codigo.Titulo = QStringLiteral("Código");
    codigo.Numerico = true;
    codigo.Chave = true;
    codigo.Largura = 10;
    TCampoPesquisa nome;
    nome.NomeCampo = QStringLiteral("NOME_CL");
    nome.Titulo = QStringLiteral("Nome");
    nome.Largura = 40;
    TCampoPesquisa cidade;
    cidade.NomeCampo = QStringLiteral("CIDADE_CL");
    cidade.Titulo = QStringLiteral("Cidade");
    // A column out of the search is still shown but not offered in the combo, and it gets no
    // formatting.
    cidade.ForaDaPesquisa = true;
    cidade.SemFormatacao = true;

    TfrmPesquisaPadrao frm;
    frm.Titulo = QStringLiteral("Clientes");
    frm.MultiplaSelecao = true;
    frm.Campos = {codigo, nome, cidade};
    frm.Partes.SqlSelect = QStringList{QStringLiteral("select COD_CL, NOME_CL, CIDADE_CL")};
    frm.Partes.SqlFrom = QStringList{QStringLiteral("from CLIENTE")};
    // This condition hides customer 12.
    frm.Partes.SqlWhere = QStringList{QStringLiteral("where COD_CL < 10")};
    frm.Partes.SqlOrdem = QStringList{QStringLiteral("order by COD_CL")};
    frm.show();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Clientes"));
    EXPECT_EQ(frm.cbPesquisarPor->count(), 2) << "a column out of the search is not offered";
    // With multiple selection, OK becomes Adicionar and the label of collected keys is shown.
    EXPECT_EQ(frm.btOK->text(), QStringLiteral("Adicionar"));
    EXPECT_TRUE(frm.lbSelecionados->isVisibleTo(&frm));

    QTest::keyClicks(frm.edPesquisa, QStringLiteral("x1"));
    // "x1" on the numeric first field raises the message, so it is expected before Return is
    // pressed.
    dialogs.ExpectMessage({}, QStringLiteral("Você deve fornecer valores numéricos."));
    QTest::keyClick(frm.edPesquisa, Qt::Key_Return);
    EXPECT_EQ(dialogs.Pending(), 0);

    frm.cbPesquisarPor->setFocus();
    // Down moves the combo from Código to Nome.
    QTest::keyClick(frm.cbPesquisarPor, Qt::Key_Down); // Nome
    frm.edPesquisa->clear();
    QTest::keyClicks(frm.edPesquisa, QStringLiteral("A"));
    QTest::keyClick(frm.edPesquisa, Qt::Key_Return);
    // Neither name starts with A, so this search matches anywhere in the name; SOUZA also contains
    // A but its code 12 fails the WHERE.
    EXPECT_EQ(codigos(*frm.cdsPesquisa), (QStringList{"3", "7"}));
    EXPECT_EQ(frm.dbgPesquisa->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(frm.dbgPesquisa->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("CIDADE_CL"))
        << "a column without formatting keeps its own label";

    // Each press adds the current row's key: 3 first, then 7 after Next; the keys are joined with
    // ", ".
    pressionar(frm.btOK);
    frm.cdsPesquisa->Next();
    pressionar(frm.btOK);
    EXPECT_EQ(frm.Selecionados, QStringLiteral("3, 7"));
    EXPECT_EQ(frm.lbSelecionados->text(), QStringLiteral("Campo Selecionados: 3, 7"));
    EXPECT_TRUE(frm.isVisible()) << "collecting goes on until Fechar";
    pressionar(frm.btFechar);
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(SimpleSearchDialogs, ConfigurableSearchPicksOneRow) {
    TCampoPesquisa nome;
    nome.NomeCampo = QStringLiteral("NOME_CL");
    nome.Titulo = QStringLiteral("Nome");
    TCampoPesquisa codigo;
    codigo.NomeCampo = QStringLiteral("COD_CL");
    codigo.Titulo = QStringLiteral("Código");
    codigo.Chave = true;
    TfrmPesquisaPadrao frm;
    // The key column is not first here, so the result must come from COD_CL rather than column 0.
    frm.Campos = {nome, codigo};
    frm.Partes.SqlSelect = QStringList{QStringLiteral("select NOME_CL, COD_CL")};
    frm.Partes.SqlFrom = QStringList{QStringLiteral("from CLIENTE")};
    frm.show();
    // Without multiple selection the label of collected keys stays hidden.
    EXPECT_FALSE(frm.lbSelecionados->isVisibleTo(&frm));
    QTest::keyClicks(frm.edPesquisa, QStringLiteral("D'AVILA"));
    QTest::keyClick(frm.edPesquisa, Qt::Key_Return);
    ASSERT_EQ(frm.cdsPesquisa->RecordCount(), 1);
    // The cell at row 0, column 0; a click and then a double click pick that row and accept the
    // dialog.
    const QRect celula = frm.dbgPesquisa->visualRect(frm.dbgPesquisa->model()->index(0, 0));
    QTest::mouseClick(frm.dbgPesquisa->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseDClick(frm.dbgPesquisa->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(frm.Selecionados, QStringLiteral("7"));
    EXPECT_EQ(frm.result(), QDialog::Accepted);
}
