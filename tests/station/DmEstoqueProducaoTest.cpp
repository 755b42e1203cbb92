/*
 * Checks TdmEstoqueProducao::LancarEntrada, which turns one request into production stock
 * postings: it picks order-item size lines by the request's kind, writes one ENTRADAMP line and
 * one PRODUCAO_ESTOQUE record per line, and finds or creates the PROD_ITEM_ESTOQUE item each line
 * points at. The fixture seeds kData into its own database and hands the module that connection;
 * the helpers build requests per kind and read results back as text rows. The tests cover
 * remaining quantities, branch choice, item lookup and races with another station, duplicates,
 * rounding, the PARAM switches, validation, transactions and changing the connection.
 */
#include "station/DmEstoqueProducao.h"

#include "db/SQLQuery.h"
#include "tests/fixtures/TempDatabase.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Tipo = TTipoLancProducaoEstoque;

// An order item 00000100/001 of product 00012345, standardisation 00001,
// ticket 000010/0001, ordering 10 pairs of size 34, 12 of 35 and 6 of 36;
// the order's branch is 2, the programming's 3. Box 5001 holds 12 pairs of
// 34 and 2 of 35.
const char* const kData[] = {
    "insert into FILIAL (COD_FI, EMISNOTA_FORMA_AGRUP_ITENS_FI) values (1, '')",
    "insert into FILIAL (COD_FI, EMISNOTA_FORMA_AGRUP_ITENS_FI) values (5, 'PRODPADTAMREF')",
    "insert into PRODUTO (COD_PR, DESC_PR) values ('00012345', 'TENIS X')",
    "insert into PRODUTO (COD_PR, DESC_PR, DESCNF_PR) values ('00012346', 'SANDALIA Y', 'SANDALIA Y NF')",
    "insert into PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) values ('00012345', '00001', 'PRETO')",
    "insert into PEDVENDA (NUM_PV, FILIAL_PV) values ('00000100', 2)",
    "insert into PROGRAMACAO (NUM_PO, FILIAL_PO) values ('000010', 3)",
    "insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROD_IT, PADRON_IT, PROG_IT, FICHA_IT, SIT_IT) "
    "values ('00000100', '001', '00012345', '00001', '000010', '0001', 'L')",
    "insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) values ('00000100', '001', '34', 10)",
    "insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) values ('00000100', '001', '35', 12)",
    "insert into ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) values ('00000100', '001', '36', 6)",
    "insert into CODCXCOLET (CODIGO_CX, PEDIDO_CX, ITEMPED_CX, NUMERACAO_CX, QTPARES_CX) "
    "values (5001, '00000100', '001', '34 35 36', '12 02 00')",
};

class DmEstoqueProducaoTest : public ::testing::Test {
protected:
    // Every test starts from a fresh database with the seed rows, and the module already set on
    // its connection.
    DmEstoqueProducaoTest() {
        for (const char* sql : kData)
            exec(QString::fromUtf8(sql));
        // The module posts on whatever connection it was given last; the final test changes it.
        dm.SetConnection(&db.connection());
    }

    // Runs one statement that returns no rows on the test's own connection.
    void exec(const QString& sql) {
        TSQLQuery q(nullptr, &db.connection());
        q.SetSQL(sql);
        q.ExecSQL();
    }
    // Delete then insert, so each key of the PRODUCAO_ESTOQUE group holds a single value.
    void setParam(const QString& key, const QString& value) {
        exec(QStringLiteral("delete from PARAM where GRUPO_PA = 'PRODUCAO_ESTOQUE' and PARAM_PA = '%1'")
                 .arg(key));
        exec(QStringLiteral(
                 "insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values ('PRODUCAO_ESTOQUE', '%1', '%2')")
                 .arg(key, value));
    }
    // A posting made earlier: its entry line and its production stock record.
    void postedBefore(int id, const QString& size, int pairs, const QString& status) {
        // Item number and stock record id are the same value, matching how the module links the
        // two rows; ids of 900 and above are kept out of posted().
        exec(QStringLiteral(
                 "insert into ENTRADAMP (FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ITEM_EMP, "
                 "ORDEM_EMP, TAMANHO_EMP, QTDE_EMP) values (1, -1, 'PRODES', 'ES', %1, 1, '%2', %3)")
                 .arg(id)
                 .arg(size)
                 .arg(pairs));
        // Status "A" counts as posted; the first test shows that "C" does not.
        exec(QStringLiteral(
                 "insert into PRODUCAO_ESTOQUE (ID_ES, PEDIDO_ES, ITEM_PED_ES, STATUS_ES, FILIAL_EMP_ES, "
                 "FORNEC_EMP_ES, DOCTO_EMP_ES, SERIE_EMP_ES, ITEM_EMP_ES, ORDEM_EMP_ES) "
                 "values (%1, '00000100', '001', '%2', 1, -1, 'PRODES', 'ES', %1, 1)")
                 .arg(id)
                 .arg(status));
    }

    // Branch 1, a user and a time, with every other field left at its default.
    static TRegEntradaEstoqueProd request(Tipo kind) {
        TRegEntradaEstoqueProd r;
        r.Filial = 1;
        r.Usuario = QStringLiteral("SORVANE");
        r.DataLanc = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
        r.TipoLancProducaoEstoque = kind;
        return r;
    }
    // 5001 is the box the seed data defines.
    static TRegEntradaEstoqueProd box(qint64 code = 5001) {
        TRegEntradaEstoqueProd r = request(Tipo::tlpCaixaColetiva);
        r.CodigoCxColet = code;
        return r;
    }
    static TRegEntradaEstoqueProd item(Tipo kind = Tipo::tlpPedidoItem) {
        TRegEntradaEstoqueProd r = request(kind);
        r.Pedido = QStringLiteral("00000100");
        r.ItemPed = QStringLiteral("001");
        return r;
    }
    static TRegEntradaEstoqueProd loose(const QString& product, const QString& standard, const QString& size,
                                        double quantity) {
        TRegEntradaEstoqueProd r = request(Tipo::tlpAvulso);
        r.Produto = product;
        r.Padronizacao = standard;
        r.Tamanho = size;
        r.Quantidade = quantity;
        return r;
    }

    // Every row of a select, its columns as texts joined by "|"; NULL as "<null>".
    QStringList rows(const QString& sql, TSQLConnection* connection = nullptr) {
        TSQLQuery q(nullptr, connection ? connection : &db.connection());
        q.SetSQL(sql);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList columns;
            for (int i = 0; i < q.FieldCount(); ++i)
                columns << (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
            out << columns.join(QLatin1Char('|'));
        }
        return out;
    }
    // The posted lines in the order they were written: order/item/size=pairs.
    QStringList posted(TSQLConnection* connection = nullptr) {
        // Each stock record is joined to its entry line on the six-column key, keeping only status
        // A and ids under 900, in ID_ES order, which is the order the module wrote them.
        QStringList lines = rows(
            QStringLiteral(
                "select PE.PEDIDO_ES || '/' || PE.ITEM_PED_ES || '/' || E.TAMANHO_EMP, E.QTDE_EMP "
                "from PRODUCAO_ESTOQUE PE "
                "join ENTRADAMP E on E.FILIAL_EMP = PE.FILIAL_EMP_ES and E.FORNEC_EMP = PE.FORNEC_EMP_ES "
                "and E.DOCTO_EMP = PE.DOCTO_EMP_ES and E.SERIE_EMP = PE.SERIE_EMP_ES "
                "and E.ITEM_EMP = PE.ITEM_EMP_ES and E.ORDEM_EMP = PE.ORDEM_EMP_ES "
                "where PE.STATUS_ES = 'A' and PE.ID_ES < 900 order by PE.ID_ES"),
            connection);
        // Only the column separator is replaced; the SQL joined the order, item and size with "/".
        lines.replaceInStrings(QStringLiteral("|"), QStringLiteral("="));
        return lines;
    }
    int count(const QString& table) {
        // An empty result reads as 0.
        return rows(QStringLiteral("select count(*) from ") + table).value(0).toInt();
    }
    // Only the postings and stock items go; the seeded orders, boxes and products stay.
    void clearPostings() {
        for (const char* table : {"PRODUCAO_ESTOQUE", "ENTRADAMP", "PROD_ITEM_ESTOQUE"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
    }

    ErpDatabase db;
    // Created without a parent and unconnected until the constructor body sets the connection.
    TdmEstoqueProducao dm{nullptr};
};

// Column by column, one row of a select against the expected texts.
void expectRow(const QStringList& actual, const QString& columns, const QStringList& expected) {
    // Exactly one row is expected; each differing column is reported by name.
    ASSERT_EQ(actual.size(), 1);
    const QStringList names = columns.split(QStringLiteral(", "));
    const QStringList values = actual.first().split(QLatin1Char('|'));
    ASSERT_EQ(values.size(), expected.size());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], expected[i]) << names.value(i).toStdString();
}

TEST_F(DmEstoqueProducaoTest, ACollectiveBoxPostsPerSizeWhatTheItemStillLacks) {
    postedBefore(900, QStringLiteral("34"), 4, QStringLiteral("A"));
    postedBefore(901, QStringLiteral("35"), 5, QStringLiteral("C")); // cancelled: not counted
    TRegEntradaEstoqueProd r = box();
    // Each of these fields is set to show what a collective box keeps or clears.
    r.CodigoCxUnit = 77; // not used by a collective box: cleared
    r.Programacao = QStringLiteral("999999");
    r.RegSpedK280 = QStringLiteral("K1");
    r.RegSpedK280MesAno = QStringLiteral("03/2024");
    dm.LancarEntrada(r);
    // 12 pairs of 34 offered, 10 ordered, 4 posted: 6; the 00 of size 36 posts nothing.
    EXPECT_EQ(posted(), (QStringList{"00000100/001/34=6", "00000100/001/35=2"}));

    // The first record written in this posting; its id is also the entry line's item number.
    const QString id =
        rows(QStringLiteral("select min(ID_ES) from PRODUCAO_ESTOQUE where ID_ES < 900")).value(0);
    const QString itemId = rows(QStringLiteral("select ID_PI from PROD_ITEM_ESTOQUE where CODIGO_PI = "
                                               "'00012345.00001.34'"))
                               .value(0);
    const QString entryColumns = QStringLiteral(
        "FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ORDEM_EMP, DATA_EMP, TIPO_EMP, PROD_EMP, PADRON_EMP, "
        "MPRIMA_EMP, COR_EMP, USUARIO_EMP, PROG_EMP, FICHA_EMP, PRECO_EMP, PRREAL_EMP, PRMEDIO_EMP, "
        "DESCTO_EMP, "
        "DESPES_EMP, ATUEST_EMP, COMGRADE_EMP, CST_EMP, IPI_EMP, VRIPI_EMP, ICMS_EMP, VRICM_EMP, "
        "BASEICM_EMP, "
        "OUTROSICM_EMP, ISENTOSICM_EMP, BASEIPI_EMP, OUTROSIPI_EMP, ISENTOSIPI_EMP, GRADE_EMP, "
        "MOV_FISICA_EMP, "
        "ID_ESTOQUE_MOV_INT_EMP, ID_PROD_ITEM_ESTOQUE_EMP, REG_SPED_K280_EMP, REG_SPED_K280_MES_ANO_EMP");
    // The branch is the order's 2 and programming and ticket come from the order item, so the
    // request's "999999" is ignored; the unit box is cleared to 0 and the K280 fields are copied.
    expectRow(rows(QStringLiteral("select %1 from ENTRADAMP where ITEM_EMP = %2").arg(entryColumns, id)),
              entryColumns,
              {"2", "-1",      "PRODES", "ES",   "1", "05/03/2024", "EP", "00012345", "00001", "0",
               "",  "SORVANE", "000010", "0001", "0", "0",          "0",  "0",        "0",     "N",
               "N", "",        "0",      "0",    "0", "0",          "0",  "0",        "0",     "0",
               "0", "0",       "",       "S",    "0", itemId,       "K1", "03/2024"});
    const QString stockColumns = QStringLiteral(
        "DATA_ES, USUARIO_ES, PEDIDO_ES, ITEM_PED_ES, CODIGO_CXCOLET_ES, CODIGO_CXUNIT_ES, PROG_ES, "
        "FICHA_ES, "
        "SUBFICHA_ES, STATUS_ES, FILIAL_EMP_ES, FORNEC_EMP_ES, DOCTO_EMP_ES, SERIE_EMP_ES, ITEM_EMP_ES, "
        "ORDEM_EMP_ES, ID_ESTOQUE_MOV_INT_ES");
    // Unlike the entry line, the stock record leaves programming, ticket and sub-ticket empty for
    // a box.
    expectRow(rows(QStringLiteral("select %1 from PRODUCAO_ESTOQUE where ID_ES = %2").arg(stockColumns, id)),
              stockColumns,
              {"05/03/2024", "SORVANE", "00000100", "001", "5001", "0", "", "", "", "A", "2", "-1", "PRODES",
               "ES", id, "1", "0"});
    const QString itemColumns = QStringLiteral(
        "CODIGO_PI, DESCRICAO_PI, PROD_PI, PADRON_PI, TAMANHO_PI, STATUS_PI, USUARIO_INCLUSAO_PI, "
        "DATA_INCLUSAO_PI is not null");
    // The code joins product, standardisation and size with dots; the description is product,
    // standardisation and size, and the item is made by "AUTOMATICO".
    expectRow(
        rows(QStringLiteral("select %1 from PROD_ITEM_ESTOQUE where ID_PI = %2").arg(itemColumns, itemId)),
        itemColumns,
        {"00012345.00001.34", "TENIS X PRETO 34", "00012345", "00001", "34", "A", "AUTOMATICO", "True"});
}

TEST_F(DmEstoqueProducaoTest, AnOrderItemPostedTwiceWritesNothingTheSecondTime) {
    dm.LancarEntrada(item());
    const QStringList first{"00000100/001/34=10", "00000100/001/35=12", "00000100/001/36=6"};
    EXPECT_EQ(posted(), first);

    QStringList heard;
    // Every statement that is not a select is recorded, and so is each commit or rollback.
    db.connection().SetTraceHook([&heard](const TTraceEvent& e) {
        if (e.kind != TTraceEvent::Statement ||
            !e.sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            heard << (e.kind == TTraceEvent::Statement ? e.sql.left(30)
                                                       : QStringLiteral("commit or rollback"));
    });
    // Nothing is lacking any more, so the second posting neither writes nor opens a transaction.
    dm.LancarEntrada(item());
    db.connection().SetTraceHook({});
    EXPECT_EQ(heard, QStringList{}) << "no write, no transaction";
    EXPECT_EQ(posted(), first);
    // The first posting made one stock item per size, three in all.
    EXPECT_EQ(count(QStringLiteral("PROD_ITEM_ESTOQUE")), 3);
}

TEST_F(DmEstoqueProducaoTest, EachKindSelectsItsLinesAndClearsWhatItDoesNotUse) {
    // Item 002 is planned ("P") without a status, 003 is in state "F", and 004 is in "L" but
    // cancelled; only 002 joins 001 in the ticket cases.
    exec(QStringLiteral(
        "insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROD_IT, PADRON_IT, PROG_IT, FICHA_IT, SIT_IT) "
        "values ('00000100', '002', '00012345', '00001', '000010', '0001', 'P')"));
    exec(QStringLiteral("insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROD_IT, PROG_IT, FICHA_IT, SIT_IT) "
                        "values ('00000100', '003', '00012345', '000010', '0001', 'F')"));
    exec(QStringLiteral(
        "insert into ITENSPV (PEDIDO_IT, ITEM_IT, PROD_IT, PROG_IT, FICHA_IT, SIT_IT, STATUS_IT) "
        "values ('00000100', '004', '00012345', '000010', '0001', 'L', 'C')"));
    // The sub-ticket 0002 holds 20 pairs of 34 and 2 of 36, and unit box 7001 is item 001's size
    // 35.
    for (const char* sql : {"insert into ITENSPVGRADE values ('00000100', '002', '34', 3)",
                            "insert into ITENSPVGRADE values ('00000100', '003', '34', 5)",
                            "insert into ITENSPVGRADE values ('00000100', '004', '34', 5)",
                            "insert into SUBPROD (PROG_PR, FICHA_PR, SUBFICHA_PR, TAMA_PR, QTDE_PR) "
                            "values ('000010', '0001', '0002', '34', 20)",
                            "insert into SUBPROD (PROG_PR, FICHA_PR, SUBFICHA_PR, TAMA_PR, QTDE_PR) "
                            "values ('000010', '0001', '0002', '36', 2)",
                            "insert into CODCXUNIT (CODIGO_CX, PEDIDO_CX, ITEM_CX, TAM_CX) "
                            "values (7001, '00000100', '001', '35')"})
        exec(QString::fromUtf8(sql));

    // Every field is filled, so each kind shows which ones it keeps and which it clears.
    const auto ticket = [](Tipo kind) {
        TRegEntradaEstoqueProd r = request(kind);
        r.Programacao = QStringLiteral("000010");
        r.Ficha = QStringLiteral("0001");
        r.Subficha = QStringLiteral("0002");
        r.CodigoCxColet = 5001;
        r.CodigoCxUnit = 7001;
        r.Pedido = QStringLiteral("00000100");
        return r;
    };
    struct Case {
        const char* what;
        TRegEntradaEstoqueProd request;
        QStringList lines;
        QString record; // box codes, programming, ticket, sub-ticket, internal movement
    };
    TRegEntradaEstoqueProd unitBox = request(Tipo::tlpCaixaUnitaria);
    unitBox.CodigoCxUnit = 7001;
    unitBox.CodigoCxColet = 5001;
    unitBox.Programacao = QStringLiteral("000010");
    TRegEntradaEstoqueProd missingUnitBox = unitBox;
    missingUnitBox.CodigoCxUnit = 7999;
    // A set quantity is posted for every size of the item, whatever was ordered.
    TRegEntradaEstoqueProd fixed = item(Tipo::tlpPedidoItemQtde);
    fixed.Quantidade = 20;
    fixed.CodigoCxColet = 5001;
    fixed.Ficha = QStringLiteral("0001");
    // A loose product with an internal movement id; it posts under the empty order 00000000/000.
    TRegEntradaEstoqueProd internal = loose(QStringLiteral("00012345"), {}, QStringLiteral("34"), 4);
    internal.TipoLancProducaoEstoque = Tipo::tlpMovimentoInterno;
    internal.IdMovEstInterno = 55;
    internal.CodigoCxColet = 5001;
    internal.Programacao = QStringLiteral("000010");

    // Sub-ticket example: 20 pairs of 34 give item 001 the 10 it lacks and 002 its 3, and the
    // other 7 are not posted; of 36 both pairs go to 001, which lacks 6.
    const Case cases[] = {
        {"unit box: one pair of its size", unitBox, {"00000100/001/35=1"}, "0|7001||||0"},
        {"unit box not found", missingUnitBox, {}, ""},
        {"collective box not found", box(5999), {}, ""},
        {"ticket: items in P or L without a status, whole remainders",
         ticket(Tipo::tlpProgFicha),
         {"00000100/001/34=10", "00000100/001/35=12", "00000100/001/36=6", "00000100/002/34=3"},
         "0|0|000010|0001||0"},
        {"sub-ticket: its pairs per size, in size order, as far as each line lacks them",
         ticket(Tipo::tlpProgFichaSubficha),
         {"00000100/001/34=10", "00000100/001/36=2", "00000100/002/34=3"},
         "0|0|000010|0001|0002|0"},
        {"order item with a quantity: every size, not limited",
         fixed,
         {"00000100/001/34=20", "00000100/001/35=20", "00000100/001/36=20"},
         "0|0||||0"},
        {"internal movement: one loose line", internal, {"00000000/000/34=4"}, "0|0|000010|||55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearPostings();
        dm.LancarEntrada(c.request);
        // A ticket's items come in the database's order.
        QStringList lines = posted();
        // Sorting makes the comparison independent of the database's order.
        lines.sort();
        EXPECT_EQ(lines, c.lines);
        const QStringList records =
            rows(QStringLiteral("select distinct CODIGO_CXCOLET_ES, CODIGO_CXUNIT_ES, PROG_ES, FICHA_ES, "
                                "SUBFICHA_ES, ID_ESTOQUE_MOV_INT_ES from PRODUCAO_ESTOQUE"));
        // The record column shows what each kind clears: ticket kinds zero both box codes, while
        // the internal movement keeps programming and id 55.
        EXPECT_EQ(records, c.record.isEmpty() ? QStringList{} : QStringList{c.record});
    }

    clearPostings();
    dm.LancarEntrada(ticket(Tipo::tlpProgFichaSubficha));
    // Unsorted here: the two 34 lines are written before the 36 line.
    EXPECT_EQ(rows(QStringLiteral("select TAMANHO_EMP from ENTRADAMP order by ITEM_EMP")),
              (QStringList{"34", "34", "36"}))
        << "a sub-ticket's lines are written in size order";
}

TEST_F(DmEstoqueProducaoTest, TheDocumentsBranchComesFromTheTicketTheProgrammingTheOrderOrTheRequest) {
    struct Case {
        QString usaFilialFicha;
        int filialFicha;
        QString atuFilialProg;
        int filialPo, filialPv, filial;
        QString documento;
        QString expected; // branch|document
    };
    // Order tried: the ticket's branch when usaFilialFicha is exactly "S", then the programming's
    // when ATU_FILIAL_PROG is exactly "S", then the order's, then the request's; only a branch
    // above zero is taken, and lower-case "s" does not count.
    const Case cases[] = {
        {"S", 7, "S", 3, 2, 1, "", "7|PRODES"}, {"S", 0, "S", 3, 2, 1, "", "3|PRODES"},
        {"N", 7, "S", 3, 2, 1, "", "3|PRODES"}, {"s", 7, "", 3, 2, 1, "", "2|PRODES"},
        {"", 0, "s", 3, 2, 1, "NF9", "2|NF9"},  {"", 0, "S", 0, 2, 1, "", "2|PRODES"},
        {"", 0, "", 3, 0, 1, "", "1|PRODES"},   {"", 0, "S", -3, -2, 4, "", "4|PRODES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString() + " " + c.usaFilialFicha.toStdString());
        clearPostings();
        setParam(QStringLiteral("ATU_FILIAL_PROG"), c.atuFilialProg);
        exec(QStringLiteral("update PROGRAMACAO set FILIAL_PO = %1").arg(c.filialPo));
        exec(QStringLiteral("update PEDVENDA set FILIAL_PV = %1").arg(c.filialPv));
        TRegEntradaEstoqueProd r = item();
        r.UsaFilialFicha = c.usaFilialFicha;
        r.FilialFicha = c.filialFicha;
        r.Filial = c.filial;
        r.Documento = c.documento;
        dm.LancarEntrada(r);
        EXPECT_EQ(rows(QStringLiteral("select distinct FILIAL_EMP || '|' || DOCTO_EMP from ENTRADAMP")),
                  QStringList{c.expected});
        EXPECT_EQ(rows(QStringLiteral(
                      "select distinct FILIAL_EMP_ES || '|' || DOCTO_EMP_ES from PRODUCAO_ESTOQUE")),
                  QStringList{c.expected});
    }
}

TEST_F(DmEstoqueProducaoTest, TheStockItemIsFoundByItsCodeOrMadeWithItsDescription) {
    struct Case {
        QString product, standard, size;
        int branch;
        QString item; // code|description|standardisation|size, and the entry's size
        QString entrySize;
    };
    // Standardisation and size each add a dotted part unless empty or "*", which is stored as "*";
    // DESCNF_PR wins over DESC_PR, branch 5's grouping setting appends " REF " and the code, and a
    // product code with a quote finds no product, so its description is empty.
    const Case cases[] = {
        {"00012345", "00001", "34", 1, "00012345.00001.34|TENIS X PRETO 34|00001|34", "34"},
        {"00012345", "", "36", 1, "00012345.36|TENIS X 36|*|36", "36"},
        {"00012345", "*", "*", 1, "00012345|TENIS X|*|*", ""},
        {"00012346", "", "", 1, "00012346|SANDALIA Y NF|*|*", ""},
        {"00012345", "00001", "35", 5, "00012345.00001.35|TENIS X PRETO 35 REF 00012345.00001.35|00001|35",
         "35"},
        {"O'K", "", "", 1, "O'K||*|*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        clearPostings();
        TRegEntradaEstoqueProd r = loose(c.product, c.standard, c.size, 1);
        r.Filial = c.branch;
        dm.LancarEntrada(r);
        // The second posting finds the item by code: one item, two entry lines.
        dm.LancarEntrada(r); // the second posting finds the item the first one made
        EXPECT_EQ(rows(QStringLiteral("select CODIGO_PI || '|' || DESCRICAO_PI || '|' || PADRON_PI || '|' || "
                                      "TAMANHO_PI from PROD_ITEM_ESTOQUE")),
                  QStringList{c.item});
        // A difference of 0 in the cross join shows every entry line points at the single item,
        // with the entry's size empty when the size was none.
        EXPECT_EQ(rows(QStringLiteral("select distinct E.TAMANHO_EMP, E.ID_PROD_ITEM_ESTOQUE_EMP - I.ID_PI "
                                      "from ENTRADAMP E, PROD_ITEM_ESTOQUE I")),
                  QStringList{c.entrySize + QStringLiteral("|0")});
        EXPECT_EQ(count(QStringLiteral("ENTRADAMP")), 2);
    }

    clearPostings();
    // A stock item with only an id and a code is enough to be found: the line uses 500 and nothing
    // new is made.
    exec(
        QStringLiteral("insert into PROD_ITEM_ESTOQUE (ID_PI, CODIGO_PI) values (500, '00012345.00001.36')"));
    dm.LancarEntrada(loose(QStringLiteral("00012345"), QStringLiteral("00001"), QStringLiteral("36"), 1));
    EXPECT_EQ(rows(QStringLiteral("select ID_PROD_ITEM_ESTOQUE_EMP from ENTRADAMP")), QStringList{"500"});
    EXPECT_EQ(count(QStringLiteral("PROD_ITEM_ESTOQUE")), 1);
}

TEST_F(DmEstoqueProducaoTest, AStockItemAnotherStationMakesAfterTheLookUpIsTheOnePostedOn) {
    // The other station wins every race: as this station inserts a stock
    // item, the same code is committed first in a transaction of its own.
    db.connection().ExecuteDirect(
        QStringLiteral("create trigger OUTRA_ESTACAO for PROD_ITEM_ESTOQUE before insert as begin "
                       "if (new.USUARIO_INCLUSAO_PI = 'AUTOMATICO') then "
                       "in autonomous transaction do "
                       "insert into PROD_ITEM_ESTOQUE (ID_PI, CODIGO_PI, USUARIO_INCLUSAO_PI) "
                       "values (gen_id(ID_PROD_ITEM_ESTOQUE, 1), new.CODIGO_PI, 'OUTRA ESTACAO'); end"));
    // The expectations show the posting ending on the other station's committed items, with no
    // "AUTOMATICO" row left.
    dm.LancarEntrada(box());

    const std::unique_ptr<TSQLConnection> other = db.connect();
    // Read through a second connection, so only committed rows count: 10 of 34, the whole order,
    // since box 5001 offers 12, and 2 of 35.
    EXPECT_EQ(posted(other.get()), (QStringList{"00000100/001/34=10", "00000100/001/35=2"}));
    EXPECT_EQ(rows(QStringLiteral("select CODIGO_PI, USUARIO_INCLUSAO_PI from PROD_ITEM_ESTOQUE order by 1"),
                   other.get()),
              (QStringList{"00012345.00001.34|OUTRA ESTACAO", "00012345.00001.35|OUTRA ESTACAO"}))
        << "one item per code, the other station's";
    EXPECT_EQ(rows(QStringLiteral("select E.TAMANHO_EMP, I.CODIGO_PI, I.USUARIO_INCLUSAO_PI from ENTRADAMP E "
                                  "left join PROD_ITEM_ESTOQUE I on I.ID_PI = E.ID_PROD_ITEM_ESTOQUE_EMP "
                                  "order by 1"),
                   other.get()),
              (QStringList{"34|00012345.00001.34|OUTRA ESTACAO", "35|00012345.00001.35|OUTRA ESTACAO"}))
        << "each line on the other station's item of its size";
}

TEST_F(DmEstoqueProducaoTest, ADuplicateThatIsNotTheStockItemCodeReachesTheCaller) {
    struct Case {
        const char* what;
        QString sql; // takes the key the posting is about to use
        QString constraint;
    };
    // Each statement takes the next value the generator would hand out, so the posting's own
    // insert runs into it.
    const Case cases[] = {
        {"the stock item's identifier",
         "insert into PROD_ITEM_ESTOQUE (ID_PI, CODIGO_PI) values (gen_id(ID_PROD_ITEM_ESTOQUE, 0) + 1, "
         "'OUTRO')",
         "PK_PROD_ITEM_ESTOQUE"},
        {"the entry line's key",
         "insert into ENTRADAMP (FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ITEM_EMP, ORDEM_EMP) "
         "values (1, -1, 'PRODES', 'ES', gen_id(ID_PRODUCAO_ESTOQUE, 0) + 1, 1)",
         "PK_ENTRADAMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearPostings();
        exec(c.sql);
        try {
            dm.LancarEntrada(loose(QStringLiteral("00012345"), {}, QStringLiteral("34"), 1));
            ADD_FAILURE() << "posted over a duplicate";
        } catch (const EDatabaseError& e) {
            // The error reaching the caller names the constraint that was hit.
            EXPECT_TRUE(e.message().contains(c.constraint)) << e.what();
        }
        // Nothing remains from the posting, neither the stock record nor the item it was about to
        // make.
        EXPECT_EQ(count(QStringLiteral("PRODUCAO_ESTOQUE")), 0);
        EXPECT_EQ(
            rows(QStringLiteral("select count(*) from PROD_ITEM_ESTOQUE where CODIGO_PI = '00012345.34'")),
            QStringList{"0"});
    }
}

TEST_F(DmEstoqueProducaoTest, QuantitiesAreRoundedHalfAwayFromZeroAtEightDecimals) {
    // Half away from zero at the eighth decimal: 2.000000005 becomes 2.00000001 and -2.000000005
    // becomes -2.00000001, while 2.000000004 drops to 2.00000000.
    const std::pair<double, QString> cases[] = {
        {2.000000005, "2.00000001"},
        {-2.000000005, "-2.00000001"},
        {2.000000004, "2.00000000"},
        {0.000000005, "0.00000001"},
    };
    for (const auto& [quantity, expected] : cases) {
        clearPostings();
        dm.LancarEntrada(loose(QStringLiteral("00012345"), {}, QStringLiteral("34"), quantity));
        EXPECT_EQ(rows(QStringLiteral("select cast(QTDE_EMP as varchar(30)) from ENTRADAMP")),
                  QStringList{expected})
            << quantity;
    }
}

TEST_F(DmEstoqueProducaoTest, SwitchedOffBoxKindsPostNothingAndTheSettingsAreReadEachTime) {
    exec(QStringLiteral("insert into CODCXUNIT (CODIGO_CX, PEDIDO_CX, ITEM_CX, TAM_CX) "
                        "values (7001, '00000100', '001', '36')"));
    TRegEntradaEstoqueProd unitBox = request(Tipo::tlpCaixaUnitaria);
    unitBox.CodigoCxUnit = 7001;
    struct Case {
        QString key, value;
        TRegEntradaEstoqueProd request;
        int lines;
    };
    // Only exactly "N" switches a kind off; "n", blank and "N " still post, and each key affects
    // only its own kind: the box posts 2 lines (34 and 35) and the unit box 1.
    const Case cases[] = {
        {"ATU_CODCXCOLET", "N", box(), 0},   {"ATU_CODCXCOLET", "n", box(), 2},
        {"ATU_CODCXCOLET", "", box(), 2},    {"ATU_CODCXCOLET", "N ", box(), 2},
        {"ATU_CODCXUNIT", "N", unitBox, 0},  {"ATU_CODCXUNIT", "S", unitBox, 1},
        {"ATU_CODCXCOLET", "N", unitBox, 1}, {"ATU_CODCXUNIT", "N", box(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + "=" + c.value).toStdString());
        clearPostings();
        // Clearing PARAM leaves only the key of this case; the same module instance sees each new
        // value, so settings are read per posting.
        exec(QStringLiteral("delete from PARAM"));
        setParam(c.key, c.value);
        // A switched-off kind posts nothing and does not throw.
        EXPECT_NO_THROW(dm.LancarEntrada(c.request));
        EXPECT_EQ(count(QStringLiteral("ENTRADAMP")), c.lines);
    }
}

TEST_F(DmEstoqueProducaoTest, BadRequestsAreRefusedWithTheirMessageBeforeAnyWrite) {
    struct Case {
        std::function<void(TRegEntradaEstoqueProd&)> change;
        QString message;
    };
    const auto kind = [](int value) {
        return [value](TRegEntradaEstoqueProd& r) { r.TipoLancProducaoEstoque = static_cast<Tipo>(value); };
    };
    const QString dataLanc = QStringLiteral("O parametro DataLanc não foi informado corretamente.");
    const QString pedidoItem =
        QStringLiteral("Os parametros Pedido/ItemPed não forão informados corretamente.");
    // The first time, one minute before the time accepted at the end of this test, is refused, as
    // is a null time; a blank-only ticket counts as missing, and the values 7 and 9 are refused as
    // kinds.
    const Case cases[] = {
        {[](TRegEntradaEstoqueProd& r) { r.DataLanc = QDateTime(QDate(2016, 12, 31), QTime(23, 59)); },
         dataLanc},
        {[](TRegEntradaEstoqueProd& r) { r.DataLanc = QDateTime(); }, dataLanc},
        {[](TRegEntradaEstoqueProd& r) { r.CodigoCxColet = 0; },
         QStringLiteral("O parametro CodigoCxColet não foi informado corretamente.")},
        {[](TRegEntradaEstoqueProd& r) {
             r.TipoLancProducaoEstoque = Tipo::tlpCaixaUnitaria;
             r.CodigoCxUnit = -1;
         },
         QStringLiteral("O parametro CodigoCxUnit não foi informado corretamente.")},
        {[](TRegEntradaEstoqueProd& r) {
             r.TipoLancProducaoEstoque = Tipo::tlpProgFicha;
             r.Programacao = QStringLiteral("000010");
             r.Ficha = QStringLiteral("  ");
         },
         QStringLiteral("Os parametros Programacao/Ficha não forão informados corretamente.")},
        {[](TRegEntradaEstoqueProd& r) {
             r.TipoLancProducaoEstoque = Tipo::tlpProgFichaSubficha;
             r.Programacao = QStringLiteral("000010");
             r.Ficha = QStringLiteral("0001");
         },
         QStringLiteral("Os parametros Programacao/Ficha/Subficha não forão informados corretamente.")},
        {[](TRegEntradaEstoqueProd& r) {
             r.TipoLancProducaoEstoque = Tipo::tlpPedidoItem;
             r.Pedido = QStringLiteral("00000100");
         },
         pedidoItem},
        {[](TRegEntradaEstoqueProd& r) {
             r.TipoLancProducaoEstoque = Tipo::tlpPedidoItemQtde;
             r.ItemPed = QStringLiteral("001");
         },
         pedidoItem},
        {[](TRegEntradaEstoqueProd& r) { r.TipoLancProducaoEstoque = Tipo::tlpMovimentoInterno; },
         QStringLiteral("O parametro IdMovEstInterno não foi informado corretamente.")},
        {kind(7), QStringLiteral("Parametro TipoLancProducaoEstoque não foi informado corretamente.")},
        {kind(9), QStringLiteral("Parametro TipoLancProducaoEstoque não foi informado corretamente.")},
    };
    // Validation comes before the box switch, so these requests are refused although boxes are
    // switched off.
    setParam(QStringLiteral("ATU_CODCXCOLET"),
             QStringLiteral("N")); // a refused request is refused all the same
    for (const Case& c : cases) {
        TRegEntradaEstoqueProd r = box();
        c.change(r);
        try {
            dm.LancarEntrada(r);
            ADD_FAILURE() << "accepted: " << c.message.toStdString();
        } catch (const ELancProducaoEstoqueException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // No refused request wrote a line.
    EXPECT_EQ(count(QStringLiteral("ENTRADAMP")), 0);

    exec(QStringLiteral("delete from PARAM"));
    TRegEntradaEstoqueProd first = box();
    // The earliest accepted time, one minute after the refused one in the first case.
    first.DataLanc = QDateTime(QDate(2017, 1, 1), QTime(0, 0));
    dm.LancarEntrada(first);
    EXPECT_EQ(rows(QStringLiteral("select distinct DATA_EMP from ENTRADAMP")), QStringList{"01/01/2017"});
}

TEST_F(DmEstoqueProducaoTest, APostingCommitsItsOwnTransactionOrStaysInsideTheCallers) {
    const std::unique_ptr<TSQLConnection> other = db.connect();
    dm.LancarEntrada(box());
    // With no transaction open the module opens its own and commits it, so a second connection
    // sees both lines.
    EXPECT_FALSE(db.connection().InTransaction());
    EXPECT_EQ(posted(other.get()).size(), 2) << "committed";

    clearPostings();
    // Inside the caller's transaction the module neither commits nor ends it, and the caller's
    // rollback removes the lines.
    db.connection().StartTransaction();
    dm.LancarEntrada(box());
    EXPECT_TRUE(db.connection().InTransaction()) << "the caller's transaction goes on";
    EXPECT_EQ(posted().size(), 2);
    EXPECT_TRUE(posted(other.get()).isEmpty()) << "nothing committed by the module";
    db.connection().Rollback();
    EXPECT_TRUE(posted().isEmpty());
}

TEST_F(DmEstoqueProducaoTest, AFailureRollsBackTheWholePostingAndReachesTheCaller) {
    // While the CONFIG row is marked, the second production stock record of
    // a posting fails.
    InjectWriteFailure(
        db.connection(), QStringLiteral("PRODUCAO_ESTOQUE"),
        QStringLiteral("exists(select 1 from PRODUCAO_ESTOQUE) and exists(select 1 from CONFIG "
                       "where SIGLAREP = 'FALHA')"),
        TFailOn::Insert);
    exec(QStringLiteral("update CONFIG set SIGLAREP = 'FALHA'"));
    try {
        dm.LancarEntrada(item());
        ADD_FAILURE() << "the failure did not reach the caller";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("falha injetada"))) << e.what();
    }
    // Without a caller's transaction the failure rolls back everything in the three tables and
    // closes the transaction before the error reaches the caller.
    EXPECT_FALSE(db.connection().InTransaction());
    for (const char* table : {"ENTRADAMP", "PRODUCAO_ESTOQUE", "PROD_ITEM_ESTOQUE"})
        EXPECT_EQ(count(QLatin1String(table)), 0) << table;

    // Inside the caller's transaction the caller decides.
    db.connection().StartTransaction();
    EXPECT_THROW(dm.LancarEntrada(item()), EDatabaseError);
    EXPECT_TRUE(db.connection().InTransaction());
    // Inside the caller's transaction the first line stays, and the rollback is left to the
    // caller.
    EXPECT_EQ(count(QStringLiteral("PRODUCAO_ESTOQUE")), 1) << "the first line, still the caller's";
    db.connection().Rollback();

    exec(QStringLiteral("update CONFIG set SIGLAREP = null"));
    dm.LancarEntrada(item());
    // Once unmarked, the same instance posts all three sizes.
    EXPECT_EQ(posted().size(), 3) << "the module works on after a failure";
}

TEST_F(DmEstoqueProducaoTest, TheModulePostsOnTheConnectionItWasLastGiven) {
    TdmEstoqueProducao unconnected(nullptr);
    // An unconnected module fails with a database error.
    EXPECT_THROW(unconnected.LancarEntrada(box()), EDatabaseError);

    ErpDatabase second;
    // The second database gets the same seed rows, so a box posting finds the same two lines
    // there.
    for (const char* sql : kData) {
        TSQLQuery q(nullptr, &second.connection());
        q.SetSQL(QString::fromUtf8(sql));
        q.ExecSQL();
    }
    dm.SetConnection(&second.connection());
    dm.LancarEntrada(box());
    EXPECT_EQ(posted(&second.connection()).size(), 2);
    // After switching, nothing goes to the first database.
    EXPECT_TRUE(posted().isEmpty());
}

} // namespace
