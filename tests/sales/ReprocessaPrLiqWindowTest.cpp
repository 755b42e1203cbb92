// "Reprocessar Preço Líquido" from the main window's Ferramentas menu,
// offscreen, with the progress overlay over the screen while it runs.

#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/frmPrinc.h"
#include "components/uKxButton.h"
#include "core/Dialogs.h"
#include "framework/Progresso.h"
#include "sales/FReprocessaPrLiq.h"
#include "tests/fixtures/SistemaHome.h"
#include "tests/fixtures/TempDatabase.h"
#include "tests/sales/SalesFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace SalesFixture;

namespace {

// What the screen looked like while the run was going.
struct TDuranteExecucao {
    // Stays false unless the timer in observar fires, so the checks on the other two fields cannot
    // pass on their defaults alone.
    bool visto = false;
    QString mensagem;
    // Starts true, so the "buttons hidden" check fails if the observer never ran.
    bool botoesVisiveis = true;
};

// Arms a zero-delay timer owned by frm. It fires only when events are processed, which the overlay
// does inside the click's run, so the lambda sees the screen mid-run. durante must outlive that
// run.
void observar(TfrmReprocessaPrLiq& frm, TDuranteExecucao& durante) {
    // Runs in the first pass of pending events the overlay makes.
    QTimer::singleShot(0, &frm, [&frm, &durante] {
        durante.visto = true;
        // If the caption is not found, mensagem stays empty and the message check fails instead of
        // crashing.
        if (auto* legenda = frm.findChild<QLabel*>(QStringLiteral("lbAguarde")))
            durante.mensagem = legenda->text();
        // Read while the run is going: the overlay is expected to hide the button panel until it
        // ends.
        durante.botoesVisiveis = frm.pnBotoes->isVisible();
    });
}

TEST(ReprocessaPrLiqWindow, RunsFromTheToolsMenuWithTheProgressDisplay) {
    SistemaOnDatabase db;
    TSQLConnection& erp = db.erp.connection();
    // One open order with a value discount of 10 over three items of 10 pairs at 10, 300 gross in
    // all.
    Pedido(erp, "1", "VRDESCTO_PV", "10");
    for (const char* item : {"001", "002", "003"})
        Item(erp, "1", item, 10, 10, "SIT_IT", "'N'");
    // Switched on later; made now, before the screen prepares its update.
    InjectWriteFailure(erp, QStringLiteral("ITENSPV"),
                       QStringLiteral("new.ITEM_IT = '002' and ") + WhileParamFalha());
    TScriptedDialogs dialogs(TScriptedDialogs::Mode::Lenient); // the station's warnings on a bare database
    // The process id in the key keeps parallel test processes from competing for the same
    // instance.
    TSingleInstance instance(QStringLiteral("Reprocessar %1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(instance.Acquire());
    const std::unique_ptr<TfrmPrinc> frmPrinc = Startup::OpenWindows(instance);

    auto* entrada = frmPrinc->mmFerramentas->findChild<QAction*>(QStringLiteral("mmReprocessaPrLiq"));
    ASSERT_TRUE(entrada) << "registered at start-up";
    EXPECT_EQ(entrada->text(), QStringLiteral("Reprocessar Preço Líquido"));
    entrada->trigger();
    auto* frm = frmPrinc->findChild<TfrmReprocessaPrLiq*>(QStringLiteral("frmReprocessaPrLiq"));
    ASSERT_TRUE(frm);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Reprocessar Preço Líquido"));
    // A second trigger must reuse the open screen, not create another.
    entrada->trigger();
    EXPECT_EQ(frmPrinc->findChildren<TfrmReprocessaPrLiq*>().size(), 1)
        << "opened again, it comes to the front";

    TDuranteExecucao durante;
    observar(*frm, durante);
    // Boxes already shown at start-up in lenient mode; later counts are compared against this
    // number, not zero.
    const int caixas = dialogs.Shown().size();
    QTest::mouseClick(frm->btReprocessaPrLiq, Qt::LeftButton);
    EXPECT_TRUE(durante.visto);
    EXPECT_EQ(durante.mensagem, QStringLiteral("Reprocessando o Preço Líquido..."));
    EXPECT_FALSE(durante.botoesVisiveis) << "the overlay covers the screen meanwhile";
    EXPECT_EQ(dialogs.Shown().size(), caixas) << "no question, no box";
    // 300 gross less the order's 10 is 290, spread as 96.66 + 96.67 + 96.67; the cent of rounding
    // falls on the later items.
    EXPECT_DOUBLE_EQ(PrecoLiquido(erp, "1", "001"), 96.66);
    EXPECT_DOUBLE_EQ(PrecoLiquido(erp, "1", "003"), 96.67);
    // Counts from the run: three items in one order.
    EXPECT_EQ(frm->lbResultado->text(), QStringLiteral("Preço líquido reprocessado: 3 itens de 1 pedidos."));
    // The overlay is looked for as a TPanelDraw child; none may remain after the run.
    EXPECT_FALSE(frm->findChild<TPanelDraw*>()) << "the overlay is gone";
    EXPECT_TRUE(frm->pnBotoes->isVisible());
    EXPECT_TRUE(frm->btReprocessaPrLiq->isVisible());
    frm->grab().save(QStringLiteral(SALES_SCREENSHOT));

    // A failure in the middle is shown, and the overlay goes all the same.
    erp.ExecuteDirect(QStringLiteral("update ITENSPV set PRECO_IT = 20 where ITEM_IT = '001'"));
    erp.ExecuteDirect(QStringLiteral("insert into PARAM values ('TESTE', 'FALHA', 'S')"));
    QTest::mouseClick(frm->btReprocessaPrLiq, Qt::LeftButton);
    // Exactly one new box, the error.
    ASSERT_EQ(dialogs.Shown().size(), caixas + 1);
    EXPECT_EQ(dialogs.Shown().last().caption, QStringLiteral("Erro"));
    EXPECT_TRUE(dialogs.Shown().last().text.contains(QStringLiteral("falha injetada")))
        << qPrintable(dialogs.Shown().last().text);
    EXPECT_FALSE(frm->findChild<TPanelDraw*>());
    EXPECT_TRUE(frm->pnBotoes->isVisible());
    EXPECT_GT(PrecoLiquido(erp, "1", "001"), 100) << "the item before the failure was written";
    // A failed run leaves the result caption empty.
    EXPECT_TRUE(frm->lbResultado->text().isEmpty());
    // Resets the MDI area held by TfMdiChild before frmPrinc is destroyed at the end of scope.
    TfMdiChild::SetMdiArea(nullptr);
}

} // namespace
