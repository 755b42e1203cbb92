// The station's stock paths on the demo's database: the box movement in the
// finished-goods stock (entry, exit, tracking per box, the checks before it,
// the item's situation after it, all or nothing), and the posting of a box
// and of its order's released items to the production stock.
#include "station/EstoqueCaixa.h"

#include "StationFixture.h"
#include "StationLabels.h"
#include "core/Sistema.h"
#include "db/SQLConnection.h"
#include "db/SQLQuery.h"
#include "station/DmEstoqueProducao.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Section names for the PARAM rows the tests set through SetParam: kAtu holds the box-update
// settings (branches, sectors, reservation exits) and kProdEstoque the finished-goods stock
// settings (movement mode, tracking per box).
const QString kAtu = QStringLiteral("ATU_CAIXA_COLETIVA");
const QString kProdEstoque = QStringLiteral("PROD_ESTOQUE");
// The verdict a scan reports when the box is updated; the checks below expect it even when no
// stock movement is written, for example for an item without programming or with a missing size
// range.
const QString kAtualizada = QStringLiteral("Etiqueta Atualizada.");
// Second verdict, given only when the item has no programming and is not reserved; the box is
// still updated but moves nothing.
const QString kSemProgramacao =
    QStringLiteral("Esse pedido não possui Programação e não será atualizado no Estoque de Produto Acabado.");

// Runs a query on the station's ERP connection and returns every row as a map from field name to
// value, so tests can compare columns by name; a query without rows gives an empty vector, and row
// order is the query's own.
QVector<QVariantMap> Rows(Station& station, const QString& sql) {
    TSQLQuery q(nullptr, &station.erp.connection());
    q.SetSQL(sql);
    q.Open();
    QVector<QVariantMap> rows;
    // Reads until Eof, so all rows are copied out before the query object is destroyed at the end
    // of the function.
    for (; !q.Eof(); q.Next()) {
        QVariantMap row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row.insert(q.Fields(i).FieldName(), q.Fields(i).Value());
        rows << row;
    }
    return rows;
}

// Reads the database's clock, not the test machine's, so the before/after bounds placed around a
// scan share a clock with the timestamps the database holds.
QDateTime ServerNow(Station& station) {
    return station.Value(QStringLiteral("select cast('now' as timestamp) from rdb$database")).toDateTime();
}

// The movements the station wrote for a box (the demo's own end at 1004).
QVector<QVariantMap> NewMovements(Station& station, qint64 box) {
    // The filter CODIGO_MV > 1004 drops the demo's seeded movements, such as reservation 1001,
    // leaving only what the scans wrote; ordering by code puts the first written movement at index
    // 0.
    return Rows(station, QStringLiteral("select * from PROD_ESTOQUE_MOV where CODIGO_CXCOLET_MV = %1 and "
                                        "CODIGO_MV > 1004 order by CODIGO_MV")
                             .arg(box));
}

// Only rows whose DATA_SAIDA_PC is still null, that is boxes tracked as still in stock; a box
// never tracked or already out gives an empty vector.
QVector<QVariantMap> OpenTrackingRows(Station& station, qint64 box) {
    return Rows(station,
                QStringLiteral("select * from PROD_ESTOQUE_MOV_CXCOL where CODIGO_CODCXCOLET_PC = %1 "
                               "and DATA_SAIDA_PC is null order by ID_PC")
                    .arg(box));
}

// Pending quantity of the demo's stock entry 1001, which item 041206/001 is reserved from; the
// tests expect 3 before any exit and 2 after the exit of box 4120601 when stock is kept as
// movements.
qint64 ReservationLeft(Station& station) {
    return station.Value(QStringLiteral("select QTPEND_MV from PROD_ESTOQUE_MOV where CODIGO_MV = 1001"))
        .toLongLong();
}

// value(0) returns an empty map when no item matches, so a missing item reads as empty strings and
// null dates instead of failing on an index.
QVariantMap Item(Station& station, const QString& pedido, const QString& item) {
    return Rows(station, QStringLiteral("select SIT_IT, DTESTOQUE_IT, DTLIBERA_IT from ITENSPV "
                                        "where PEDIDO_IT = '%1' and ITEM_IT = '%2'")
                             .arg(pedido, item))
        .value(0);
}

// The item situation lines the station logged today.
QStringList ItemLog(Station& station) {
    // Each log row becomes one line "key | user | before | after", so a test compares whole log
    // entries in ID order; only SIT_IT changes on ITENSPV stamped today are read, which keeps
    // older demo log rows out.
    QStringList lines;
    for (const QVariantMap& row :
         Rows(station, QStringLiteral("select CHAVE_LG, USUARIO_LG, VRANT_LG, VRATU_LG from LOG_ALTERACOES "
                                      "where ARQ_LG = 'ITENSPV' and CAMPO_LG = 'SIT_IT' and "
                                      "DATA_LG >= current_date order by ID_LG")))
        lines << QStringList{row[QStringLiteral("CHAVE_LG")].toString(),
                             row[QStringLiteral("USUARIO_LG")].toString(),
                             row[QStringLiteral("VRANT_LG")].toString(),
                             row[QStringLiteral("VRATU_LG")].toString()}
                     .join(QLatin1String(" | "));
    return lines;
}

// Pairs posted to the production stock, with the postings' branch, user
// and date, for a box (or, with box 0, for an order item posted as such).
struct Posting {
    // Sum of QTDE_EMP over all matching rows; with no posting it stays 0, which the tests use to
    // mean nothing was posted.
    double pares = 0;
    // Sets, so a test expecting a single branch, user or date sees a one-element set however many
    // posting rows there are.
    QSet<int> filiais;
    QSet<QString> usuarios;
    QSet<QDateTime> datas;
};

// Each PRODUCAO_ESTOQUE row is joined to its ENTRADAMP row over the six document key columns, and
// the pair count is taken from ENTRADAMP. Passing box 0 selects the postings made for an order
// item rather than for a box.
Posting Posted(Station& station, qint64 box, const QString& pedido, const QString& item) {
    Posting posting;
    for (const QVariantMap& row :
         Rows(station,
              QStringLiteral("select PE.FILIAL_EMP_ES, PE.USUARIO_ES, PE.DATA_ES, EMP.QTDE_EMP "
                             "from PRODUCAO_ESTOQUE PE join ENTRADAMP EMP on "
                             "EMP.FILIAL_EMP = PE.FILIAL_EMP_ES and EMP.FORNEC_EMP = PE.FORNEC_EMP_ES "
                             "and EMP.SERIE_EMP = PE.SERIE_EMP_ES and EMP.DOCTO_EMP = PE.DOCTO_EMP_ES "
                             "and EMP.ITEM_EMP = PE.ITEM_EMP_ES and EMP.ORDEM_EMP = PE.ORDEM_EMP_ES "
                             "where PE.CODIGO_CXCOLET_ES = %1 and PE.PEDIDO_ES = '%2' and "
                             "PE.ITEM_PED_ES = '%3'")
                  .arg(box)
                  .arg(pedido, item))) {
        // Accumulated across rows: for example two postings of 12 pairs give 24.
        posting.pares += row[QStringLiteral("QTDE_EMP")].toDouble();
        posting.filiais << row[QStringLiteral("FILIAL_EMP_ES")].toInt();
        posting.usuarios << row[QStringLiteral("USUARIO_ES")].toString();
        posting.datas << row[QStringLiteral("DATA_ES")].toDateTime();
    }
    return posting;
}

// Each column of the row as expected: a null QVariant means null, texts
// compare as texts, numbers as numbers. Every column of the row must be
// named, here or in `checkedElsewhere`.
void ExpectColumns(const QVariantMap& row, const QVector<QPair<QString, QVariant>>& expected,
                   const QStringList& checkedElsewhere) {
    // Starts from the columns the caller checks by other means, such as generated codes and
    // timestamps, so they are not reported as unchecked by the loop at the end.
    QStringList named = checkedElsewhere;
    for (const auto& [name, value] : expected) {
        named << name;
        SCOPED_TRACE(name.toStdString());
        // ASSERT inside this void helper returns only from the helper, so a missing column stops
        // the column checks but not the calling test.
        ASSERT_TRUE(row.contains(name));
        const QVariant actual = row.value(name);
        if (value.isNull())
            EXPECT_TRUE(actual.isNull()) << actual.toString().toStdString();
        else if (value.type() == QVariant::String)
            EXPECT_EQ(actual.toString(), value.toString());
        else
            EXPECT_DOUBLE_EQ(actual.toDouble(), value.toDouble());
    }
    // Second pass over the actual row: any column that is neither expected nor checked elsewhere
    // fails, so a column newly written to the table must be added to the test.
    for (const QString& column : row.keys())
        EXPECT_TRUE(named.contains(column)) << "column not checked: " << column.toStdString();
}

// A failure the database raises on inserting into the table while the PARAM
// row TESTE / FALHA exists (SetFailing).
void InjectFailure(Station& station, const QString& table) {
    // The fault fires only while the PARAM row TESTE / FALHA is present, so the setup scans run
    // normally and SetFailing switches the fault on and off around the scan under test.
    InjectWriteFailure(station.erp.connection(), table, WhileParamFalha(), TFailOn::Insert);
}

// false passes a null QString, which, as the Case comments below put it, leaves no PARAM row and
// so disarms the injected fault.
void SetFailing(Station& station, bool failing) {
    station.SetParam(QStringLiteral("TESTE"), QStringLiteral("FALHA"),
                     failing ? QStringLiteral("S") : QString());
}

// A station whose scans reach the stock without a production sector or a
// required sector before it, and without a stock branch on the ticket.
void WithoutSectorRules(Station& station) {
    // Each setting is set to a null QString, leaving no row for it.
    station.SetParam(kAtu, QStringLiteral("SETOR_ATU_PRODUCAO_SETOR"), QString());
    station.SetParam(kAtu, QStringLiteral("OBRIG_ULTIMO_SETOR_ATUALIZADO"), QString());
    station.SetParam(kAtu, QStringLiteral("FORCAR_FILIAL_EST_PR"), QString());
}

// Checks that the demo ini really contains the line, so a changed demo ini fails here instead of
// replace silently leaving the ini as it was.
QString DemoIniWith(const QString& line, const QString& replacement) {
    QString ini = Station::DemoIni();
    EXPECT_TRUE(ini.contains(line));
    return ini.replace(line, replacement);
}

// ---------------------------------------------------------------- entry

// Box 4120401 of the ready-delivery order 041204 (branch 3), item 001 in
// production (31010/001, brand 01, price 149.90, ticket 000452/0001), size
// range 01; its grid is the stored grid 03 with a trailing zero count.
TEST(BoxStockEntry, WritesEveryColumnOfTheMovementAndTracksTheBoxWhenAsked) {
    // Runs once per tracking mode, each time with a fresh Station, so the second run does not see
    // the first run's movement or tracking row.
    for (const bool rastreada : {true, false}) {
        SCOPED_TRACE(rastreada ? "tracked per box" : "not tracked");
        Station station;
        station.SetParam(kProdEstoque, QStringLiteral("PROD_ESTOQUE_MOV_CXCOLET"),
                         rastreada ? QStringLiteral("S") : QStringLiteral("N"));
        station.StartWithStock();
        // The bounds around the scan let DATA_MV be checked without knowing the exact moment it
        // was written.
        const QDateTime before = ServerNow(station);
        station.Scan(Label10(4120401));
        const QDateTime after = ServerNow(station);
        EXPECT_EQ(station.Verdicts(), QStringList{kAtualizada});
        // No message boxes were shown during the scan.
        EXPECT_TRUE(station.BoxTexts().isEmpty());

        const QVector<QVariantMap> movements = NewMovements(station, 4120401);
        ASSERT_EQ(movements.size(), 1);
        const QVariantMap& mov = movements[0];
        // CODIGO_MV and DATA_MV change from run to run and are checked below, so they go in the
        // checked-elsewhere list; all other columns must be listed. An entry fills the entry
        // order, item, programming and ticket columns and leaves the exit columns and CODENT_MV
        // null.
        ExpectColumns(mov,
                      {{"ENTSAI_MV", "E"},
                       {"FILIAL_MV", 3},
                       {"PROD_MV", "31010"},
                       {"PADRON_MV", "001"},
                       {"MARCA_MV", "01"},
                       {"NUMERACAO_MV", "01"},
                       {"GRADE_MV", "03"},
                       {"QTDE_MV", 1},
                       {"MULTIPLICADOR_MV", 1},
                       {"QTPEND_MV", 1},
                       {"PRECO_MV", 149.90},
                       {"OBS_MV", "ATUALIZACAO CAIXA COLETIVA CODIGO: 4120401"},
                       {"USUARIO_MV", "SORVANE"},
                       {"DOCTO_MV", "ECXCOL"},
                       {"CODIGO_CXCOLET_MV", 4120401},
                       {"CODENT_MV", {}},
                       {"PEDIDO_ENTRADA_MV", "041204"},
                       {"ITEMPED_ENTRADA_MV", "001"},
                       {"PEDIDO_SAIDA_MV", {}},
                       {"ITEMPED_SAIDA_MV", {}},
                       {"PROG_MV", "000452"},
                       {"FICHA_MV", "0001"}},
                      {QStringLiteral("CODIGO_MV"), QStringLiteral("DATA_MV")});
        const QDateTime data = mov[QStringLiteral("DATA_MV")].toDateTime();
        EXPECT_GE(data, before);
        EXPECT_LE(data, after);

        // Only a tracked entry takes its code before it is written; the
        // others get theirs from the database.
        EXPECT_EQ(station.StatementsWith(QStringLiteral("gen_id(PROD_ESTOQUE_MOV_CODIGO")).size(),
                  rastreada ? 1 : 0);
        const QVector<QVariantMap> tracking = OpenTrackingRows(station, 4120401);
        if (!rastreada) {
            EXPECT_TRUE(tracking.isEmpty());
            continue;
        }
        // gen_id with increment 0 reads the generator's current value without advancing it; it
        // equals the movement's code, so the tracked entry drew its code from this generator and
        // wrote the movement with it.
        EXPECT_EQ(station.Value(QStringLiteral("select gen_id(PROD_ESTOQUE_MOV_CODIGO, 0) from rdb$database"))
                      .toLongLong(),
                  mov[QStringLiteral("CODIGO_MV")].toLongLong());
        ASSERT_EQ(tracking.size(), 1);
        ExpectColumns(tracking[0],
                      {{"CODIGO_PROD_ESTOQUE_MOV_PC", mov[QStringLiteral("CODIGO_MV")]},
                       {"CODIGO_CODCXCOLET_PC", 4120401},
                       {"DATA_SAIDA_PC", {}},
                       {"CODIGO_PROD_ESTOQUE_MOV_SAI_PC", {}}},
                      {QStringLiteral("ID_PC"), QStringLiteral("DATA_ENTRADA_PC")});
        EXPECT_GT(tracking[0][QStringLiteral("ID_PC")].toLongLong(), 0);
        // Equal to DATA_MV exactly, so the tracking row and the movement carry the same timestamp.
        EXPECT_EQ(tracking[0][QStringLiteral("DATA_ENTRADA_PC")].toDateTime(), data);
    }
}

// The cases trace the branch order: with entries by order set to S, an order of branch 3 gives 3;
// with N, the ini's FILIAL_ESTOQUE=2 gives 2; an order without branch also falls to the ini's 2;
// an ini value of 0 falls to PARAM's 1; and with neither, the movement is written with branch 0.
TEST(BoxStockEntry, TakesTheOrdersBranchOrTheStationsStockBranch) {
    struct Case {
        const char* name;
        qint64 box;
        QString ini;
        QString filialPedVenda; // ATU_ESTOQUE_FILIAL_PED_VENDA
        QString paramFilial;    // ATU_CAIXA_COLETIVA / FILIAL_ESTOQUE; null: no row
        int filial;
    };
    // Anchored on the preceding newline so that only the line starting with that key is replaced;
    // the value 0 makes the ini name no stock branch.
    const QString iniSemFilial =
        DemoIniWith(QStringLiteral("\nFILIAL_ESTOQUE=2"), QStringLiteral("\nFILIAL_ESTOQUE=0"));
    const Case cases[] = {
        {"order of branch 3", 4120401, Station::DemoIni(), QStringLiteral("S"), QStringLiteral("1"), 3},
        {"entries not by order", 4120401, Station::DemoIni(), QStringLiteral("N"), QStringLiteral("1"), 2},
        {"order without a branch: Sorvane.Ini", 4120501, Station::DemoIni(), QStringLiteral("S"),
         QStringLiteral("1"), 2},
        {"nothing in Sorvane.Ini: PARAM", 4120501, iniSemFilial, QStringLiteral("S"), QStringLiteral("1"), 1},
        {"no branch anywhere", 4120501, iniSemFilial, QStringLiteral("S"), QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its station from its own ini text, so the ini change of one case does
        // not reach the next.
        Station station({}, c.ini);
        station.SetParam(kAtu, QStringLiteral("ATU_ESTOQUE_FILIAL_PED_VENDA"), c.filialPedVenda);
        station.SetParam(kAtu, QStringLiteral("FILIAL_ESTOQUE"), c.paramFilial);
        station.StartWithStock();
        station.Scan(Label12(c.box));
        const QVector<QVariantMap> movements = NewMovements(station, c.box);
        ASSERT_EQ(movements.size(), 1);
        EXPECT_EQ(movements[0][QStringLiteral("FILIAL_MV")].toInt(), c.filial);
    }
}

// Box 4120501: item 041205/001 has no brand; its grid is the longer stored
// grid 07 whose extra sizes are all zero.
TEST(BoxStockEntry, AnItemWithoutBrandMovesAsBrand00) {
    // Demo defaults apply here; the point is that a missing brand is written as "00" and the grid
    // is the stored 07 rather than a new code.
    Station station;
    station.StartWithStock();
    station.Scan(Label12(4120501));
    const QVector<QVariantMap> movements = NewMovements(station, 4120501);
    ASSERT_EQ(movements.size(), 1);
    EXPECT_EQ(movements[0][QStringLiteral("MARCA_MV")].toString(), QStringLiteral("00"));
    EXPECT_EQ(movements[0][QStringLiteral("GRADE_MV")].toString(), QStringLiteral("07"));
}

// A second scan of a box already in stock writes nothing: tracked per box it
// says since when, otherwise it ends without a word. (The station books no
// sector, which would refuse the sub-ticket label the second time.)
TEST(BoxStockEntry, ABoxAlreadyInStockDoesNotMoveAgain) {
    for (const bool rastreada : {true, false}) {
        SCOPED_TRACE(rastreada ? "tracked per box" : "not tracked");
        Station station;
        WithoutSectorRules(station);
        station.SetParam(kProdEstoque, QStringLiteral("PROD_ESTOQUE_MOV_CXCOLET"),
                         rastreada ? QStringLiteral("S") : QStringLiteral("N"));
        station.StartWithStock();
        // The first scan writes the entry; the next line confirms exactly one before the second
        // scan.
        station.Scan(Label10(4120401));
        ASSERT_EQ(NewMovements(station, 4120401).size(), 1);
        // Kept to build the tracked verdict, which quotes the entry day as dd/MM/yyyy.
        const QDateTime entrada = NewMovements(station, 4120401)[0][QStringLiteral("DATA_MV")].toDateTime();
        // Untracked, an updated box never reaches the stock again; a box
        // whose update was undone does.
        if (!rastreada)
            station.Exec(
                QStringLiteral("update CODCXCOLET set DTATUALIZ_CX = null where CODIGO_CX = 4120401"));

        // Tracked, the open tracking row stops the movement and the verdict names the entry date;
        // untracked, the box is updated again but still writes no second movement.
        station.Scan(Label10(4120401));
        if (rastreada)
            EXPECT_EQ(station.Verdicts(),
                      QStringList{QStringLiteral("Código \"4120401\" com entrada em %1.")
                                      .arg(entrada.toString(QStringLiteral("dd/MM/yyyy")))});
        else
            EXPECT_EQ(station.Verdicts(), QStringList{kAtualizada});
        EXPECT_TRUE(station.BoxTexts().isEmpty());
        // Still the one movement of the first scan in both modes, and the tracking row count stays
        // 1 tracked or 0 untracked.
        EXPECT_EQ(NewMovements(station, 4120401).size(), 1);
        EXPECT_EQ(OpenTrackingRows(station, 4120401).size(), rastreada ? 1 : 0);
    }
}

// ---------------------------------------------------------------- exit

// Box 4120601: item 041206/001 (21002/001, brand 01, price 189.90) is
// reserved from the stock entry 1001 of branch 2, which has 3 volumes left.
TEST(BoxStockExit, MovesTheBoxOutOfTheReservedStock) {
    struct Case {
        const char* name;
        QString prodEstoqueMov;
        int filial;
        QVariant codEnt;
        qint64 reservationLeft;
    };
    // With S the exit takes branch 2 and CODENT_MV 1001 from reservation movement 1001 and reduces
    // its pending quantity from 3 to 2; with N the branch 5 comes from the inserted PROD_ESTOQUE
    // record and CODENT_MV and the pending quantity are left untouched.
    const Case cases[] = {
        {"stock kept as movements", QStringLiteral("S"), 2, 1001, 2},
        // The branch then comes from the stock record 1001 of PROD_ESTOQUE.
        {"stock kept as records", QStringLiteral("N"), 5, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        // Inserted in both cases; only the records mode reads it, so the movements mode still
        // shows branch 2.
        station.Exec(QStringLiteral("insert into PROD_ESTOQUE (CODIGO_ES, FILIAL_ES) values (1001, 5)"));
        station.SetParam(kProdEstoque, QStringLiteral("PROD_ESTOQUE_MOV"), c.prodEstoqueMov);
        station.StartWithStock();
        const QDateTime before = ServerNow(station);
        station.Scan(QStringLiteral("7000041206013"));
        const QDateTime after = ServerNow(station);
        EXPECT_EQ(station.Verdicts(), QStringList{kAtualizada});

        const QVector<QVariantMap> movements = NewMovements(station, 4120601);
        ASSERT_EQ(movements.size(), 1);
        const QVariantMap& mov = movements[0];
        // An exit has QTPEND_MV 0, fills the exit order and item and leaves entry order,
        // programming and ticket null.
        ExpectColumns(mov,
                      {{"ENTSAI_MV", "S"},
                       {"FILIAL_MV", c.filial},
                       {"PROD_MV", "21002"},
                       {"PADRON_MV", "001"},
                       {"MARCA_MV", "01"},
                       {"NUMERACAO_MV", "02"},
                       {"GRADE_MV", "03"},
                       {"QTDE_MV", 1},
                       {"MULTIPLICADOR_MV", 1},
                       {"QTPEND_MV", 0},
                       {"PRECO_MV", 189.90},
                       {"OBS_MV", "ATUALIZACAO CAIXA COLETIVA CODIGO: 4120601"},
                       {"USUARIO_MV", "SORVANE"},
                       {"DOCTO_MV", "SCXCOL"},
                       {"CODIGO_CXCOLET_MV", 4120601},
                       {"CODENT_MV", c.codEnt},
                       {"PEDIDO_ENTRADA_MV", {}},
                       {"ITEMPED_ENTRADA_MV", {}},
                       {"PEDIDO_SAIDA_MV", "041206"},
                       {"ITEMPED_SAIDA_MV", "001"},
                       {"PROG_MV", {}},
                       {"FICHA_MV", {}}},
                      {QStringLiteral("CODIGO_MV"), QStringLiteral("DATA_MV")});
        // Checked directly as well as through NewMovements, so the exit is known to be a new
        // movement and not one of the seeded ones.
        EXPECT_GT(mov[QStringLiteral("CODIGO_MV")].toLongLong(), 1004);
        EXPECT_GE(mov[QStringLiteral("DATA_MV")].toDateTime(), before);
        EXPECT_LE(mov[QStringLiteral("DATA_MV")].toDateTime(), after);
        EXPECT_EQ(ReservationLeft(station), c.reservationLeft);
        // Exits are not tracked per box.
        EXPECT_TRUE(OpenTrackingRows(station, 4120601).isEmpty());
    }
}

// ---------------------------------------------------------------- before the movement

TEST(BoxStockChecks, AnItemWithoutProgrammingMovesOnlyAsTheExitOfAReservation) {
    struct Case {
        const char* name;
        QString situacao;
        QString codEstoque; // SQL literal
        QString gerarSaida;
        QStringList verdicts;
        QString movement; // ENTSAI_MV of the movement written; empty: none
    };
    // Only an item reserved from a stock record, with exits of reserved items allowed, writes a
    // movement, and it is an exit ("S"); not reserved gives the extra verdict and nothing;
    // reserved without a record, or with exits turned off, writes nothing and adds no verdict.
    const Case cases[] = {
        {"not reserved",
         QStringLiteral("P"),
         QStringLiteral("null"),
         QStringLiteral("S"),
         {kAtualizada, kSemProgramacao},
         {}},
        {"reserved from a stock record",
         QStringLiteral("R"),
         QStringLiteral("1001"),
         QStringLiteral("S"),
         {kAtualizada},
         QStringLiteral("S")},
        {"reserved without a stock record",
         QStringLiteral("R"),
         QStringLiteral("null"),
         QStringLiteral("S"),
         {kAtualizada},
         {}},
        {"reserved, no exits of reservations",
         QStringLiteral("R"),
         QStringLiteral("1001"),
         QStringLiteral("N"),
         {kAtualizada},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        WithoutSectorRules(station);
        station.SetParam(kAtu, QStringLiteral("GERAR_SAIDA_EST_ITEM_RESERVADO"), c.gerarSaida);
        // codEstoque is spliced in as an SQL literal, so the text null becomes a real SQL null,
        // not the string 'null'.
        station.Exec(QStringLiteral("update ITENSPV set PROG_IT = null, SIT_IT = '%1', CODESTOQUE_IT = %2 "
                                    "where PEDIDO_IT = '041204' and ITEM_IT = '001'")
                         .arg(c.situacao, c.codEstoque));
        station.StartWithStock();
        station.Scan(Label10(4120401));
        EXPECT_EQ(station.Verdicts(), c.verdicts);
        EXPECT_TRUE(station.BoxTexts().isEmpty());
        const QVector<QVariantMap> movements = NewMovements(station, 4120401);
        if (c.movement.isEmpty()) {
            EXPECT_TRUE(movements.isEmpty());
        } else {
            ASSERT_EQ(movements.size(), 1);
            EXPECT_EQ(movements[0][QStringLiteral("ENTSAI_MV")].toString(), c.movement);
        }
    }
}

// Box 4120502: product 71001 has the size range 05, which code table 22
// does not hold.
TEST(BoxStockChecks, AMissingSizeRangeWarnsTwiceAndMovesNothing) {
    Station station;
    station.StartWithStock();
    // Count of stored grid codes before the scan, compared afterwards to show that the failed grid
    // lookup created no code.
    const QVariant gridCodes =
        station.Value(QStringLiteral("select count(*) from TABELA where NUM_TA = '28'"));
    station.Scan(Label12(4120502));
    // The scan itself still succeeds; only the stock movement is skipped, after the two warning
    // boxes in that order.
    EXPECT_EQ(station.Verdicts(), QStringList{kAtualizada});
    EXPECT_EQ(
        station.BoxTexts(),
        (QStringList{QStringLiteral("Numeracao \"05\" nao localizada."),
                     QStringLiteral("Nao foi possivel gerar o codigo de grade para o item do Pedido.")}));
    for (const TDialogRequest& box : station.dialogs.Shown())
        EXPECT_EQ(box.icon, TMsgIcon::Warning);
    EXPECT_TRUE(NewMovements(station, 4120502).isEmpty());
    EXPECT_TRUE(OpenTrackingRows(station, 4120502).isEmpty());
    // Unchanged count: no grid code was added for the box.
    EXPECT_EQ(station.Value(QStringLiteral("select count(*) from TABELA where NUM_TA = '28'")), gridCodes);
    // The only box of its item, but it is not in stock.
    EXPECT_EQ(
        Item(station, QStringLiteral("041205"), QStringLiteral("002"))[QStringLiteral("SIT_IT")].toString(),
        QStringLiteral("P"));
    // No transaction is left open on the main connection after the warnings.
    EXPECT_FALSE(GetSistema().MainConnection().InTransaction());
}

// A pair count that is not a number ends the scan inside the transaction.
TEST(BoxStockChecks, ABoxWithAPairCountThatIsNoNumberMovesNothing) {
    Station station;
    // The second count holds a letter instead of a digit, so converting the counts raises
    // EConvertError out of Scan.
    station.Exec(
        QStringLiteral("update CODCXCOLET set QTPARES_CX = '01 O2 03 03 02 01' where CODIGO_CX = 4120401"));
    station.StartWithStock();
    EXPECT_THROW(station.Scan(Label10(4120401)), EConvertError);
    // The exception leaves no open transaction and none of the scan's writes: no movement and no
    // tracking row.
    EXPECT_FALSE(GetSistema().MainConnection().InTransaction());
    EXPECT_TRUE(NewMovements(station, 4120401).isEmpty());
    EXPECT_TRUE(OpenTrackingRows(station, 4120401).isEmpty());
}

TEST(BoxStockChecks, TheSizeRangesAreReadOnceForTheStationsLife) {
    Station station;
    station.StartWithStock();
    const QString faixas = QStringLiteral("where NUM_TA='22'");
    // The first scan of the station's life issues exactly one statement reading table 22.
    station.Scan(Label10(4120401));
    EXPECT_EQ(station.StatementsWith(faixas).size(), 1);
    station.Scan(Label10(4120402));
    EXPECT_EQ(NewMovements(station, 4120402).size(), 1);
    // The second scan still moves its box but issues no such statement, so the ranges read by the
    // first scan are reused.
    EXPECT_TRUE(station.StatementsWith(faixas).isEmpty());
}

// ---------------------------------------------------------------- after the movement

TEST(BoxStockItem, TheItemsLastBoxChangesItsSituationAndLogsIt) {
    // An entry: box 4120401 leaves 4120402 of item 041204/001 pending, which
    // gets a grid code of its own (08).
    {
        Station station;
        station.StartWithStock();
        // Box 4120401 is not the item's last box, so the item stays P and no situation change is
        // logged.
        station.Scan(Label10(4120401));
        EXPECT_EQ(Item(station, QStringLiteral("041204"), QStringLiteral("001"))[QStringLiteral("SIT_IT")]
                      .toString(),
                  QStringLiteral("P"));
        EXPECT_TRUE(ItemLog(station).isEmpty());

        const QDateTime before = ServerNow(station);
        station.Scan(Label10(4120402));
        const QDateTime after = ServerNow(station);
        // The last box's counts are not a stored grid, so a new code 08 is created in table 28
        // with the box's counts as its description.
        EXPECT_EQ(NewMovements(station, 4120402).value(0)[QStringLiteral("GRADE_MV")].toString(),
                  QStringLiteral("08"));
        EXPECT_EQ(
            station.Value(QStringLiteral("select DESC_TA from TABELA where NUM_TA = '28' and COD_TA = '08'"))
                .toString(),
            QStringLiteral("00 00 02 02 02 02 02 02"));
        const QVariantMap item = Item(station, QStringLiteral("041204"), QStringLiteral("001"));
        EXPECT_EQ(item[QStringLiteral("SIT_IT")].toString(), QStringLiteral("E"));
        EXPECT_GE(item[QStringLiteral("DTESTOQUE_IT")].toDateTime(), before);
        EXPECT_LE(item[QStringLiteral("DTESTOQUE_IT")].toDateTime(), after);
        // An entry sets only the stock date; the release date stays null.
        EXPECT_TRUE(item[QStringLiteral("DTLIBERA_IT")].isNull());
        EXPECT_EQ(
            ItemLog(station),
            QStringList{QStringLiteral(
                "041204|001 | SORVANE | P - ENTRADA ESTOQUE AUTOMÁTICO PELA ATUALIZAÇÃO CX COLETIVA | E")});
    }
    // An exit: box 4120601 is the only box of the reserved item 041206/001;
    // the item is released and the box goes into the production stock of
    // its ticket's branch 1.
    {
        Station station;
        station.StartWithStock();
        const QDateTime before = ServerNow(station);
        station.Scan(QStringLiteral("7000041206013"));
        const QDateTime after = ServerNow(station);
        const QVariantMap item = Item(station, QStringLiteral("041206"), QStringLiteral("001"));
        EXPECT_EQ(item[QStringLiteral("SIT_IT")].toString(), QStringLiteral("L"));
        EXPECT_GE(item[QStringLiteral("DTLIBERA_IT")].toDateTime(), before);
        EXPECT_LE(item[QStringLiteral("DTLIBERA_IT")].toDateTime(), after);
        EXPECT_TRUE(item[QStringLiteral("DTESTOQUE_IT")].isNull());
        // One log line per change: the key is order|item, the before value joins the old situation
        // with the reason text, and the after value is the new situation.
        EXPECT_EQ(
            ItemLog(station),
            QStringList{QStringLiteral(
                "041206|001 | SORVANE | R - SAIDA ESTOQUE AUTOMÁTICO PELA ATUALIZAÇÃO CX COLETIVA | L")});
        const Posting box = Posted(station, 4120601, QStringLiteral("041206"), QStringLiteral("001"));
        EXPECT_EQ(box.pares, 12);
        EXPECT_EQ(box.filiais, QSet<int>{1});
        // Postings are dated at midnight of the scan day, carrying no time of day, in the ticket's
        // branch 1.
        EXPECT_EQ(box.datas, QSet<QDateTime>{QDateTime(before.date(), QTime(0, 0))});
    }
}

// ---------------------------------------------------------------- all or nothing

// The stock movement is part of the scan's one transaction: a failure
// inside it leaves the box pending as well, and the same label scanned again
// once the fault is gone does the whole scan.
TEST(BoxStockTransaction, AFailureInsideUndoesTheWholeScanAndARescanCompletesIt) {
    struct Case {
        const char* name;
        QString table;
        QString barcode;
        qint64 box;
        QString pedido, item, situacao, situacaoDepois;
        int reservaDepois;
    };
    // The first two cases fail on the entry's tracking row and on the new grid code of the item's
    // last box; the third fails on the exit movement itself. Afterwards the reservation is back at
    // 3 in the two entry cases, which never touch it, and at 2 after the exit.
    const Case cases[] = {
        {"tracking row", QStringLiteral("PROD_ESTOQUE_MOV_CXCOL"), Label10(4120402), 4120402,
         QStringLiteral("041204"), QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E"), 3},
        {"new grid code", QStringLiteral("TABELA"), Label10(4120402), 4120402, QStringLiteral("041204"),
         QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E"), 3},
        {"exit after the reservation", QStringLiteral("PROD_ESTOQUE_MOV"), QStringLiteral("7000041206013"),
         4120601, QStringLiteral("041206"), QStringLiteral("001"), QStringLiteral("R"), QStringLiteral("L"),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        InjectFailure(station, c.table);
        station.StartWithStock();
        const QString gridCodes = QStringLiteral("select count(*) from TABELA where NUM_TA = '28'");
        const QVariant codesBefore = station.Value(gridCodes);
        // Scanned before the fault is armed, so that 4120402 becomes the last box and the scan
        // under test must also change the situation and create grid code 08.
        if (c.box == 4120402)
            station.Scan(Label10(4120401)); // 4120402 is then the item's last box
        SetFailing(station, true);
        // Volume total before the failing scan; it must stay unchanged after the failure and grow
        // by exactly one after the rescan.
        const qint64 volumes = station.Engine().TotalVolumes();

        try {
            station.Scan(c.barcode);
            ADD_FAILURE() << "the scan went through";
        } catch (const EDatabaseError& e) {
            // Only EDatabaseError is caught; any other exception type fails the test, and the
            // message must come from the injected fault.
            EXPECT_TRUE(e.message().contains(QLatin1String("falha injetada"))) << e.message().toStdString();
        }
        // After the failure nothing of the scan remains: no open transaction, movement, tracking
        // row, new grid code, reservation change, situation change or box update, and the verdict
        // is shown in red.
        EXPECT_FALSE(GetSistema().MainConnection().InTransaction());
        EXPECT_TRUE(NewMovements(station, c.box).isEmpty());
        EXPECT_TRUE(OpenTrackingRows(station, c.box).isEmpty());
        EXPECT_EQ(station.Value(gridCodes), codesBefore);
        EXPECT_EQ(ReservationLeft(station), 3);
        EXPECT_EQ(Item(station, c.pedido, c.item)[QStringLiteral("SIT_IT")].toString(), c.situacao);
        EXPECT_TRUE(
            station
                .Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = %1").arg(c.box))
                .isNull());
        EXPECT_EQ(station.Engine().TotalVolumes(), volumes);
        EXPECT_EQ(station.Engine().Verdict().color, QColor(255, 0, 0));

        // Repaired, the rescan writes what the scan should have written, once.
        SetFailing(station, false);
        station.Scan(c.barcode);
        EXPECT_TRUE(station.Verdicts().contains(QStringLiteral("Etiqueta Atualizada.")));
        EXPECT_FALSE(
            station
                .Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = %1").arg(c.box))
                .isNull());
        // Exactly one movement: the failed attempt left nothing behind that the rescan could
        // duplicate.
        EXPECT_EQ(NewMovements(station, c.box).size(), 1);
        EXPECT_EQ(ReservationLeft(station), c.reservaDepois);
        EXPECT_EQ(Item(station, c.pedido, c.item)[QStringLiteral("SIT_IT")].toString(), c.situacaoDepois);
        EXPECT_EQ(station.Engine().TotalVolumes(), volumes + 1);
        // Only the entry cases track the box and need a new grid code; the table gains exactly one
        // code, 08, for the last box's counts.
        if (c.box == 4120402) {
            EXPECT_EQ(OpenTrackingRows(station, c.box).size(), 1);
            EXPECT_EQ(station
                          .Value(QStringLiteral("select COD_TA from TABELA where NUM_TA = '28' and "
                                                "DESC_TA = '00 00 02 02 02 02 02 02'"))
                          .toString(),
                      QStringLiteral("08"));
            EXPECT_EQ(station.Value(gridCodes).toInt(), codesBefore.toInt() + 1);
        }
    }
}

// ---------------------------------------------------------------- production stock

// Box 4120103: the only box of item 041201/002 (12 pairs), ticket
// 000451/0002 with stock branch 1, customer order of branch 1.
TEST(ProductionStockEntry, PostsTheBoxInTheTicketsBranchOrTheStationsProductionBranch) {
    struct Case {
        const char* name;
        QString fichaFilial; // FILIAL_EST_PR of the ticket, SQL literal
        QString ini;
        QString paramFilial; // PRODUCAO_ESTOQUE / FILIAL_ESTOQUE; null: no row
        int filial;          // 0: nothing posted
    };
    const QString ini4 =
        DemoIniWith(QStringLiteral("FILIAL_ESTOQUE_PRODUCAO=0"), QStringLiteral("FILIAL_ESTOQUE_PRODUCAO=4"));
    // Branch order for the production posting: the ticket's FILIAL_EST_PR 2 gives 2; without it
    // the ini's FILIAL_ESTOQUE_PRODUCAO=4 gives 4; with the ini at 0, PARAM's 5 gives 5; with
    // nothing anywhere, nothing is posted.
    const Case cases[] = {
        {"the ticket's branch", QStringLiteral("2"), Station::DemoIni(), QStringLiteral("1"), 2},
        {"no ticket branch: Sorvane.Ini", QStringLiteral("null"), ini4, QStringLiteral("1"), 4},
        {"no ticket branch: PARAM", QStringLiteral("null"), Station::DemoIni(), QStringLiteral("5"), 5},
        {"no branch anywhere", QStringLiteral("null"), Station::DemoIni(), QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station({}, c.ini);
        // Cleared so the ticket's own branch column, not a forced one, decides the first case.
        station.SetParam(kAtu, QStringLiteral("FORCAR_FILIAL_EST_PR"), QString());
        station.SetParam(QStringLiteral("PRODUCAO_ESTOQUE"), QStringLiteral("FILIAL_ESTOQUE"), c.paramFilial);
        station.Exec(QStringLiteral("update PRODUCAO set FILIAL_EST_PR = %1 where PROG_PR = '000451' and "
                                    "FICHA_PR = '0002'")
                         .arg(c.fichaFilial));
        // Without it the order's branch would name the postings' branch.
        station.Exec(QStringLiteral("update PEDVENDA set FILIAL_PV = null where NUM_PV = '041201'"));
        station.StartWithStock();
        station.Scan(Label12(4120103));
        EXPECT_EQ(station.Verdicts(), QStringList{kAtualizada});
        const Posting posting = Posted(station, 4120103, QStringLiteral("041201"), QStringLiteral("002"));
        // Branch 0 in the table means no posting at all, so only the pair count is checked.
        if (c.filial == 0) {
            EXPECT_EQ(posting.pares, 0);
            continue;
        }
        EXPECT_EQ(posting.pares, 12);
        EXPECT_EQ(posting.filiais, QSet<int>{c.filial});
        EXPECT_EQ(posting.usuarios, QSet<QString>{QStringLiteral("SORVANE")});
        // Read after the scan, so a scan that runs past midnight would compare against the next
        // day.
        EXPECT_EQ(posting.datas, QSet<QDateTime>{QDateTime(ServerNow(station).date(), QTime(0, 0))});
    }
}

// Box 4120303 is the last box of order 041203, whose item 002 (24 pairs)
// was released yesterday at 17:45. Without the posting of its first box
// 4120302, the item still lacks the other 12 pairs after this box.
TEST(ProductionStockEntry, PostsTheOrdersReleasedItemsOnTheDayOfTheirRelease) {
    Station station;
    // Removing the first box's posting leaves item 041203/002 with 12 of its 24 pairs unposted,
    // which the last box of the order must make up.
    station.Exec(QStringLiteral("delete from PRODUCAO_ESTOQUE where CODIGO_CXCOLET_ES = 4120302"));
    station.StartWithStock();
    station.Scan(Label10(4120303));
    const QDate hoje = ServerNow(station).date();
    const Posting box = Posted(station, 4120303, QStringLiteral("041203"), QStringLiteral("002"));
    EXPECT_EQ(box.pares, 12);
    EXPECT_EQ(box.datas, QSet<QDateTime>{QDateTime(hoje, QTime(0, 0))});
    // Box 0 selects the item posting: the missing 12 pairs go to branch 1 dated on the release
    // day, yesterday, not on the scan day.
    const Posting item = Posted(station, 0, QStringLiteral("041203"), QStringLiteral("002"));
    EXPECT_EQ(item.pares, 12);
    EXPECT_EQ(item.filiais, QSet<int>{1});
    EXPECT_EQ(item.datas, QSet<QDateTime>{QDateTime(hoje.addDays(-1), QTime(0, 0))});

    // The item is whole now: posting it again adds nothing.
    station.Exec(QStringLiteral("update CODCXCOLET set DTATUALIZ_CX = null where CODIGO_CX = 4120303"));
    station.Scan(Label10(4120303));
    EXPECT_EQ(Posted(station, 0, QStringLiteral("041203"), QStringLiteral("002")).pares, 12);
    EXPECT_EQ(Posted(station, 4120303, QStringLiteral("041203"), QStringLiteral("002")).pares, 12);
}

TEST(ProductionStockEntry, AReleasedItemWithoutReleaseDateEndsTheScanWithTheModulesMessage) {
    Station station;
    station.Exec(QStringLiteral("delete from PRODUCAO_ESTOQUE where CODIGO_CXCOLET_ES = 4120302"));
    // A released item without a release date leaves the posting module without the date it needs,
    // which raises the exception below.
    station.Exec(QStringLiteral(
        "update ITENSPV set DTLIBERA_IT = null where PEDIDO_IT = '041203' and ITEM_IT = '002'"));
    station.StartWithStock();
    try {
        station.Scan(Label10(4120303));
        ADD_FAILURE() << "the scan went through";
    } catch (const ELancProducaoEstoqueException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O parametro DataLanc não foi informado corretamente."));
    }
    // Nothing of the scan stands: not the box's posting, not the box.
    EXPECT_EQ(Posted(station, 4120303, QStringLiteral("041203"), QStringLiteral("002")).pares, 0);
    // Neither the box's posting nor the item's posting stands, and the box is not marked as
    // updated, so the whole scan was undone.
    EXPECT_EQ(Posted(station, 0, QStringLiteral("041203"), QStringLiteral("002")).pares, 0);
    EXPECT_TRUE(station.Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = 4120303"))
                    .isNull());
}

} // namespace
