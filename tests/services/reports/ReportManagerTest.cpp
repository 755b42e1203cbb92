// The report manager on a real database: the print loop and its warnings,
// the sort orders it applies and gives back, the designer's saves, and its
// dialogs driven offscreen from the keyboard.

#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "components/uKxRadioGroup.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/Statements.h"
#include "services/reports/DmFastReport.h"
#include "services/reports/FPreviewRelatorio.h"
#include "services/reports/FReportDialogs.h"
#include "tests/fixtures/SistemaHome.h"
#include "tests/services/reports/ScriptedReportUi.h"

#include <KReportView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads a file from the report test data folder. If it cannot be opened, the test fails and empty
// bytes are returned.
QByteArray readData(const QString& name) {
    QFile file(QStringLiteral(REPORTS_TEST_DATA "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// pedidos.xml with another sort kind.
QByteArray layoutOf(const char* ordenacao) {
    // Swaps pedidos.xml's OP sort element for the given text. An empty string leaves a layout with
    // no sort kind, which the tests treat as keeping the screen's order.
    return readData(QStringLiteral("pedidos.xml")).replace("<sorvane:ordenacao tipo=\"OP\"/>", ordenacao);
}

// A TD sort element naming frxDBDataset1. Rows in REPORTS_ORDENACAO are matched to this element
// through that name.
const char* const kTd =
    "<sorvane:ordenacao tipo=\"TD\"><sorvane:conjunto nome=\"frxDBDataset1\"/></sorvane:ordenacao>";

class ReportManager : public SistemaOnDatabaseTest {
protected:
    // Inserts six boxes 1000 to 1005, with orders 20, 10, 30 repeating and pairs 10 to 15. For
    // example, i = 4 gives box 1004, order 10 and 14 pairs. The query casts the order to integer,
    // so sorting by PEDIDO is numeric. The data set is finally indexed by CAIXA, the screen's
    // order the tests expect back after every report.
    ReportManager() {
        tela.setObjectName(QStringLiteral("frmCaixas"));
        // Orders 20, 10, 30 in turn, boxes 1000 upwards.
        for (int i = 0; i < 6; ++i)
            exec(QStringLiteral(
                     "insert into CODCXCOLET (CODIGO_CX, PEDIDO_CX, QTDEPAR_CX) values (%1, '%2', %3)")
                     .arg(1000 + i)
                     .arg(QList<int>{20, 10, 30}[i % 3])
                     .arg(10 + i));
        TSQLQuery* sql =
            NewQuery(tela, "sqlCaixas",
                     QStringLiteral("select cast(PEDIDO_CX as integer) as PEDIDO, CODIGO_CX as CAIXA, "
                                    "QTDEPAR_CX as PARES, '11222333000181' as CNPJ from CODCXCOLET"));
        cds = NewClientDataSet(tela, "cdsCaixas", *NewProvider(tela, "dspCaixas", *sql));
        s.ConnectDataModule(tela);
        cds->Open();
        cds->SetIndexFieldNames(QStringLiteral("CAIXA"));
    }

    void inserirLeiaute(int codigo, const QString& descricao, int padrao, const QByteArray& xml,
                        const QString& ordem = {}, const QString& formulario = QStringLiteral("frmCaixas")) {
        // Single quotes in the XML are doubled because the statement is built by substitution. The
        // order defaults to empty and the form key to frmCaixas.
        exec(QStringLiteral(
                 "insert into REPORTS (CODIGO_RP, DESCRICAO_RP, FORMULARIO_RP, PADRAO_RP, ARQUIVO_RP, "
                 "ORDEM_RP, DTALTER_RP, SISTEMA_RP) values (%1, '%2', '%3', %4, '%5', '%6', "
                 "timestamp '2026-01-02 03:04:05', 5)")
                 .arg(codigo)
                 .arg(descricao, formulario)
                 .arg(padrao)
                 .arg(QString::fromUtf8(xml).replace(QLatin1Char('\''), QLatin1String("''")), ordem));
    }

    // Rows of a query on the test's own connection, one text per row.
    QStringList linhas(const QString& sql) {
        // Reads through the test's own connection, apart from the system connection the code under
        // test uses.
        TOneShotQuery q(&db.erp.connection(), sql);
        QStringList out;
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int f = 0; f < q.FieldCount(); ++f)
                cells << q.Fields(f).AsString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Walks the data set from First to Eof, so it moves the cursor. The list follows whatever
    // index or sort is active at that moment.
    QList<int> caixas() {
        QList<int> out;
        for (cds->First(); !cds->Eof(); cds->Next())
            out << cds->FieldByName(QStringLiteral("CAIXA")).AsInteger();
        return out;
    }

    // Every manager shares the scripted ui, the data set and the form key frmCaixas. Tests
    // override the key or the layout code as they need.
    std::unique_ptr<TdmFastReport> manager() {
        auto dm = std::make_unique<TdmFastReport>(&tela);
        dm->SetUi(&ui);
        dm->SetDataSet(cds);
        dm->SetFormulario(QStringLiteral("frmCaixas"));
        dm->SetTituloRelatorio(QStringLiteral("Caixas"));
        return dm;
    }

    QObject tela;
    TClientDataSet* cds = nullptr;
    TUiRoteiro ui;
};

TEST_F(ReportManager, PrintingWarnsWithoutKeyOrLayouts) {
    TScriptedDialogs dialogs;
    // Both calls must warn, in this order, and show no list. Pending 0 at the end proves both
    // messages were shown.
    dialogs.ExpectMessage({}, QStringLiteral("DMFastReport: Formulário de origem não informado"))
        .ExpectMessage(
            {}, QStringLiteral("DMFastReport: Não existe nenhum relatório configurado para o formulário "
                               "\"frm'; drop table REPORTS\"."));
    auto dm = manager();
    dm->SetFormulario(QString());
    dm->Imprimir();
    // A key that would break a statement built by concatenation finds nothing.
    dm->SetFormulario(QStringLiteral("frm'; drop table REPORTS"));
    dm->Imprimir();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_TRUE(ui.listasVistas.isEmpty());
}

TEST_F(ReportManager, ListComesBackAfterEachPreviewAndTheScreenKeepsItsOrder) {
    // Only the frmCaixas layouts are listed. Layout 1 sorts by pairs descending, and layout 2 has
    // no sort kind.
    inserirLeiaute(1, QStringLiteral("Por pares"), 1, readData(QStringLiteral("pedidos.xml")),
                   QStringLiteral("PARES @DESC"));
    inserirLeiaute(2, QStringLiteral("Como na tela"), 0, layoutOf(""));
    inserirLeiaute(3, QStringLiteral("De outra tela"), 0, layoutOf(""), {}, QStringLiteral("frmOutra"));
    ui.escolhas = {1, 2};
    QVector<QList<int>> vistas;
    QVector<bool> controlesParados;
    ui.aoVisualizar = [&](TdmFastReport&, TRelatorioGerado& r) {
        EXPECT_EQ(r.Linhas(), 6);
        controlesParados << cds->ControlsDisabled();
        vistas << caixas();
    };
    manager()->Imprimir();
    const QStringList lista{QStringLiteral("2 Como na tela 0"), QStringLiteral("1 Por pares 1")};
    // Two choices give three list views, because the list comes back after each preview.
    EXPECT_EQ(ui.listasVistas, (QVector<QStringList>{lista, lista, lista}));
    ASSERT_EQ(vistas.size(), 2);
    // "PARES @DESC" puts pairs 15 down to 10 first, which belong to boxes 1005 down to 1000.
    EXPECT_EQ(vistas[0], (QList<int>{1005, 1004, 1003, 1002, 1001, 1000})) << "ORDEM_RP sorts the data";
    EXPECT_EQ(vistas[1], (QList<int>{1000, 1001, 1002, 1003, 1004, 1005}))
        << "no sort kind: the screen's order";
    // Controls stay disabled while each preview runs and are enabled again afterwards. The CAIXA
    // index is restored as well.
    EXPECT_EQ(controlesParados, (QVector<bool>{true, true}));
    EXPECT_FALSE(cds->ControlsDisabled());
    EXPECT_EQ(cds->IndexFieldNames(), QStringLiteral("CAIXA"));
}

TEST_F(ReportManager, AllDataSetsKindAppendsTheMissingSortRowOnce) {
    // "@DESC" applies to every field in the list. Orders sort 30, 20, 10, and the boxes sort
    // descending within each order: 1005, 1002, then 1003, 1000, then 1004, 1001.
    inserirLeiaute(1, QStringLiteral("Todos"), 1, layoutOf(kTd), QStringLiteral("PEDIDO;CAIXA @DESC"));
    auto dm = manager();
    QList<int> vista;
    ui.aoVisualizar = [&](TdmFastReport&, TRelatorioGerado&) { vista = caixas(); };
    // Showing twice checks that the missing REPORTS_ORDENACAO row is added only once. The query
    // below finds that single row.
    dm->Mostrar(1);
    dm->Mostrar(1);
    EXPECT_EQ(vista, (QList<int>{1005, 1002, 1003, 1000, 1004, 1001}));
    EXPECT_EQ(linhas(QStringLiteral(
                  "select COD_REPORTS_RO, FRX_USER_NAME_RO, ORDENACAO_RO from REPORTS_ORDENACAO")),
              QStringList{QStringLiteral("1|frxDBDataset1|PEDIDO;CAIXA @DESC")});
    EXPECT_EQ(cds->IndexFieldNames(), QStringLiteral("CAIXA"));
}

TEST_F(ReportManager, AnOrderNamingAMissingFieldIsReportedAndDropped) {
    inserirLeiaute(1, QStringLiteral("Todos"), 1, layoutOf(kTd));
    // The stored order names a field the data set does not have.
    exec(QStringLiteral(
        "insert into REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO, ORDENACAO_RO) "
        "values (0, 1, 'frxDBDataset1', 'PARES;NAOEXISTE')"));
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(
        {}, QStringLiteral("Erro ao ordernar os campos \"PARES;NAOEXISTE\" do \"frxDBDataset1\"."));
    auto dm = manager();
    // Starts as a value Ordem never returns, so an empty result proves the callback ran and the
    // broken order was dropped.
    QString ordem = QStringLiteral("not shown");
    ui.aoVisualizar = [&](TdmFastReport& m, TRelatorioGerado&) {
        ordem = m.Ordem(QStringLiteral("frxDBDataset1"));
    };
    dm->Mostrar(1);
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(ordem, QString());
    EXPECT_EQ(cds->IndexFieldNames(), QStringLiteral("CAIXA"));
}

TEST_F(ReportManager, SavingAStandardLayoutMakesANewOneAndLeavesItAsItWas) {
    inserirLeiaute(1, QStringLiteral("Padrão caixas"), 1, layoutOf(kTd), QStringLiteral("PARES"));
    inserirLeiaute(2, QStringLiteral("Outro"), 0, layoutOf(""));
    exec(QStringLiteral(
        "insert into REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO, ORDENACAO_RO) "
        "values (0, 1, 'frxDBDataset1', 'PEDIDO @DESC')"));
    exec(QStringLiteral(
        "insert into REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO, ORDENACAO_RO) "
        "values (0, 1, 'cdsItens', 'ITEM')"));
    // Restarting the sequence at 10 makes the copy's code 11, which the checks below rely on.
    exec(QStringLiteral("alter sequence COD_REPORTS restart with 10"));
    s.SetUsuario(QStringLiteral("ANA"));
    const QString antes = QStringLiteral("select CODIGO_RP, DESCRICAO_RP, PADRAO_RP, ORDEM_RP, DTALTER_RP, "
                                         "USUARIO_RP, ARQUIVO_RP from REPORTS where CODIGO_RP = 1");
    const QStringList padrao = linhas(antes);
    auto dm = manager();
    ui.escolhas = {0};
    // The print loop records the descriptions that the save-as dialog then checks against.
    dm->Imprimir(); // the list the description is checked against
    const struct {
        const char* caso;
        int opcao;
        std::optional<QString> descricao;
        bool salvo;
    } casos[] = {
        {"cancel", 2, QStringLiteral("Nunca"), false},
        {"description given up", 0, std::nullopt, false},
        {"empty description", 1, QStringLiteral("  "), false},
        {"save over a standard layout", 0, QStringLiteral("Minhas caixas"), true},
    };
    for (const auto& c : casos) {
        ui.opcaoSalvar = c.opcao;
        ui.descricao = c.descricao;
        // salvo starts as the opposite of the expected result, so a callback that never ran would
        // fail the check.
        bool salvo = !c.salvo;
        ui.aoProjetar = [&](TdmFastReport& m) {
            m.AlterarOrdem(QStringLiteral("frxDBDataset1"), QStringLiteral("CAIXA"));
            salvo = m.Salvar(m.Leiaute().Conteudo());
        };
        dm->Modificar(1);
        EXPECT_EQ(salvo, c.salvo) << c.caso;
    }
    EXPECT_EQ(ui.descricoesExistentes,
              (QStringList{QStringLiteral("Outro"), QStringLiteral("Padrão caixas")}));
    // The standard layout's row is left exactly as it was: its description, flag, order, date,
    // user and file all unchanged.
    EXPECT_EQ(linhas(antes), padrao);
    EXPECT_EQ(linhas(QStringLiteral(
                  "select CODIGO_RP, DESCRICAO_RP, PADRAO_RP, FORMULARIO_RP, ORDEM_RP, SISTEMA_RP, "
                  "USUARIO_RP from REPORTS where CODIGO_RP > 2")),
              QStringList{QStringLiteral("11|Minhas caixas|0|frmCaixas|CAIXA|5|ANA")});
    const QString novo = QStringLiteral("11");
    // The stored rows are copied; the order changed while designing replaces its own.
    EXPECT_EQ(linhas(QStringLiteral("select FRX_USER_NAME_RO, ORDENACAO_RO from REPORTS_ORDENACAO where "
                                    "COD_REPORTS_RO = %1 order by FRX_USER_NAME_RO")
                         .arg(novo)),
              (QStringList{QStringLiteral("cdsItens|ITEM"), QStringLiteral("frxDBDataset1|CAIXA")}));
    EXPECT_EQ(linhas(QStringLiteral("select FRX_USER_NAME_RO, ORDENACAO_RO from REPORTS_ORDENACAO where "
                                    "COD_REPORTS_RO = 1 order by FRX_USER_NAME_RO")),
              (QStringList{QStringLiteral("cdsItens|ITEM"), QStringLiteral("frxDBDataset1|PEDIDO @DESC")}));
    // After the save, the manager points at the new layout, so later changes go to the copy.
    EXPECT_EQ(dm->Codigo(), novo.toInt());

    // The new layout is the user's: saving it again overwrites it.
    ui.opcaoSalvar = 0;
    ui.aoProjetar = [&](TdmFastReport& m) {
        m.AlterarOrdem(QStringLiteral("frxDBDataset1"), QStringLiteral("CAIXA @DESC"));
        EXPECT_TRUE(m.Salvar(m.Leiaute().Conteudo()));
    };
    // Saving the user's own layout overwrites it. The table still has three layouts, and the
    // copy's dataset order changes in place.
    dm->Modificar(novo.toInt());
    EXPECT_EQ(linhas(QStringLiteral("select count(*) from REPORTS")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(
        linhas(QStringLiteral("select ORDENACAO_RO from REPORTS_ORDENACAO where COD_REPORTS_RO = %1 and "
                              "FRX_USER_NAME_RO = 'frxDBDataset1'")
                   .arg(novo)),
        QStringList{QStringLiteral("CAIXA @DESC")});
    EXPECT_EQ(linhas(antes), padrao);
}

// The sort dialog opened on a layout while it is designed.
TEST_F(ReportManager, SortDialogShowsTheStoredOrderAndBuildsTheNewOne) {
    inserirLeiaute(1, QStringLiteral("Todos"), 1, layoutOf(kTd));
    // The stored order is lower-case and descending, to show how the dialog reads it.
    exec(QStringLiteral(
        "insert into REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO, ORDENACAO_RO) "
        "values (0, 1, 'frxDBDataset1', 'pares;PEDIDO @DESC')"));
    auto dm = manager();
    ui.aoProjetar = [&](TdmFastReport& m) {
        TfrmOrdenacaoRelatorio dialog(m, nullptr);
        dialog.show();
        const auto itens = [](QListWidget* list) {
            QStringList out;
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
            return out;
        };
        EXPECT_TRUE(dialog.cbListaDB->isVisible());
        EXPECT_EQ(dialog.Conjunto(), QStringLiteral("frxDBDataset1"));
        // The stored fields appear upper-cased in the selected list. The remaining data set fields
        // are available, and descending is ticked.
        EXPECT_EQ(itens(dialog.listSelec), (QStringList{QStringLiteral("PARES"), QStringLiteral("PEDIDO")}));
        EXPECT_EQ(itens(dialog.listDisp), (QStringList{QStringLiteral("CAIXA"), QStringLiteral("CNPJ")}));
        EXPECT_TRUE(dialog.cbOrdenarDecrescente->isChecked());

        dialog.listSelec->setFocus();
        dialog.listSelec->setCurrentRow(0);
        dialog.sbDown->setFocus();
        // Moving the first field down makes PARES the last. A second press changes nothing, and
        // unticking descending drops "@DESC" from the built order.
        QTest::keyClick(dialog.sbDown, Qt::Key_Space);
        EXPECT_EQ(dialog.listSelec->currentItem()->text(), QStringLiteral("PARES"));
        QTest::keyClick(dialog.sbDown, Qt::Key_Space); // already last
        dialog.cbOrdenarDecrescente->setFocus();
        QTest::keyClick(dialog.cbOrdenarDecrescente, Qt::Key_Space);
        EXPECT_EQ(dialog.Ordem(), QStringLiteral("PEDIDO;PARES"));
        // Sorting the available list leaves CAIXA, CNPJ, which were already in order.
        QTest::keyClick(dialog.sbOrdenarCamposDisp, Qt::Key_Space);
        EXPECT_EQ(itens(dialog.listDisp), (QStringList{QStringLiteral("CAIXA"), QStringLiteral("CNPJ")}));
    };
    dm->Modificar(1);
}

TEST_F(ReportManager, SelectionDialogChoosesFromTheKeyboardAndAlterarNeedsRights) {
    inserirLeiaute(1, QStringLiteral("A"), 1, layoutOf(""));
    inserirLeiaute(2, QStringLiteral("B"), 0, layoutOf(""));
    auto dm = manager();
    QVector<TRelatorioListado> lista{{1, QStringLiteral("A"), 1}, {2, QStringLiteral("B"), 0}};
    {
        TfrmFastRepSelec dialog(*dm, lista, nullptr);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Relatórios disponíveis"));
        EXPECT_FALSE(dialog.btAlterar->isEnabled());
        // The third column shows each layout's standard flag with its label.
        EXPECT_EQ(dialog.gdRelatorios->item(0, 2)->text(), QStringLiteral("1 - Sim"));
        EXPECT_EQ(dialog.gdRelatorios->item(1, 2)->text(), QStringLiteral("0 - Não"));
        dialog.gdRelatorios->setFocus();
        // Down selects the second row, and Space on the select button accepts it with its code, 2.
        QTest::keyClick(dialog.gdRelatorios, Qt::Key_Down);
        QTest::keyClick(dialog.btSelecionar, Qt::Key_Space);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Codigo(), 2);
    }
    {
        TfrmFastRepSelec dialog(*dm, lista, nullptr);
        dialog.show();
        // Escape closes the dialog without a choice, so Codigo stays 0.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.Codigo(), 0);
    }
    // Rights: the support user, or an authorised MASTER.
    s.SetUsuario(QStringLiteral("ZUROVI"));
    EXPECT_TRUE(TfrmFastRepSelec(*dm, lista, nullptr).btAlterar->isEnabled());
    s.SetUsuario(QStringLiteral("ANA"));
    s.SetGruposUsuario(QStringLiteral("MASTER"));
    EXPECT_FALSE(TfrmFastRepSelec(*dm, lista, nullptr).btAlterar->isEnabled()) << "not authorised in CONFIG";
    exec(QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values "
                        "('CONFIG_RELATORIOS', 'AUTORIZ_ALTERACAO_USUARIO', 'S')"));
    auto autorizado = manager();
    EXPECT_TRUE(TfrmFastRepSelec(*autorizado, lista, nullptr).btAlterar->isEnabled());
}

TEST_F(ReportManager, SaveChoiceClosesOnlyThroughOk) {
    TfrmFastRepSalvar dialog(nullptr);
    dialog.show();
    // The dialog opens on the first of three options.
    EXPECT_EQ(dialog.rgOpcoes->ItemIndex(), 0);
    // Neither Escape nor close() can dismiss the dialog. It closes only through OK, which returns
    // the option picked with the keyboard.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    const QList<QRadioButton*> radios = dialog.rgOpcoes->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    radios[1]->setFocus();
    QTest::keyClick(radios[1], Qt::Key_Space);
    EXPECT_EQ(dialog.rgOpcoes->ItemIndex(), 1);
    QTest::keyClick(dialog.btOK, Qt::Key_Space);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Opcao(), 1);
}

TEST_F(ReportManager, DescriptionMustDifferExactly) {
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(
        {}, QStringLiteral("A descrição informada já existe. Informe uma descrição diferente."));
    TfrmFastRepSaveAs dialog(nullptr, QStringLiteral("Padrão caixas"), {QStringLiteral("Padrão caixas")});
    dialog.show();
    // The unchanged description is refused with the message, and the dialog stays open.
    QTest::keyClick(dialog.btGravar, Qt::Key_Space);
    EXPECT_TRUE(dialog.isVisible());
    dialog.edDesc->setFocus();
    // Replacing the first letter with a lower-case p gives "padrão caixas". The duplicate check
    // compares exactly, so it accepts this text, which differs from the stored one only by case.
    QTest::keyClick(dialog.edDesc, Qt::Key_Home);
    QTest::keyClick(dialog.edDesc, Qt::Key_Delete);
    QTest::keyClick(dialog.edDesc, Qt::Key_P);
    QTest::keyClick(dialog.btGravar, Qt::Key_Space);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Descricao(), QStringLiteral("padrão caixas"));
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(ReportManager, PrinterModelKeepsItsPositionInTheIniFile) {
    // The stored 2 opens the list on HP.
    TIniFile(TSistema::IniFileName())
        .WriteString(QStringLiteral("Impressora"), QStringLiteral("Padrao"), "2");
    const QString antes =
        TIniFile(TSistema::IniFileName()).ReadString(QStringLiteral("Paths"), QStringLiteral("DB"), {});
    {
        TFrmSetupImp dialog(nullptr);
        dialog.show();
        EXPECT_EQ(dialog.lbModelos->currentItem()->text(), QStringLiteral("HP"));
        dialog.lbModelos->setFocus();
        // The stored model follows the list even when the dialog is then rejected: one Down and
        // Escape leave 3 in the file. The Paths DB entry must stay as it was.
        QTest::keyClick(dialog.lbModelos, Qt::Key_Down);
        QTest::keyClick(dialog.lbModelos, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(TIniFile(TSistema::IniFileName())
                  .ReadInteger(QStringLiteral("Impressora"), QStringLiteral("Padrao"), 0),
              3);
    EXPECT_FALSE(antes.isEmpty());
    EXPECT_EQ(TIniFile(TSistema::IniFileName()).ReadString(QStringLiteral("Paths"), QStringLiteral("DB"), {}),
              antes);
    // A second dialog where Return accepts returns the chosen model, 1.
    TFrmSetupImp dialog(nullptr);
    dialog.show();
    dialog.lbModelos->setFocus();
    QTest::keyClick(dialog.lbModelos, Qt::Key_Down);
    QTest::keyClick(dialog.lbModelos, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Modelo(), 1) << "RIMA";
}

TEST_F(ReportManager, PreviewShowsThePagesAndExportsForTheEmail) {
    inserirLeiaute(1, QStringLiteral("Pedidos"), 1, readData(QStringLiteral("pedidos.xml")));
    auto dm = manager();
    ui.aoVisualizar = [&](TdmFastReport& m, TRelatorioGerado& r) {
        TfrmPreviewRelatorio preview(m, r, nullptr);
        preview.show();
        // The viewer shows every generated page, and the window title is the layout's description.
        EXPECT_EQ(preview.View()->pageCount(), r.Paginas());
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("Pedidos"));
        EXPECT_TRUE(preview.grab().save(QStringLiteral(REPORTS_SCREENSHOT_DIR "/relatorio-preview.png")));
        // Without EMAIL_PADRAO "S" the exports go to the desktop's mail program as a draft.
        TScriptedDialogs dialogs;
        // Expects one URL to be opened, handing the draft to the desktop's mail program, and
        // answers it with OK.
        dialogs.Expect({TDialogKind::OpenUrl, {}, {}, TDialogAnswer{mbOK, {}, {}}});
        QAction* email = preview.findChild<QAction*>(QStringLiteral("acEmail"));
        ASSERT_NE(email, nullptr);
        email->trigger();
        EXPECT_EQ(dialogs.Pending(), 0);
        // The exports go to an Email folder beside the ini file: a PDF over 1000 bytes, an HTML
        // file, and an .eml draft. The draft is named with a counter and the SMTP sender address,
        // and is addressed to that sender with the PDF attached.
        const QString pasta = QFileInfo(TSistema::IniFileName()).dir().filePath(QStringLiteral("Email"));
        EXPECT_GT(QFile(pasta + QStringLiteral("/export.pdf")).size(), 1000);
        EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/export.html")));
        QFile eml(pasta + QStringLiteral("/001_vendas@passofirme.com.br.eml"));
        ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
        const QByteArray texto = eml.readAll();
        EXPECT_TRUE(texto.contains("To: vendas@passofirme.com.br"));
        EXPECT_TRUE(texto.contains("filename=\"export.pdf\""));
    };
    // The sender parameter must exist before Mostrar, because the preview and its e-mail run
    // inside that call.
    exec(QStringLiteral("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values "
                        "('SMTP', 'EMAIL_REMETENTE', 'vendas@passofirme.com.br')"));
    dm->Mostrar(1);
}

} // namespace
