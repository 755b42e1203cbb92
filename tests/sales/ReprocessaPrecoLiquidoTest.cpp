// Reprocessing the stored net prices of every open order item.

#include "sales/ReprocessaPrecoLiquido.h"

#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/TempDatabase.h"
#include "tests/sales/SalesFixture.h"

#include <gtest/gtest.h>

using namespace SalesFixture;

namespace {

// Counts what the run reports: the items its statement selects and the steps.
class TContagem : public TAcompanhamentoReprocesso {
public:
    // Called once per run with the open selection, so linhas is the count of items the statement
    // picked.
    void Iniciar(TSQLQuery& itens) override {
        ++inicios;
        linhas = itens.RecordCount();
    }
    // One call per item written; a count short of linhas means the run stopped early.
    void Passo() override { ++passos; }
    int inicios = 0;
    int linhas = 0;
    int passos = 0;
};

class ReprocessTest : public ::testing::Test {
protected:
    ReprocessTest() {
        // Order 1 carries 10 % and 5 %, approved: 600 × 0.9 × 0.95 leaves 85.5 %, the 14.5 % of
        // the item 002 note.
        Pedido(db, "1", "DESCTO_PV, PDESCTO_TAB_PV, DESCTO_APROVADO_PV", "10, 5, 'S'");
        Item(db, "1", "001", 50, 12, "SIT_IT", "'N'");
        // Item 002: 3 pairs at 33.3333 with its own 10 %.
        Item(db, "1", "002", 33.3333, 3, "SIT_IT, STATUS_IT, PDESCTO_IT", "'P', '', 10");
        Item(db, "1", "003", 50, 12, "SIT_IT", "'F'");                 // invoiced: not open
        Item(db, "1", "004", 50, 12, "SIT_IT, STATUS_IT", "'N', 'C'"); // cancelled
        Pedido(db, "2", "VRDESCTO_PV", "10");
        for (const char* item : {"001", "002", "003"})
            Item(db, "2", item, 10, 10, "SIT_IT", "'L'");
        // Order 3's only item is not open, so order 3 counts for nothing.
        Item(db, "3", "001", 10, 1, "SIT_IT", "'E'"); // in stock: not open
        db.ExecuteDirect(
            QStringLiteral("insert into PARAM values ('ITENSPV', 'ARREDONDAR_CALC_PERC_DESCTO', 'N')"));
    }

    ErpDatabase erp;
    TSQLConnection& db = erp.connection();
};

TEST_F(ReprocessTest, StoresTheNetValueOfEveryOpenItemInFourDecimals) {
    TContagem contagem;
    const TReprocessamento feito = ReprocessarPrecoLiquido(db, &contagem);
    // Orders 1 (items 001 and 002) and 2 (three items): 2 orders and 5 items. 1/003, 1/004 and
    // 3/001 are left out.
    EXPECT_EQ(feito.pedidos, 2);
    EXPECT_EQ(feito.itens, 5);
    EXPECT_EQ(contagem.inicios, 1);
    EXPECT_EQ(contagem.linhas, 5);
    EXPECT_EQ(contagem.passos, 5);

    // 50 × 12 = 600, less 10 % is 540, less 5 % is 513.
    EXPECT_DOUBLE_EQ(PrecoLiquido(db, "1", "001"), 513.00);
    // 3 x 33.3333 less 10 % unrounded is 89.99991; the order's 14.5 % on
    // top works on the unit price rounded to the cent (30.00): 90 x 0.145.
    EXPECT_DOUBLE_EQ(PrecoLiquido(db, "1", "002"), 76.9499);
    EXPECT_EQ(PrecoLiquido(db, "1", "003"), -1) << "not open: untouched";
    EXPECT_EQ(PrecoLiquido(db, "1", "004"), -1) << "cancelled: untouched";
    EXPECT_DOUBLE_EQ(PrecoLiquido(db, "2", "001"), 96.66);
    EXPECT_DOUBLE_EQ(PrecoLiquido(db, "2", "002"), 96.67);
    EXPECT_DOUBLE_EQ(PrecoLiquido(db, "2", "003"), 96.67);
    EXPECT_EQ(PrecoLiquido(db, "3", "001"), -1);

    // Called without an observer; the run must work the same and give the same values.
    const TReprocessamento outra = ReprocessarPrecoLiquido(db);
    EXPECT_EQ(outra.itens, 5) << "a second run without anyone following it";
    EXPECT_DOUBLE_EQ(PrecoLiquido(db, "2", "001"), 96.66);
}

TEST_F(ReprocessTest, AnErrorEndsTheRunAndKeepsWhatWasWrittenBefore) {
    InjectWriteFailure(db, QStringLiteral("ITENSPV"),
                       QStringLiteral("new.PEDIDO_IT = '2' and new.ITEM_IT = '002'"));
    TContagem contagem;
    EXPECT_THROW(ReprocessarPrecoLiquido(db, &contagem), EDatabaseError);
    // Three steps: 1/001, 1/002 and 2/001 were written; 2/002 threw before it counted.
    EXPECT_EQ(contagem.passos, 3);
    EXPECT_DOUBLE_EQ(PrecoLiquido(db, "1", "001"), 513.00);
    EXPECT_DOUBLE_EQ(PrecoLiquido(db, "2", "001"), 96.66) << "committed as it ran";
    EXPECT_EQ(PrecoLiquido(db, "2", "002"), -1);
    EXPECT_EQ(PrecoLiquido(db, "2", "003"), -1) << "the run ended at the error";
}

} // namespace
