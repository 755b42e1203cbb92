// The generic search dialog offscreen on a real database, driven by keys.

#include "search/UFind.h"

#include "components/DBGrid.h"
#include "components/DataSetTableModel.h"
#include "components/uKxButton.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "framework/ToolsMenu.h"
#include "search/SearchRegistration.h"
#include "tests/fixtures/SistemaHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Seeds three customers and one supplier on the database the base fixture opens; the doubled
// apostrophe stores D'AVILA.
class UFindTest : public SistemaOnDatabaseTest {
protected:
    UFindTest() {
        for (const char* sql : {"insert into CLIENTE (COD_CL, NOME_CL, CIDADE_CL, UF_CL) values (123, "
                                "'D''AVILA CALCADOS', 'Franca', 'SP')",
                                "insert into CLIENTE (COD_CL, NOME_CL, CIDADE_CL, UF_CL) values (7, 'Davi "
                                "Couros', 'Birigui', 'SP')",
                                "insert into CLIENTE (COD_CL, NOME_CL, CIDADE_CL, UF_CL) values (8, 'Sapatos "
                                "Nova Serrana', 'Nova "
                                "Serrana', 'MG')",
                                "insert into FORNECEDOR (CODIGO, NOME, CNPJ_FO) values (3, 'ACME COUROS', "
                                "'12.345.678/0001-90')"})
            exec(QLatin1String(sql));
    }

    // The dialog on catalogue entry number, shown (not modal) and focused.
    void abrir(TfrmFind& frm, int number) {
        // The catalogue number goes in before show, so the dialog sets itself up for that entry; 0
        // is used for customers and 3 for suppliers here.
        frm.edtCodPesquisa->setText(QString::number(number));
        frm.show();
        frm.activateWindow();
        // Key clicks and hasFocus checks need an active window, so the test waits for activation
        // before going on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    }

    static void digitar(QWidget* widget, const QString& text) {
        // Focus first, so the keys reach the widget's handlers as typing would.
        widget->setFocus();
        QTest::keyClicks(widget, text);
    }

    // Enter where the user has put the focus.
    static void enter(QWidget* widget) {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Return);
    }

    static QString atual(TfrmFind& frm, const char* field) {
        // Reads the current record of the result set, so it follows grid navigation and typed
        // jumps.
        return frm.cdsProcura->FieldByName(QLatin1String(field)).AsString();
    }
};

TEST_F(UFindTest, TypedSearchEnterAndEnterAgainConfirms) {
    TScriptedDialogs noBox;
    TfrmFind frm;
    abrir(frm, 0);
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Procura por cliente"));
    // Entry 0 offers six search fields and starts on Nome; btAtualizar stays hidden here and shows
    // for the supplier entry.
    EXPECT_EQ(frm.cboProcura->count(), 6);
    EXPECT_EQ(frm.cboProcura->currentText(), QStringLiteral("Nome"));
    EXPECT_FALSE(frm.btAtualizar->isVisible());

    digitar(frm.edtProcura, QStringLiteral("d'av"));
    // Enter in the search edit runs the search, opens cdsProcura, fills edtTotReg and moves focus
    // to the grid.
    enter(frm.edtProcura);
    ASSERT_TRUE(frm.cdsProcura->Active());
    EXPECT_EQ(frm.cdsProcura->RecordCount(), 1);
    EXPECT_EQ(frm.edtTotReg->text(), QStringLiteral("1"));
    EXPECT_TRUE(frm.dbgProcura->hasFocus());
    // The grid shows the entries' columns, in their order, under their captions.
    const QHeaderView* titulos = frm.dbgProcura->horizontalHeader();
    // logicalIndex(0) is the column shown first, which need not be the model's first column.
    const int primeira = titulos->logicalIndex(0);
    EXPECT_EQ(frm.dbgProcura->model()->headerData(primeira, Qt::Horizontal).toString(),
              QStringLiteral("Nome"));
    EXPECT_EQ(titulos->count() - titulos->hiddenSectionCount(), 6);

    // A second Enter, now in the grid, accepts with the current row's code, its number and its
    // description.
    enter(frm.dbgProcura);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    EXPECT_EQ(frm.CodigoSelecionado, QStringLiteral("123"));
    EXPECT_EQ(frm.CodigoSelecionadoNum, 123);
    EXPECT_EQ(frm.DescricaoSelecionada, QStringLiteral("D'AVILA CALCADOS"));
}

TEST_F(UFindTest, EveryRowThenJumpWhileTypingAndOrderByTitle) {
    TScriptedDialogs noBox;
    TfrmFind frm;
    abrir(frm, 0);
    enter(frm.edtProcura); // nothing typed: every row, by name
    ASSERT_EQ(frm.cdsProcura->RecordCount(), 3);
    EXPECT_EQ(atual(frm, "NOME_CL"), QStringLiteral("D'AVILA CALCADOS"));
    // Processing events before grab lets the grid size its columns, so the saved image shows the
    // final layout.
    QApplication::processEvents(); // the grid lays itself out
    frm.grab().save(QStringLiteral(FIND_SCREENSHOT));

    // Typing after a search only moves to the first matching row; the query is not rerun, so the
    // count stays 3.
    digitar(frm.edtProcura, QStringLiteral("sap"));
    EXPECT_EQ(atual(frm, "NOME_CL"), QStringLiteral("Sapatos Nova Serrana"));
    EXPECT_EQ(frm.cdsProcura->RecordCount(), 3) << "typing only moves";

    // A click on a title orders by that column.
    const int cidade = frm.dbgProcura->horizontalHeader()->logicalIndex(2);
    // Checking that visual column 2 is CIDADE_CL first makes the order check below test the
    // intended column.
    ASSERT_EQ(frm.dbgProcura->Model()->FieldOfColumn(cidade)->FieldName().toUpper(),
              QStringLiteral("CIDADE_CL"));
    // Emitting sectionClicked does what a click on that title does; afterwards the first row is
    // Birigui, the lowest city.
    emit frm.dbgProcura->horizontalHeader()->sectionClicked(cidade);
    frm.cdsProcura->First();
    EXPECT_EQ(atual(frm, "CIDADE_CL"), QStringLiteral("Birigui"));

    // Alt+E and Alt+C reach the options.
    QTest::keyClick(&frm, Qt::Key_E, Qt::AltModifier);
    // Alt+E reaches the field combo and Alt+C the search edit through their mnemonics.
    EXPECT_TRUE(frm.cboProcura->hasFocus());
    QTest::keyClick(&frm, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(frm.edtProcura->hasFocus());
}

TEST_F(UFindTest, NumericEntryTakesDigitsAndSubSearch) {
    TScriptedDialogs noBox;
    TfrmFind frm;
    abrir(frm, 0);
    frm.cboProcura->setCurrentIndex(frm.cboProcura->findText(QStringLiteral("Código")));
    digitar(frm.edtProcura, QStringLiteral("0x7"));
    // On Código the edit keeps digits only, so 0x7 becomes 07, which still finds code 7.
    EXPECT_EQ(frm.edtProcura->text(), QStringLiteral("07"));
    enter(frm.edtProcura);
    ASSERT_EQ(frm.cdsProcura->RecordCount(), 1);
    EXPECT_EQ(atual(frm, "NOME_CL"), QStringLiteral("Davi Couros"));

    frm.cboProcura->setCurrentIndex(0);
    frm.edtProcura->clear();
    QTest::keyClick(&frm, Qt::Key_S, Qt::AltModifier); // a mnemonic clicks as an animated click does
    // The mnemonic checks cbProcura through an animated click, so the state is awaited rather than
    // read at once.
    EXPECT_TRUE(QTest::qWaitFor([&frm] { return frm.cbProcura->isChecked(); }));
    digitar(frm.edtProcura, QStringLiteral("couros"));
    // With cbProcura checked, "couros" is searched among the rows already found, leaving Davi
    // Couros alone.
    enter(frm.edtProcura);
    ASSERT_EQ(frm.cdsProcura->RecordCount(), 1);
    EXPECT_EQ(atual(frm, "COD_CL"), QStringLiteral("7"));
}

TEST_F(UFindTest, CallersDescriptionCodesThatAreNoNumberAndEmptyResults) {
    exec(QStringLiteral("insert into SETOR (COD_SE, NOME_SE) values ('A1', 'CORTE')"));
    TScriptedDialogs noBox;
    TfrmFind frm;
    // The first line describes the fields, separated by '=', and the select and from lines follow;
    // the 80 after the bar is the width checked on the grid below.
    frm.DefinirPesquisa({QStringLiteral("Nome[nome_se:STR]=Codigo[cod_se:STR|80]="),
                         QStringLiteral("select s.cod_se, s.nome_se"), QStringLiteral("from setor s")});
    // ItemInicial 1 starts on the second field, Codigo.
    frm.ItemInicial = 1;
    // PesquisarAoMostrar runs the search as the dialog is shown, so the row is there without an
    // Enter.
    frm.PesquisarAoMostrar = true;
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    EXPECT_EQ(frm.cboProcura->currentText(), QStringLiteral("Codigo"));
    ASSERT_EQ(frm.cdsProcura->RecordCount(), 1) << "searched when shown";
    const int codigo = frm.dbgProcura->horizontalHeader()->logicalIndex(1);
    EXPECT_EQ(frm.dbgProcura->horizontalHeader()->sectionSize(codigo), 80);
    QTest::mouseClick(frm.btnOK, Qt::LeftButton);
    EXPECT_EQ(frm.CodigoSelecionado, QStringLiteral("A1"));
    // A1 is no number, so CodigoSelecionadoNum is -1.
    EXPECT_EQ(frm.CodigoSelecionadoNum, -1);
    EXPECT_EQ(frm.DescricaoSelecionada, QStringLiteral("CORTE"));

    // OK on an empty result keeps what was chosen before.
    TfrmFind vazio;
    // Pesquisa returns the definition set above, so the second dialog searches the same way.
    vazio.DefinirPesquisa(frm.Pesquisa());
    // Values set before show play the earlier choice that an empty result must not overwrite.
    vazio.CodigoSelecionado = QStringLiteral("A1");
    vazio.CodigoSelecionadoNum = -1;
    vazio.DescricaoSelecionada = QStringLiteral("CORTE");
    vazio.show();
    vazio.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&vazio));
    digitar(vazio.edtProcura, QStringLiteral("zz"));
    enter(vazio.edtProcura);
    ASSERT_TRUE(vazio.cdsProcura->Active());
    EXPECT_TRUE(vazio.cdsProcura->IsEmpty());
    // OK on an empty result accepts the dialog but leaves all three fields as they were.
    QTest::mouseClick(vazio.btnOK, Qt::LeftButton);
    EXPECT_EQ(vazio.result(), QDialog::Accepted);
    EXPECT_EQ(vazio.CodigoSelecionado, QStringLiteral("A1"));
    EXPECT_EQ(vazio.CodigoSelecionadoNum, -1);
    EXPECT_EQ(vazio.DescricaoSelecionada, QStringLiteral("CORTE"));
}

TEST_F(UFindTest, SupplierUpdateIsOfferedAndSaysWhenItIsNotAvailable) {
    TScriptedDialogs dialogs;
    TfrmFind frm;
    abrir(frm, 3);
    EXPECT_TRUE(frm.btAtualizar->isVisible());
    enter(frm.edtProcura);
    ASSERT_EQ(frm.cdsProcura->RecordCount(), 1);
    // The message is queued before the click; Pending returning 0 afterwards shows the click
    // consumed it.
    dialogs.ExpectMessage(QStringLiteral("Informação"),
                          QStringLiteral("A opção \"&Atualizar\" ainda não está disponível neste programa."));
    QTest::mouseClick(frm.btAtualizar, Qt::LeftButton);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(UFindTest, ToolsMenuOpensAnyCatalogueEntry) {
    // Registering adds the generic search to the tools menu, where it is found by object name.
    Search::Registrar();
    const ToolsMenu::TEntry* entrada = nullptr;
    for (const ToolsMenu::TEntry& e : ToolsMenu::Entries())
        if (e.objectName == QLatin1String("mmPesquisaGenerica"))
            entrada = &e;
    ASSERT_TRUE(entrada);

    TScriptedDialogs dialogs;
    // The first open asks for a number, gets 5 and warns there is no such search; the second gets
    // 3 and opens the supplier dialog modally.
    dialogs.ExpectInput({}, QStringLiteral("5"))
        .ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("Não há pesquisa com o número \"5\"."))
        .ExpectInput({}, QStringLiteral("3"));
    entrada->open(nullptr);
    QString titulo;
    // The zero-delay timer fires inside the second open's modal loop, records the title and
    // rejects, so open returns and the test goes on.
    QTimer::singleShot(0, [&titulo] {
        if (auto* frm = qobject_cast<TfrmFind*>(QApplication::activeModalWidget())) {
            titulo = frm->windowTitle();
            frm->reject();
        }
    });
    entrada->open(nullptr);
    EXPECT_EQ(titulo, QStringLiteral("Pesquisa por Fornecedor"));
    EXPECT_EQ(dialogs.Pending(), 0);
}

} // namespace
