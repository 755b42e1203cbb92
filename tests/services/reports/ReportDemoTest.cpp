// The demo installation's report for the station: the caption menu's
// manager lists it and renders today's boxes of this conveyor.

#include "app/DemoInstallation.h"
#include "core/Clock.h"
#include "core/Sistema.h"
#include "db/Statements.h"
#include "services/reports/FPreviewRelatorio.h"
#include "tests/fixtures/SistemaHome.h"
#include "tests/services/reports/ScriptedReportUi.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportDemo, StationManagerListsAndRendersTodaysBoxes) {
    SistemaHome home;
    // The demo installation is created in the home's path before Iniciar starts the system on it.
    // The statements below need the open main connection.
    DemoInstallation(home.path()).Create();
    TSistema& s = GetSistema();
    s.Iniciar();
    // Three boxes of an order read today: two on this conveyor, one on another.
    const QString hoje = Clock::Now().date().toString(Qt::ISODate);
    // Box 4120103 goes to conveyor 02, the other two to 01. All three get today's date at 08:15,
    // the time the report then prints beside each box.
    TOneShotQuery(&s.MainConnection(),
                  QStringLiteral("update CODCXCOLET set DTATUALIZ_CX = cast('%1 08:15' as timestamp), "
                                 "ESTEIRA_CX = case when CODIGO_CX = 4120103 then '02' else '01' end "
                                 "where CODIGO_CX in (4120101, 4120102, 4120103)")
                      .arg(hoje))
        .ExecSQL();

    // The layout's code is looked up by its form key, so the scripted choice and the expected list
    // entry use whatever code the demo gave it.
    TOneShotQuery leiaute(
        &s.MainConnection(),
        QStringLiteral("select CODIGO_RP from REPORTS where FORMULARIO_RP = 'frmAtuEtiqCxCol'"));
    leiaute.Open();
    const int codigo = leiaute.Fields(0).AsInteger();
    // The expected row count is taken live, for conveyor 01 and today's date. It must include at
    // least the two boxes set above.
    TOneShotQuery lidas(&s.MainConnection(),
                        QStringLiteral("select count(*) from CODCXCOLET where ESTEIRA_CX = '01' and "
                                       "cast(DTATUALIZ_CX as date) = current_date"));
    lidas.Open();
    const int linhas = lidas.Fields(0).AsInteger();
    EXPECT_GE(linhas, 2);

    TfrmGerenciadorRelatorios gerenciador(nullptr, QStringLiteral("frmAtuEtiqCxCol"));
    TUiRoteiro ui;
    ui.escolhas = {codigo};
    QStringList textos;
    // Runs during Executar, once the chosen layout is rendered. It checks the row count, collects
    // every text item and saves the first page as an image.
    ui.aoVisualizar = [&](TdmFastReport&, TRelatorioGerado& r) {
        EXPECT_EQ(r.Linhas(), linhas);
        for (const TTextoRelatorio& t : r.Textos())
            textos << t.texto;
        r.Pagina(0).save(QStringLiteral(REPORTS_SCREENSHOT_DIR "/relatorio-caixas-do-dia.png"));
    };
    gerenciador.Executar(ui);

    ASSERT_FALSE(ui.listasVistas.isEmpty());
    EXPECT_EQ(ui.listasVistas[0],
              QStringList{QStringLiteral("%1 Caixas lidas hoje por pedido 1").arg(codigo)});
    EXPECT_TRUE(textos.contains(QStringLiteral("CALÇADOS PASSO FIRME LTDA")))
        << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Caixas lidas hoje")));
    // From the order number on, the texts run box by box as read time, box and pairs. They end
    // with the order's pair total, 12 + 12 = 24.
    const int pedido = textos.indexOf(QStringLiteral("041201"));
    ASSERT_GE(pedido, 0) << textos.join('|').toStdString();
    const QString depois = textos.mid(pedido).join('|');
    EXPECT_TRUE(depois.startsWith(
        QStringLiteral("041201|08:15|4120101|12|08:15|4120102|12|Total do pedido (pares)|24|")))
        << depois.toStdString();
    EXPECT_FALSE(textos.contains(QStringLiteral("4120103"))) << "read on another conveyor";
}

} // namespace
