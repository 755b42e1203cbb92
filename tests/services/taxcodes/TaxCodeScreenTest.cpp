/*
 * Drives the TIPI code screen over three seeded rows: sections 0101 and 0102 and item 01012100
 * under 0101. The first test registers the screen and opens it in an MDI area as a browse screen.
 * It filters and picks a section, opens its items, and inserts one through the panel while a
 * scripted dialog answers the invalid-code alert; then it saves a screenshot. The second test
 * creates the screen through the dialog registry and runs it modally, checking that selection mode
 * hands back the chosen item's code.
 */
#include "components/DBGrid.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/Statements.h"
#include "framework/DialogRegistry.h"
#include "framework/ToolsMenu.h"
#include "framework/uPanelForm.h"
#include "services/taxcodes/DmTabelaTIPI.h"
#include "services/taxcodes/FCadTabelaTIPI.h"
#include "tests/fixtures/SistemaHome.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TaxCodeScreen : public SistemaOnDatabaseTest {
protected:
    TaxCodeScreen() {
        // Starts from an empty table so only these rows exist. 0102's doubled quote is stored as
        // one quote, giving the filter test a description with an apostrophe.
        exec(QStringLiteral("delete from TABELA_TIPI"));
        exec(QStringLiteral("insert into TABELA_TIPI (CODIGO_TT, DESC_TT, DESC_COMPLETA_TT, TIPO_TT) "
                            "values ('0101', 'Cavalos vivos', 'Cavalos, asininos e muares, vivos.', 'S')"));
        exec(QStringLiteral(
            "insert into TABELA_TIPI (CODIGO_TT, DESC_TT, TIPO_TT) values ('0102', 'Bovinos d''água', 'S')"));
        exec(QStringLiteral("insert into TABELA_TIPI (CODIGO_TT, DESC_TT, TIPO_TT, UN_TRIB_TT, ALIQ_RET_TT) "
                            "values ('01012100', 'Reprodutores', 'I', 'UN', 1.5)"));
        main.setCentralWidget(area);
        main.resize(900, 640);
        // The MDI area is shared through TfMdiChild. The destructor clears it before the main
        // window and its area are destroyed, so later tests do not reach a deleted area.
        TfMdiChild::SetMdiArea(area);
    }
    ~TaxCodeScreen() override { TfMdiChild::SetMdiArea(nullptr); }
    QString valor(const QString& sql) {
        TOneShotQuery q(&db.erp.connection(), sql);
        q.Open();
        // Returns an empty string when the query gives no row.
        return q.Eof() ? QString() : q.Fields(0).AsString();
    }

    QMainWindow main;
    QMdiArea* area = new QMdiArea;
};

TEST_F(TaxCodeScreen, BrowsesFiltersAndInsertsAsAScreen) {
    TfrmCadTabelaTIPI::Registrar();
    ASSERT_TRUE(DialogRegistry::Contains(QStringLiteral("TfrmCadTabelaTIPI")));
    bool noMenu = false;
    // Registrar must also add an entry named mmTabelaTIPI to the tools menu.
    for (const ToolsMenu::TEntry& e : ToolsMenu::Entries())
        noMenu = noMenu || e.objectName == QLatin1String("mmTabelaTIPI");
    EXPECT_TRUE(noMenu);

    main.show();
    TfrmCadTabelaTIPI::Abrir(&main);
    auto* frm = main.findChild<TfrmCadTabelaTIPI*>();
    ASSERT_NE(frm, nullptr);
    EXPECT_FALSE(frm->ModoSelecao());
    EXPECT_TRUE(frm->btAtualizar->isVisible());
    EXPECT_FALSE(frm->btSelecionar->isVisible());
    TClientDataSet* secoes = frm->dmTabelaTIPI->cdsSecao;
    // Only two of the three rows are listed as sections; item 01012100 is not.
    EXPECT_EQ(secoes->RecordCount(), 2);
    EXPECT_EQ(frm->mmDescSecao->toPlainText(), QStringLiteral("Cavalos, asininos e muares, vivos."));
    frm->edFiltroSecao->setText(QStringLiteral("d'á")); // a quote in the text is data, not filter syntax
    // Only 0102's description contains d'á, so one section remains.
    EXPECT_EQ(secoes->RecordCount(), 1);
    frm->edCodigo->setText(QStringLiteral("0101")); // empties the filter and moves to the section
    EXPECT_EQ(frm->edFiltroSecao->text(), QString());
    EXPECT_EQ(secoes->FieldByName(QStringLiteral("CODIGO_TT")).AsString(), QStringLiteral("0101"));

    frm->btAbrirTabela->click();
    EXPECT_EQ(frm->pcTabela->currentWidget(), frm->tsTabela);
    EXPECT_TRUE(frm->btInserir->isVisible());
    EXPECT_TRUE(frm->btExcluir->isVisible());
    EXPECT_EQ(frm->edSecaoCod->text(), QStringLiteral("0101"));
    EXPECT_EQ(frm->dmTabelaTIPI->cdsTabTipi->RecordCount(), 1);
    EXPECT_TRUE(frm->dmTabelaTIPI->cdsTabTipi->FieldByName(QStringLiteral("ALIQ_RET_TT")).Visible());

    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("Código NCM inválido."));
    // The zero timer fires only once the panel opened by btInserir is running its own loop, so the
    // click below returns after this input is done. "123" is refused with the alert; "1234" is
    // then accepted under the open section.
    QTimer::singleShot(0, [frm] {
        frm->edNovoCodigo->setText(QStringLiteral("123"));
        frm->edNovaDesc->setText(QStringLiteral("Outros"));
        frm->btOK->click(); // refused: the panel stays
        frm->edNovoCodigo->setText(QStringLiteral("1234"));
        frm->btOK->click();
    });
    frm->btInserir->click();
    // The stored code is the open section 0101 followed by the four typed digits.
    EXPECT_EQ(valor(QStringLiteral("select DESC_TT from TABELA_TIPI where CODIGO_TT = '01011234'")),
              QStringLiteral("Outros"));
    EXPECT_EQ(frm->dmTabelaTIPI->cdsTabTipi->RecordCount(), 2);
    EXPECT_EQ(dialogs.Pending(), 0);
    frm->SubWindow()->resize(880, 560);
    // The sub-window is resized to a fixed size so the screenshot saved in TAXCODES_SCREENSHOT_DIR
    // has the same dimensions on every run.
    frm->grab().save(QStringLiteral(TAXCODES_SCREENSHOT_DIR "/tabela-tipi.png"));

    frm->pcTabela->setCurrentWidget(frm->tsSecoes);
    EXPECT_FALSE(frm->btInserir->isVisible());
    // On the sections tab, inserting is hidden and selecting is disabled.
    EXPECT_FALSE(frm->btSelecionar->isEnabled());
}

// The tpNCM search: the registry makes the screen and shows it as a dialog.
TEST_F(TaxCodeScreen, SelectionModeHandsBackTheCode) {
    TfrmCadTabelaTIPI::Registrar();
    std::unique_ptr<TfMdiChild> dialogo(
        DialogRegistry::Create(QStringLiteral("TfrmCadTabelaTIPI"), nullptr, {}));
    auto* frm = qobject_cast<TfrmCadTabelaTIPI*>(dialogo.get());
    ASSERT_NE(frm, nullptr);
    bool atualizarVisivel = true;
    // Runs after ShowModal has started its loop. It records whether refresh is visible in
    // selection mode, opens the first section's items and selects. That section 0101's only item
    // is 01012100, and selecting accepts the dialog.
    QTimer::singleShot(0, [&] {
        atualizarVisivel = frm->btAtualizar->isVisible();
        frm->btAbrirTabela->click();
        frm->btSelecionar->click();
    });
    EXPECT_EQ(frm->ShowModal(), int(QDialog::Accepted));
    EXPECT_TRUE(frm->ModoSelecao());
    EXPECT_FALSE(atualizarVisivel);
    EXPECT_EQ(frm->CodigoEscolhido(), QStringLiteral("01012100"));
    // Selection mode hides the ALIQ_RET_TT column that the browse screen shows.
    EXPECT_FALSE(frm->dmTabelaTIPI->cdsTabTipi->FieldByName(QStringLiteral("ALIQ_RET_TT")).Visible());
    EXPECT_NE(frm->findChild<TDBGrid*>(QStringLiteral("dbgTabTipi")), nullptr);
}

} // namespace
