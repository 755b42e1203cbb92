// sorvane-tool order-totals as a process on a test installation.

#include "tests/fixtures/ProgramRun.h"
#include "tests/fixtures/SistemaHome.h"
#include "tests/sales/SalesFixture.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace SalesFixture;

namespace {

// SORVANE_HOME is the test installation's (SistemaHome sets it).
TProgramRun orderTotals(const QStringList& arguments) {
    // The test's arguments follow the order-totals command on the tool's command line.
    return RunProgram(QStringLiteral(SORVANE_TOOL_PATH), {},
                      QStringList{QStringLiteral("order-totals")} + arguments);
}

// Keys are joined in a fixed order and only when present, so item lines and the totals line each
// compare as one string; numbers pass through QVariant, so 100.0 prints as "100".
QString linha(const QJsonObject& o) {
    QStringList campos;
    for (const char* key : {"item", "pedido", "itens", "liquido", "bruto", "desconto", "volumes"})
        if (o.contains(QLatin1String(key)))
            campos << QStringLiteral("%1=%2").arg(QLatin1String(key),
                                                  o[QLatin1String(key)].toVariant().toString());
    return campos.join(' ');
}

class OrderTotalsTool : public ::testing::Test {
protected:
    // Order 1 has a 10 value discount and a 5 % rebate; each of its three items has 10 pairs at
    // 10, a gross price of 12, grid multiplier 1 and 2 packages, which gives 2 volumes each.
    OrderTotalsTool() {
        TSQLConnection& erp = db.erp.connection();
        Pedido(erp, "1", "VRDESCTO_PV, PABAT_TAB_PV", "10, 5");
        for (const char* item : {"001", "002", "003"})
            Item(erp, "1", item, 10, 10, "SIT_IT, MULTGRADE_IT", "'N', 1", 12, 2);
        erp.Close(); // the tool opens the database on its own
    }
    SistemaOnDatabase db;
};

TEST_F(OrderTotalsTool, PrintsEveryItemAndTheOrdersTotals) {
    const TProgramRun net = orderTotals({QStringLiteral("1")});
    ASSERT_EQ(net.exitCode, 0) << net.errors.toStdString();
    // One line per item, then the order's totals line.
    ASSERT_EQ(net.lines.size(), 4);
    // In the net mode the 10 discount is shared 3.33 per item, and the left-over 0.01 goes to the
    // first item: 3.34, so 100 − 3.34 = 96.66.
    EXPECT_EQ(linha(net.lines[0]),
              QStringLiteral("item=001 liquido=96.66 bruto=100 desconto=3.34 volumes=2"));
    EXPECT_EQ(linha(net.lines[2]),
              QStringLiteral("item=003 liquido=96.67 bruto=100 desconto=3.33 volumes=2"));
    EXPECT_EQ(linha(net.lines[3]),
              QStringLiteral("pedido=1 itens=3 liquido=290 bruto=300 desconto=10 volumes=6"));

    const TProgramRun gross = orderTotals({QStringLiteral("1"), QStringLiteral("--bruto")});
    ASSERT_EQ(gross.exitCode, 0) << gross.errors.toStdString();
    ASSERT_EQ(gross.lines.size(), 4);
    // 120 less the 5 % rebate is 114; the value discount's share is by the net total.
    EXPECT_EQ(linha(gross.lines[1]),
              QStringLiteral("item=002 liquido=110.2 bruto=114 desconto=3.8 volumes=2"));

    // An order with no rows still succeeds, printing only a totals line of zeros.
    const TProgramRun none = orderTotals({QStringLiteral("77")});
    ASSERT_EQ(none.exitCode, 0) << none.errors.toStdString();
    ASSERT_EQ(none.lines.size(), 1);
    EXPECT_EQ(linha(none.lines[0]),
              QStringLiteral("pedido=77 itens=0 liquido=0 bruto=0 desconto=0 volumes=0"));
}

TEST_F(OrderTotalsTool, ReprocessesTheOpenItems) {
    // Without an order number, --reprocess goes over the open orders and prints only counts.
    const TProgramRun run = orderTotals({QStringLiteral("--reprocess")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 1);
    EXPECT_EQ(run.lines[0], (QJsonObject{{"orders", 1}, {"items", 3}}));
    // The net value is then read back from the database for item 002, as the tool stored it.
    EXPECT_DOUBLE_EQ(PrecoLiquido(db.erp.connection(), "1", "002"), 96.67);
}

TEST_F(OrderTotalsTool, AWrongCommandLineIsAUsageError) {
    // No order number, two of them, a number together with --reprocess, and an unknown flag are
    // all usage errors: exit code 2 and nothing printed.
    for (const QStringList& arguments : {QStringList{}, QStringList{"1", "2"},
                                         QStringList{"1", "--reprocess"}, QStringList{"1", "--liquido"}}) {
        const TProgramRun run = orderTotals(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.lines.isEmpty());
    }
    // An order number too long for its column is an error, exit code 1, with a text on the error
    // stream, and not a usage error.
    const TProgramRun longo = orderTotals({QStringLiteral("123456789012")});
    EXPECT_EQ(longo.exitCode, 1) << "an order number too long for the column is an error";
    EXPECT_FALSE(longo.errors.isEmpty());
}

} // namespace
