// The order calculator on a real ERP database: the worked examples of the
// order discounts, the rounding rules and what a load leaves behind.

#include "sales/PedVenda.h"

#include "tests/fixtures/TempDatabase.h"
#include "tests/sales/SalesFixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace SalesFixture;

namespace {

// The values one item must have after the load: net, gross, discount, its share of the order's
// value discount and its rebate.
struct TEsperado {
    const char* item;
    double liquido;
    double bruto;
    double desconto;
    double rateado;
    double abatimento;
};

// bruto picks the gross mode passed to Carregar.
struct TCaso {
    const char* nome;
    const char* empresa; // CONFIG's company name
    bool bruto;
    std::function<void(TSQLConnection&)> dados; // order "1"
    std::vector<TEsperado> esperado;
};

// Makes gtest name a failing case by its description instead of dumping its bytes.
void PrintTo(const TCaso& caso, std::ostream* os) {
    *os << caso.nome;
}

// The quoted SQL literal 'S', for the value lists of Pedido.
const QString kSim = QStringLiteral("'S'");

class OrderTotals : public ::testing::TestWithParam<TCaso> {};

TEST_P(OrderTotals, ComputesEveryItem) {
    const TCaso& caso = GetParam();
    ErpDatabase erp;
    TSQLConnection& db = erp.connection();
    // The company name is set before TPedVenda is made, since the last fixture test shows it is
    // read only when the object is created.
    db.ExecuteDirect(
        QStringLiteral("update CONFIG set NOME_EMPRESA = '%1'").arg(QLatin1String(caso.empresa)));
    caso.dados(db);
    TPedVenda pedVenda(&db);
    pedVenda.Carregar(QStringLiteral("1"), caso.bruto);
    // The count is asserted first, so the loop never indexes past the items.
    ASSERT_EQ(pedVenda.Itens().size(), int(caso.esperado.size()));
    for (size_t i = 0; i < caso.esperado.size(); ++i) {
        const TEsperado& e = caso.esperado[i];
        const TItemPedido& item = pedVenda.Itens()[int(i)];
        SCOPED_TRACE(e.item);
        EXPECT_EQ(item.Item, QLatin1String(e.item)) << "in the order the statement gives them";
        EXPECT_NEAR(item.TotalLiquido, e.liquido, 1e-9);
        EXPECT_NEAR(item.TotalBruto, e.bruto, 1e-9);
        EXPECT_NEAR(item.TotalDesconto, e.desconto, 1e-9);
        EXPECT_NEAR(item.VrDescontoRateado, e.rateado, 1e-9);
        EXPECT_NEAR(item.VrAbatimento, e.abatimento, 1e-9);
        EXPECT_TRUE(item.Carregado);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, OrderTotals,
    ::testing::Values(
        TCaso{"order and table percentages combine to 14.5",
              "EMPRESA DE TESTE",
              false,
              [](TSQLConnection& db) {
                  // 10 and 5 combine as 10 + 90 × 5 / 100 = 14.5; 14.5 % of 50 × 12 = 600 is 87,
                  // which leaves 513.
                  Pedido(db, "1", "DESCTO_PV, PDESCTO_TAB_PV, DESCTO_APROVADO_PV", "10, 5, " + kSim);
                  Item(db, "1", "001", 50, 12, "SIT_IT", "'N'");
              },
              {{"001", 513.00, 600.00, 87.00, 0, 0}}},
        TCaso{"value discount shared, the remainder on the first item",
              "EMPRESA DE TESTE",
              false,
              [](TSQLConnection& db) {
                  // 10 over three items of 100 is 3.33 each; the left-over 0.01 lands on item 001,
                  // which ends at 3.34 and 96.66.
                  Pedido(db, "1", "VRDESCTO_PV", "10");
                  for (const char* item : {"001", "002", "003"})
                      Item(db, "1", item, 10, 10, "SIT_IT", "'N'");
              },
              {{"001", 96.66, 100, 3.34, 3.33, 0},
               {"002", 96.67, 100, 3.33, 3.33, 0},
               {"003", 96.67, 100, 3.33, 3.33, 0}}},
        TCaso{"item percentage rounded per unit",
              "EMPRESA DE TESTE",
              false,
              [](TSQLConnection& db) { Item(db, "1", "001", 33.33, 3, "PDESCTO_IT", "10"); },
              {{"001", 90.00, 99.99, 9.99, 0, 0}}},
        TCaso{"item percentage unrounded when the switch is N",
              "EMPRESA DE TESTE",
              false,
              [](TSQLConnection& db) {
                  // 10 % of 33.33 is 3.333 per unit: rounded to 3.33 it makes 9.99 for 3 units and
                  // a net of 90.00; with the switch at 'N' it stays 9.999 and 89.991.
                  db.ExecuteDirect(
                      "insert into PARAM values ('ITENSPV', 'ARREDONDAR_CALC_PERC_DESCTO', 'N')");
                  Item(db, "1", "001", 33.33, 3, "PDESCTO_IT", "10");
              },
              {{"001", 89.991, 99.99, 9.999, 0, 0}}},
        TCaso{"the switch is off only for exactly N",
              "EMPRESA DE TESTE",
              false,
              [](TSQLConnection& db) {
                  // A lowercase 'n' still rounds: only an exact 'N' turns the switch off.
                  db.ExecuteDirect(
                      "insert into PARAM values ('ITENSPV', 'ARREDONDAR_CALC_PERC_DESCTO', 'n')");
                  Item(db, "1", "001", 33.33, 3, "PDESCTO_IT", "10");
              },
              {{"001", 90.00, 99.99, 9.99, 0, 0}}},
        TCaso{"discounts not approved: the whole value discount on the first item",
              "EMPRESA DE TESTE",
              false,
              [](TSQLConnection& db) {
                  // With 'N' in DESCTO_APROVADO_PV the 10 and 5 percentages are dropped, and the
                  // whole value discount of 10 falls on item 001: 600 − 10 = 590, while 002 stays
                  // at 600.
                  Pedido(db, "1", "DESCTO_PV, PDESCTO_TAB_PV, VRDESCTO_PV, DESCTO_APROVADO_PV",
                         "10, 5, 10, 'N'");
                  Item(db, "1", "001", 50, 12);
                  Item(db, "1", "002", 50, 12);
              },
              {{"001", 590, 600, 10, 0, 0}, {"002", 600, 600, 0, 0, 0}}},
        TCaso{"discounts not approved still apply in the gross mode",
              "EMPRESA DE TESTE",
              true,
              [](TSQLConnection& db) {
                  Pedido(db, "1", "DESCTO_PV, PDESCTO_TAB_PV, DESCTO_APROVADO_PV", "10, 5, 'N'");
                  // The gross mode applies the percentages even without approval, on the gross
                  // price: 50 × 12 = 600, less 14.5 % (87), is 513; the price of 40 does not
                  // enter.
                  Item(db, "1", "001", 40, 12, {}, {}, 50);
              },
              {{"001", 513.00, 600.00, 87.00, 0, 0}}},
        TCaso{"the company TORVE takes the order discounts in sequence",
              "TORVE",
              false,
              [](TSQLConnection& db) {
                  // 495.90 is the value discount first and then each percentage in turn: (600 −
                  // 20) × 0.90 × 0.95 = 495.90, so the discount is 104.10.
                  Pedido(db, "1", "DESCTO_PV, PDESCTO_TAB_PV, VRDESCTO_PV, DESCTO_APROVADO_PV",
                         "10, 5, 20, " + kSim);
                  Item(db, "1", "001", 50, 12);
              },
              {{"001", 495.90, 600.00, 104.10, 0, 0}}},
        TCaso{"the company key is compared exactly",
              "torve",
              false,
              [](TSQLConnection& db) {
                  // Lowercase "torve" takes the ordinary way: 14.5 % of 600 is 87, plus the 20
                  // shared out, gives 107 and a net of 493.
                  Pedido(db, "1", "DESCTO_PV, PDESCTO_TAB_PV, VRDESCTO_PV", "10, 5, 20");
                  Item(db, "1", "001", 50, 12);
              },
              {{"001", 493.00, 600.00, 107.00, 20, 0}}},
        TCaso{"gross mode: the table's percentage rebate first",
              "EMPRESA DE TESTE",
              true,
              [](TSQLConnection& db) {
                  // The 5 % rebate is taken from the gross value 60 × 10 = 600: 30, which leaves
                  // 570 as both the net and the gross.
                  Pedido(db, "1", "PABAT_TAB_PV", "5");
                  Item(db, "1", "001", 55, 10, {}, {}, 60);
              },
              {{"001", 570, 570, 0, 0, 30}}},
        TCaso{"gross mode: the table's value rebate shared by gross value",
              "EMPRESA DE TESTE",
              true,
              [](TSQLConnection& db) {
                  // The 100 rebate is split by gross value, 600 against 400: 60 and 40, which
                  // leaves 540 and 360.
                  Pedido(db, "1", "VRABAT_TAB_PV", "100");
                  Item(db, "1", "001", 50, 10, {}, {}, 60);
                  Item(db, "1", "002", 30, 10, {}, {}, 40);
              },
              {{"001", 540, 540, 0, 0, 60}, {"002", 360, 360, 0, 0, 40}}},
        TCaso{"value discounts per pair, the promotion's rounded",
              "EMPRESA DE TESTE",
              false,
              [](TSQLConnection& db) {
                  // Per pair 0.5 + 0.25 is 0.75, or 2.25 for 3 pairs; the promotion's 1.3333 × 3 =
                  // 3.9999 rounds to 4.00, so 6.25 in all and a net of 23.75.
                  Item(db, "1", "001", 10, 3, "VRDESCTO_IT, VR_DESCTO_COMIS_IT, VR_DESCTO_PROMOCAO_IT",
                       "0.5, 0.25, 1.3333");
              },
              {{"001", 23.75, 30, 6.25, 0, 0}}},
        TCaso{"promotion discounts left out when the order says N",
              "EMPRESA DE TESTE",
              false,
              [](TSQLConnection& db) {
                  // With 'N' on the order the promotion's discount is dropped and the item stays
                  // at 30.
                  Pedido(db, "1", "APLICAR_VR_DESCTO_PROMOCAO_PV", "'N'");
                  Item(db, "1", "001", 10, 3, "VR_DESCTO_PROMOCAO_IT", "1.3333");
              },
              {{"001", 30, 30, 0, 0, 0}}},
        TCaso{"an order of cancelled items totals all of them",
              "EMPRESA DE TESTE",
              false,
              [](TSQLConnection& db) {
                  // One item is cancelled by SIT_IT and the other by STATUS_IT; with every item
                  // cancelled they are all totalled, and 10 is shared 5 each between the two
                  // values of 100.
                  Pedido(db, "1", "VRDESCTO_PV", "10");
                  Item(db, "1", "001", 10, 10, "SIT_IT", "'C'");
                  Item(db, "1", "002", 10, 10, "SIT_IT, STATUS_IT", "'N', 'C'");
              },
              {{"001", 95, 100, 5, 5, 0}, {"002", 95, 100, 5, 5, 0}}}));

class OrderTotalsTest : public ::testing::Test {
protected:
    // Members start in the order they are declared, so db binds to erp's connection only after erp
    // exists.
    ErpDatabase erp;
    TSQLConnection& db = erp.connection();
};

TEST_F(OrderTotalsTest, VolumesFollowTheGridMultiplierAndThePackages) {
    // Volumes are the grid multiplier times the packages: 2 × 3 = 6 for 001; with 0 packages the
    // multiplier alone counts (002 gives 1, 007 gives 3); a multiplier of 0 gives 0, and cancelled
    // items (004 and 005) give 0.
    Item(db, "1", "001", 10, 1, "MULTGRADE_IT", "2", 0, 3);
    Item(db, "1", "002", 10, 1, "MULTGRADE_IT", "1", 0, 0);
    Item(db, "1", "003", 10, 1, "MULTGRADE_IT", "0", 0, 3);
    Item(db, "1", "004", 10, 1, "MULTGRADE_IT, SIT_IT", "2, 'C'", 0, 3);
    Item(db, "1", "005", 10, 1, "MULTGRADE_IT, STATUS_IT", "1, 'C'", 0, 0);
    Item(db, "1", "006", 10, 1, "MULTGRADE_IT", "1", 0, 4);
    Item(db, "1", "007", 10, 1, "MULTGRADE_IT", "3", 0, 0);
    TPedVenda pedVenda(&db);
    pedVenda.Carregar(QStringLiteral("1"), false);
    QStringList volumes;
    for (const TItemPedido& item : pedVenda.Itens())
        volumes << QStringLiteral("%1=%2").arg(item.Item).arg(item.Volumes);
    EXPECT_EQ(volumes.join(' '), QStringLiteral("001=6 002=1 003=0 004=0 005=0 006=4 007=3"));
}

TEST_F(OrderTotalsTest, ALoadReplacesTheLastAndAnUnknownItemIsNothing) {
    // Order 1 has an approved 10 % and one item at 50 for 12 pairs with a gross price of 55; order
    // 2 has an item but no PEDVENDA row.
    Pedido(db, "1", "DESCTO_PV, DESCTO_APROVADO_PV", "10, 'S'");
    Item(db, "1", "001", 50, 12, "SIT_IT, STATUS_IT, NF_IT", "'F', '', '123'", 55);
    Item(db, "2", "007", 20, 5);
    TPedVenda pedVenda(&db);
    EXPECT_EQ(pedVenda.NomeEmpresa(), QStringLiteral("EMPRESA DE TESTE"));
    pedVenda.Carregar(QStringLiteral("1"), false);
    const TItemPedido* item = pedVenda.ObterItem(QStringLiteral("001"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Preco, 50);
    EXPECT_EQ(item->QtdePares, 12);
    EXPECT_EQ(item->Situacao, QStringLiteral("F"));
    EXPECT_EQ(item->NotaFiscal, QStringLiteral("123"));
    EXPECT_EQ(pedVenda.Valores().Desconto, 10);
    EXPECT_EQ(pedVenda.Valores().TotalPedido, 600);
    // 660 is the gross price 55 × 12, while 600 is 50 × 12.
    EXPECT_EQ(pedVenda.Valores().TotalPedidoBruto, 660);
    EXPECT_FALSE(pedVenda.ObterItem(QStringLiteral("002"))) << "an item the order does not have";

    // Each load replaces the last one; in the gross mode the item's price is its gross price.
    pedVenda.Carregar(QStringLiteral("1"), true);
    ASSERT_TRUE(pedVenda.ObterItem(QStringLiteral("001")));
    EXPECT_EQ(pedVenda.ObterItem(QStringLiteral("001"))->Preco, 55) << "the gross price in the gross mode";

    pedVenda.Carregar(QStringLiteral("2"), false);
    EXPECT_FALSE(pedVenda.ObterItem(QStringLiteral("001"))) << "the earlier order's items are gone";
    EXPECT_EQ(pedVenda.Valores().Desconto, 0) << "an order without its PEDVENDA row reads as zeros";
    // 20 × 5 = 100.
    EXPECT_EQ(pedVenda.Valores().TotalPedido, 100) << "taken from its items";
    ASSERT_TRUE(pedVenda.ObterItem(QStringLiteral("007")));
    EXPECT_EQ(pedVenda.ObterItem(QStringLiteral("007"))->TotalLiquido, 100);

    // An order with no rows at all gives no items and zero totals, and does not raise.
    pedVenda.Carregar(QStringLiteral("99"), false);
    EXPECT_TRUE(pedVenda.Itens().isEmpty());
    EXPECT_EQ(pedVenda.Valores().TotalPedido, 0);
    EXPECT_EQ(pedVenda.Valores().VrDesconto, 0);
}

TEST_F(OrderTotalsTest, TheRoundingSwitchIsReadAtEveryLoadAndTheCompanyOnlyAtCreation) {
    Item(db, "1", "001", 33.33, 3, "PDESCTO_IT", "10");
    TPedVenda pedVenda(&db);
    pedVenda.Carregar(QStringLiteral("1"), false);
    EXPECT_NEAR(pedVenda.Itens()[0].TotalLiquido, 90.00, 1e-9);
    // Both changes come between two loads of the same object: the switch is taken up again, which
    // gives 89.991, while the company name stays the one read at creation.
    db.ExecuteDirect(
        QStringLiteral("insert into PARAM values ('ITENSPV', 'ARREDONDAR_CALC_PERC_DESCTO', 'N')"));
    db.ExecuteDirect(QStringLiteral("update CONFIG set NOME_EMPRESA = 'TORVE'"));
    pedVenda.Carregar(QStringLiteral("1"), false);
    EXPECT_FALSE(pedVenda.ArredondarPercentual());
    EXPECT_NEAR(pedVenda.Itens()[0].TotalLiquido, 89.991, 1e-9);
    EXPECT_EQ(pedVenda.NomeEmpresa(), QStringLiteral("EMPRESA DE TESTE"));
}

// The long number is tried after a good load, so the call raises on an object that already holds
// items.
TEST_F(OrderTotalsTest, AnOrderNumberTooLongForTheColumnIsAnErrorNotGarbage) {
    TPedVenda pedVenda(&db);
    Item(db, "1", "001", 10, 1);
    pedVenda.Carregar(QStringLiteral("1"), false);
    EXPECT_ANY_THROW(pedVenda.Carregar(QStringLiteral("123456789012345"), false));
}

// 2.675 and 1.005 are held as doubles just below the half, yet both must round up; 2.344999 must
// not round up merely for being close.
TEST(OrderTotalsRounding, TwoDecimalsHalvesAwayFromZero) {
    const std::pair<double, double> casos[] = {{2.345, 2.35}, {-2.345, -2.35},  {2.675, 2.68},
                                               {1.005, 1.01}, {2.344999, 2.34}, {-0.005, -0.01},
                                               {0, 0}};
    for (const auto& [valor, esperado] : casos)
        EXPECT_DOUBLE_EQ(Arredondar2(valor), esperado) << valor;
}

// The second percentage applies to what the first leaves, in whole hundredths: 10 + 90 × 5 / 100 =
// 14.5.
TEST(OrderTotalsRounding, CombinedPercentageInWholeHundredths) {
    EXPECT_DOUBLE_EQ(PercentualCombinado(10, 5), 14.5);
    EXPECT_DOUBLE_EQ(PercentualCombinado(0, 5), 5);
    EXPECT_DOUBLE_EQ(PercentualCombinado(10, 0), 10);
    EXPECT_DOUBLE_EQ(PercentualCombinado(12.5, 3.333), 12.5 + 292 / 100.0) << "87.5 x 3.333 = 291.6375";
    EXPECT_DOUBLE_EQ(PercentualCombinado(99.5, 1), 99.5 + 1 / 100.0) << "0.5 rounds away from zero";
}

TEST(OrderTotalsRounding, TheStoredNetPriceKeepsFourDecimalsHalvesToEven) {
    const std::pair<double, double> casos[] = {{89.99991, 89.9999}, {1.23445, 1.2344},   {1.23455, 1.2346},
                                               {0.00005, 0},        {-0.00015, -0.0002}, {513, 513}};
    for (const auto& [valor, esperado] : casos)
        EXPECT_DOUBLE_EQ(ArredondarPrecoLiquido(valor), esperado) << valor;
}

} // namespace
