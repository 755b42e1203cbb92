// The writes of an accepted box: its production-sector row and change log,
// the box update, order completion, item release, unit boxes, the item's
// situation changes, and the choice of the stock path.
#include "StationFixture.h"
#include "StationLabels.h"
#include "core/Sistema.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "station/ScanWrites.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Nobody logs in at the station: it writes its own name wherever a user goes.
const QString kUsuarioEstacao = QStringLiteral("SORVANE");

// PARAM group under which every station setting in these tests is written through SetParam.
const QString kAtu = QStringLiteral("ATU_CAIXA_COLETIVA");
// First verdict of an accepted scan; most tests assert it before looking at any row, since the
// rows would not exist otherwise.
const QString kAtualizada = QStringLiteral("Etiqueta Atualizada.");
// Second verdict, shown after the accept line when the order is reported complete.
const QString kConcluido = QStringLiteral("Pedido Concluído!");

// One row of a query on the test's connection, by column name.
QVariantMap Row(Station& station, const QString& sql) {
    // No owner and the station's ERP connection, so the query reads exactly what the station's
    // writes left there.
    TSQLQuery q(nullptr, &station.erp.connection());
    q.SetSQL(sql);
    q.Open();
    QVariantMap row;
    // Only the first row is read; no row gives an empty map, which callers test with isEmpty.
    if (!q.Eof())
        for (int i = 0; i < q.FieldCount(); ++i)
            row.insert(q.Fields(i).FieldName(), q.Fields(i).Value());
    return row;
}

// The five compared columns of a LOG_ALTERACOES row; DATA_LG is selected but left out, so the
// expectations need no timestamps.
struct LogRow {
    QString chave, campo, usuario, vrAnt, vrAtu;
    bool operator==(const LogRow& o) const {
        return chave == o.chave && campo == o.campo && usuario == o.usuario && vrAnt == o.vrAnt &&
               vrAtu == o.vrAtu;
    }
};

// Lets gtest print both sides when two LogRow vectors differ.
std::ostream& operator<<(std::ostream& os, const LogRow& r) {
    return os << '{' << r.chave.toStdString() << ", " << r.campo.toStdString() << ", "
              << r.usuario.toStdString() << ", " << r.vrAnt.toStdString() << ", " << r.vrAtu.toStdString()
              << '}';
}

// The change-log rows written for a table after the demo's own.
QVector<LogRow> LogRows(Station& station, const QString& table) {
    TSQLQuery q(nullptr, &station.erp.connection());
    // Only rows for the table dated today or later, ordered by ID_LG, so an expected vector must
    // list log rows in the order they were written.
    q.SetSQL(QStringLiteral(
        "select CHAVE_LG, CAMPO_LG, USUARIO_LG, VRANT_LG, VRATU_LG, DATA_LG from LOG_ALTERACOES "
        "where ARQ_LG = :ARQ and DATA_LG >= current_date order by ID_LG"));
    q.ParamByName(QStringLiteral("ARQ")).setAsString(table);
    q.Open();
    QVector<LogRow> rows;
    // Fields are read by position, following the select list: key, field, user, old value, new
    // value.
    for (; !q.Eof(); q.Next())
        rows << LogRow{q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                       q.Fields(3).AsString(), q.Fields(4).AsString()};
    return rows;
}

// ---------------------------------------------------------------- production sector

TEST(ProductionSectorRow, ABoxCreatesItsTicketsRowOnTheStationsSector) {
    // Per case: the label scanned and the row it should produce, with ficha, subficha, booking
    // kind and CODCXCOLET_PS; a default QVariant means no box is stored.
    struct Case {
        const char* name;
        QString sqlSetup;
        QString barcode;
        QString ficha;
        QString subficha;
        QString tipo;
        QVariant codCxColet;
    };
    // A 12-digit label books the whole ticket (kind F, subficha 0000, no box); a 10-digit one
    // books its sub-ticket with the box (T); with TALAO_CX set to 0 it falls back to subficha 0000
    // and stores no box, while staying kind T.
    const Case cases[] = {
        {"12-digit label: the whole ticket",
         {},
         Label12(4120103),
         QStringLiteral("0002"),
         QStringLiteral("0000"),
         QStringLiteral("F"),
         {}},
        {"sub-ticket label: its own sub-ticket and box",
         {},
         Label10(4120102),
         QStringLiteral("0001"),
         QStringLiteral("0002"),
         QStringLiteral("T"),
         qint64(4120102)},
        {"sub-ticket label without a sub-ticket number",
         QStringLiteral("update CODCXCOLET set TALAO_CX = 0 where CODIGO_CX = 4120103"),
         Label10(4120103),
         QStringLiteral("0002"),
         QStringLiteral("0000"),
         QStringLiteral("T"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        // Setup runs before Start, so the station starts on the changed data.
        if (!c.sqlSetup.isEmpty())
            station.Exec(c.sqlSetup);
        station.Start();
        station.Scan(c.barcode);
        // Stops the case when the scan was not accepted, since every row checked below depends on
        // it.
        ASSERT_EQ(station.Verdicts().value(0), kAtualizada);

        // Change-log key: programme, ficha, subficha and sector joined by '|', e.g.
        // "000451|0002|0000|06" for the first case.
        const QString key = QStringLiteral("000451|") + c.ficha + '|' + c.subficha + QStringLiteral("|06");
        const QVariantMap row =
            Row(station,
                QStringLiteral("select * from PRODUCAO_SETOR where PROG_PS = '000451' and FICHA_PS = '%1' "
                               "and SUBFICHA_PS = '%2' and SETOR_PS = '06'")
                    .arg(c.ficha, c.subficha));
        ASSERT_FALSE(row.isEmpty());
        EXPECT_GT(row[QStringLiteral("ID_PS")].toLongLong(), 0);
        EXPECT_EQ(row[QStringLiteral("TIPO_OPERACAO_SETOR_PS")].toString(), QStringLiteral("EMB"));
        EXPECT_EQ(row[QStringLiteral("TIPO_ATUALIZACAO_PS")].toString(), c.tipo);
        // Compared as QVariants, so in the no-box cases the column must read back as a default
        // QVariant.
        EXPECT_EQ(row[QStringLiteral("CODCXCOLET_PS")], c.codCxColet);
        EXPECT_EQ(row[QStringLiteral("QTDE_PS")].toLongLong(), 12);
        // DTSAIDA_PS takes the engine's accept timestamp and HORASAIDA_PS the station clock's
        // hh:mm, so both come from the same scan.
        EXPECT_EQ(row[QStringLiteral("DTSAIDA_PS")].toDateTime(), station.Engine().Scan().DataHoraAceite);
        EXPECT_EQ(row[QStringLiteral("HORASAIDA_PS")].toString(),
                  station.clock.Now().toString(QStringLiteral("hh:mm")));
        // A new row logs once, with INSERIDO as field, old and new value, under the station's
        // user.
        const LogRow inserted{key, QStringLiteral("INSERIDO"), kUsuarioEstacao, QStringLiteral("INSERIDO"),
                              QStringLiteral("INSERIDO")};
        EXPECT_EQ(LogRows(station, QStringLiteral("PRODUCAO_SETOR")), QVector<LogRow>{inserted});
    }
}

// A row already there for the ticket and sector takes the box's pairs and
// time; only the fields that changed are logged. (A sector setting with a
// trailing blank lets the validation pass such a row: the database
// compares without the blank, the station's lists with it.)
TEST(ProductionSectorRow, AnExistingRowAddsTheBoxAndLogsEachChangedField) {
    Station station;
    // Item 009 of order 041201 uses SEMSETOR, whose lack of sectors keeps the validation from
    // trimming anything for it; box 4129901 is added to that item.
    station.AddProductWithoutSectors();
    station.AddItem(QStringLiteral("041201"), QStringLiteral("009"), QStringLiteral("SEMSETOR"),
                    QStringLiteral("000451"), QStringLiteral("0001"));
    station.AddBox(4129901, QStringLiteral("041201"), QStringLiteral("009"), 2);
    // The booking already there: sub-ticket 0002 on sector 06, kind T, box 4120199, 24 pairs,
    // dated 2020-01-02 03:04.
    station.Exec(QStringLiteral(
        "insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, "
        "TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, CODCXCOLET_PS, DTSAIDA_PS, HORASAIDA_PS, "
        "QTDE_PS) values (0, '000451', '0001', '0002', '06', 'EMB', 'T', 4120199, "
        "'2020-01-02 03:04:00', '03:04', 24)"));
    // Set before Start, so the station reads the trailing-blank sector code when it starts.
    station.SetParam(kAtu, QStringLiteral("SETOR_ATU_PRODUCAO_SETOR"), QStringLiteral("06 "));
    station.Start();
    station.Scan(Label10(4129901));
    ASSERT_EQ(station.Verdicts().value(0), kAtualizada);

    // Still one row for the ticket: the scan changed the existing row and did not add a second.
    EXPECT_EQ(station
                  .Value(QStringLiteral("select count(*) from PRODUCAO_SETOR where PROG_PS = '000451' and "
                                        "FICHA_PS = '0001' and SUBFICHA_PS = '0002'"))
                  .toInt(),
              1);
    const QVariantMap row =
        Row(station, QStringLiteral("select * from PRODUCAO_SETOR where PROG_PS = '000451' and "
                                    "FICHA_PS = '0001' and SUBFICHA_PS = '0002'"));
    // The 24 pairs already booked plus the box's 12 give 36.
    EXPECT_EQ(row[QStringLiteral("QTDE_PS")].toLongLong(), 36);
    EXPECT_EQ(row[QStringLiteral("CODCXCOLET_PS")].toLongLong(), 4120199); // creation columns stay
    EXPECT_EQ(row[QStringLiteral("TIPO_ATUALIZACAO_PS")].toString(), QStringLiteral("T"));
    const QDateTime aceite = station.Engine().Scan().DataHoraAceite;
    const QString hora = station.clock.Now().toString(QStringLiteral("hh:mm"));
    EXPECT_EQ(row[QStringLiteral("DTSAIDA_PS")].toDateTime(), aceite);
    EXPECT_EQ(row[QStringLiteral("HORASAIDA_PS")].toString(), hora);

    const QString key = QStringLiteral("000451|0001|0002|06");
    const QVector<LogRow> logged = LogRows(station, QStringLiteral("PRODUCAO_SETOR"));
    // One log row per changed field, in write order: date, time, quantity; the date is logged as
    // dd/MM/yyyy hh:mm:ss, so 2020-01-02 03:04:00 reads 02/01/2020 03:04:00, and the box and kind
    // columns, left as they were, log nothing.
    const QVector<LogRow> expected{
        {key, QStringLiteral("DTSAIDA_PS"), kUsuarioEstacao, QStringLiteral("02/01/2020 03:04:00"),
         aceite.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))},
        {key, QStringLiteral("HORASAIDA_PS"), kUsuarioEstacao, QStringLiteral("03:04"), hora},
        {key, QStringLiteral("QTDE_PS"), kUsuarioEstacao, QStringLiteral("24"), QStringLiteral("36")},
    };
    EXPECT_EQ(logged, expected);
}

// Box 4121201's programme has no tickets and box 4120902 is refused because sector 05 was never
// booked; both end in one Alerta dialog with no box stamp and no production-sector row.
TEST(ProductionSectorRow, ABoxThatCannotBeBookedIsNotUpdated) {
    struct Case {
        const char* name;
        qint64 box;
        QStringList verdicts;
        QString alert;
    };
    // The first case shows no verdict line at all, only the dialog; the second shows the
    // validation's message as its verdict.
    const Case cases[] = {
        {"programming without tickets",
         4121201,
         {},
         QStringLiteral(
             "A etiqueta coletiva atualizada não possui Programação/Ficha\re não será atualizada no Produção "
             "Setor.")},
        {"refused by the production validation",
         4120902,
         {QStringLiteral("Setor anterior 05 não foi baixado!")},
         QStringLiteral(
             "Etiqueta não passou nas validações da Atualização de Produção e não será atualizada.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        station.Start();
        // Counted after Start, so only the scan's own effect is measured.
        const QVariant rowsBefore = station.Value(QStringLiteral("select count(*) from PRODUCAO_SETOR"));
        station.Scan(Label12(c.box));
        EXPECT_EQ(station.Verdicts(), c.verdicts);
        ASSERT_EQ(station.dialogs.Shown().size(), 1);
        EXPECT_EQ(station.dialogs.Shown()[0].caption, QStringLiteral("Alerta"));
        EXPECT_EQ(station.dialogs.Shown()[0].text, c.alert);
        // The order field of the display stays empty, so the refused box never got as far as
        // showing its order.
        EXPECT_TRUE(station.Engine().Display()[TDisplay::edPed].isEmpty());
        EXPECT_TRUE(
            station
                .Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = %1").arg(c.box))
                .isNull());
        EXPECT_EQ(station.Value(QStringLiteral("select count(*) from PRODUCAO_SETOR")), rowsBefore);
    }
}

// ---------------------------------------------------------------- the box

TEST(BoxUpdate, MarksTheBoxWithServerTimeUserAndConveyor) {
    struct Case {
        const char* name;
        QString ini;
        QString usuario;
        QString esteira;
    };
    // The demo ini gives conveyor 01; an ini with only INJETORA=N gives empty text, not null, and
    // the QVariant comparison below tells the two apart.
    const Case cases[] = {
        {"demo conveyor, nobody logged in", Station::DemoIni(), {}, QStringLiteral("01")},
        {"no conveyor: empty text", QStringLiteral("[LOCAL]\nINJETORA=N\n"), {}, QString(QLatin1String(""))},
        {"a logged-in user", Station::DemoIni(), QStringLiteral("MARIA"), QStringLiteral("01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station(QString(), c.ini);
        // Sets the global Sistema's user on every case, so one case's user cannot carry into the
        // next; an empty user makes the station write SORVANE.
        GetSistema().SetUsuario(c.usuario);
        TScanEngine& engine = station.Start();
        // Read after Start, so the scan's share is exactly one volume and the box's 12 pairs.
        const qint64 volumes = engine.TotalVolumes();
        const qint64 pares = engine.TotalPares();
        station.Scan(Label12(4120103));
        ASSERT_EQ(station.Verdicts(), QStringList{kAtualizada});
        // AGORA reads the server's current time in the same query, bounding DTATUALIZ_CX between
        // the accept time and the server's now.
        const QVariantMap box =
            Row(station, QStringLiteral("select DTATUALIZ_CX, USUARIO_CX, ESTEIRA_CX, "
                                        "cast('now' as timestamp) as AGORA from CODCXCOLET where "
                                        "CODIGO_CX = 4120103"));
        EXPECT_GE(box[QStringLiteral("DTATUALIZ_CX")].toDateTime(), engine.Scan().DataHoraAceite);
        EXPECT_LE(box[QStringLiteral("DTATUALIZ_CX")].toDateTime(),
                  box[QStringLiteral("AGORA")].toDateTime());
        EXPECT_EQ(box[QStringLiteral("USUARIO_CX")].toString(),
                  c.usuario.isEmpty() ? QStringLiteral("SORVANE") : c.usuario);
        EXPECT_EQ(box[QStringLiteral("ESTEIRA_CX")], QVariant(c.esteira));
        EXPECT_EQ(engine.TotalVolumes(), volumes + 1);
        EXPECT_EQ(engine.TotalPares(), pares + 12);
        // The barcode buffer is left empty after an accepted scan.
        EXPECT_TRUE(engine.CodBar().isEmpty());
    }
}

TEST(OrderCompletion, SaidForTheFlagAndForNursaWhenEveryItemIsReleasedOrCancelled) {
    // Per case: company name given to the Station, the EXIBIR_MSG_PEDIDO_CONCLUIDO flag, the label
    // and the verdicts expected.
    struct Case {
        const char* company;
        const char* flag;
        QString barcode;
        QStringList verdicts;
    };
    // Box 4120303 completes its order: PASSOFIRME says so only when the flag is S, NURSA even when
    // it is N, and lowercase nursa does not, so the company match depends on case.
    const Case cases[] = {
        {"PASSOFIRME", "S", Label10(4120303), {kAtualizada, kConcluido}},
        {"PASSOFIRME", "N", Label10(4120303), {kAtualizada}},
        {"NURSA", "N", Label10(4120303), {kAtualizada, kConcluido}},
        {"nursa", "N", Label10(4120303), {kAtualizada}},
        {"PASSOFIRME", "S", Label12(4120103), {kAtualizada}}, // its order has items in production
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.company) + " " + c.flag + " " + c.barcode.toStdString());
        Station station(QString::fromLatin1(c.company));
        station.SetParam(kAtu, QStringLiteral("EXIBIR_MSG_PEDIDO_CONCLUIDO"), QString::fromLatin1(c.flag));
        station.Start();
        station.Scan(c.barcode);
        EXPECT_EQ(station.Verdicts(), c.verdicts);
    }
}

TEST(ItemRelease, TheLastBoxOfAnItemReleasesItForQuila) {
    // Per case: company name, whether another box of the same item stays unread, and the item's
    // expected SIT_IT.
    struct Case {
        const char* company;
        bool siblingPending;
        QString situation;
    };
    // Only QUILA and QUILA_SOLADO release the item, and only when the scanned box was its last;
    // PASSOFIRME leaves it at P.
    const Case cases[] = {
        {"QUILA", false, QStringLiteral("L")},
        {"QUILA_SOLADO", false, QStringLiteral("L")},
        {"QUILA", true, QStringLiteral("P")},
        {"PASSOFIRME", false, QStringLiteral("P")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.company) + (c.siblingPending ? " with a pending box" : ""));
        Station station(QString::fromLatin1(c.company));
        // A second box on item 041201/002 stays unread after the scan, so the item still has a box
        // pending.
        if (c.siblingPending)
            station.AddBox(4120104, QStringLiteral("041201"), QStringLiteral("002"), 2);
        station.Start();
        station.Scan(Label12(4120103));
        ASSERT_EQ(station.Verdicts().value(0), kAtualizada);
        const QVariantMap item = Row(
            station,
            QStringLiteral(
                "select SIT_IT, DTLIBERA_IT from ITENSPV where PEDIDO_IT = '041201' and ITEM_IT = '002'"));
        EXPECT_EQ(item[QStringLiteral("SIT_IT")].toString(), c.situation);
        // Even on release, DTLIBERA_IT stays null.
        EXPECT_TRUE(item[QStringLiteral("DTLIBERA_IT")].isNull());
        QVector<LogRow> expected;
        // The release log's old value is a fixed text, not the previous situation; the new value
        // is L.
        if (c.situation == QLatin1String("L"))
            expected << LogRow{
                QStringLiteral("041201|002"), QStringLiteral("SIT_IT"), QStringLiteral("SORVANE"),
                QStringLiteral("LIBERAÇÃO AUTOMÁTICA PELA ATUALIZAÇÃO CX COLETIVA"), QStringLiteral("L")};
        EXPECT_EQ(LogRows(station, QStringLiteral("ITENSPV")), expected);
    }
}

TEST(UnitBoxes, TheLastCollectiveBoxWritesOffTheItemsPendingUnitBoxes) {
    // Per case: the ATU_ETIQ_CX_UNIT_PEND flag, whether another box of the item stays unread, and
    // whether the pending unit boxes are written off.
    struct Case {
        const char* name;
        const char* flag;
        bool siblingPending;
        bool writtenOff;
    };
    const Case cases[] = {
        {"last box", "S", false, true},
        {"switched off", "N", false, false},
        {"another box of the item pending", "S", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station station;
        if (c.siblingPending)
            station.AddBox(4120104, QStringLiteral("041201"), QStringLiteral("002"), 2);
        station.SetParam(kAtu, QStringLiteral("ATU_ETIQ_CX_UNIT_PEND"), QString::fromLatin1(c.flag));
        // Counted before the scan; the assert keeps the test from passing with no pending unit
        // boxes to write off.
        const int pending =
            station
                .Value(QStringLiteral("select count(*) from CODCXUNIT where PEDIDO_CX = '041201' "
                                      "and ITEM_CX = '002' and DTBAIXA_CX is null"))
                .toInt();
        ASSERT_GT(pending, 0);
        station.Start();
        station.Scan(Label12(4120103));
        ASSERT_EQ(station.Verdicts().value(0), kAtualizada);
        // Appends the raw condition to the filter on order 041201, item 002.
        auto count = [&](const char* where) {
            return station
                .Value(QStringLiteral(
                           "select count(*) from CODCXUNIT where PEDIDO_CX = '041201' and ITEM_CX = '002' "
                           "and ") +
                       QLatin1String(where))
                .toInt();
        };
        // Written off means every pending unit box gets today's DTBAIXA_CX, employee CXC, conveyor
        // 01 and sector 06; otherwise not one of them changes.
        EXPECT_EQ(count("DTBAIXA_CX is null"), c.writtenOff ? 0 : pending);
        EXPECT_EQ(count("FUNCIONARIO_CX = 'CXC' and ESTEIRA_CX = '01' and SETOR_CX = '06' and DTBAIXA_CX >= "
                        "current_date"),
                  c.writtenOff ? pending : 0);
        // Those written off before keep what they had.
        EXPECT_EQ(count("FUNCIONARIO_CX = '0147' and ESTEIRA_CX = '02' and SETOR_CX = '07'"), 2);
    }
}

// ---------------------------------------------------------------- stock paths

// What a stock path saw of the scan, and what it did. A box movement runs
// the given act with the scan's writes.
class TRecordingStockPaths : public IStockPaths {
public:
    // What record captured at each call.
    struct Call {
        QString operation;
        qint64 codigoCaixa = 0;
        QString pedido, itemPed;
        // Held by value, so it keeps the scan state as it stood during the call.
        TScanState scan;
        QString usuario, tamanho, situacao;
        int filialEstoque = 0;
    };
    using Act = std::function<void(IScanContext&, TScanWrites&)>;

    // Keeps a reference to the caller's vector, which must still exist whenever a stock path is
    // called; act may be empty.
    explicit TRecordingStockPaths(QVector<Call>& calls, Act act = {})
        : m_calls(calls), m_act(std::move(act)) {}

    // Records first with no order, then runs the act with the scan's live context and writes, so a
    // test can drive TScanWrites from inside the movement.
    void MovimentarEstoqueCaixa(IScanContext& scan, TScanWrites& writes, qint64 codigoCaixa) override {
        record(scan, QStringLiteral("MovimentarEstoqueCaixa"), codigoCaixa, {});
        if (m_act)
            m_act(scan, writes);
    }
    // Records the order it was given; this path gets no writes object, so it only records.
    void EntrarEstoqueProducao(IScanContext& scan, qint64 codigoCaixa, const QString& pedido) override {
        record(scan, QStringLiteral("EntrarEstoqueProducao"), codigoCaixa, pedido);
    }

private:
    // Reads ITEMPED_CX through Campo, TAMANHO_PR and SIT_IT of the open box through Caixa, the
    // station's user and the settings' stock branch.
    void record(IScanContext& scan, const QString& operation, qint64 codigoCaixa, const QString& pedido) {
        m_calls << Call{operation,
                        codigoCaixa,
                        pedido,
                        scan.Campo(QStringLiteral("ITEMPED_CX")),
                        scan.Scan(),
                        scan.UsuarioEstacao(),
                        scan.Caixa(QStringLiteral("TAMANHO_PR")).AsString(),
                        scan.Caixa(QStringLiteral("SIT_IT")).AsString(),
                        scan.Settings().FilialEstoque};
    }

    QVector<Call>& m_calls;
    Act m_act;
};

// Four inputs set through PARAM and ITENSPV/PEDVENDA, plus the stock path expected; a null
// prontaEntrega leaves the setting empty.
struct DispatchCase {
    const char* atualizarEstoque;
    const char* saidaReservado;
    const char* prontaEntrega;
    const char* situacao;
    const char* tipoPedido;
    const char* operation; // empty: none
};

TEST(StockDispatch, ChoosesTheStockPathBySettingsSituationAndOrderType) {
    // With ATUALIZAR_ESTOQUE S and GERAR_SAIDA S, order type PE moves the box and N goes to
    // production stock; a reserved item (R) moves the box when only GERAR_SAIDA is S, and a billed
    // item (F) gets no path in the last two rows.
    const DispatchCase cases[] = {
        {"S", "S", "PE", "P", "N", "EntrarEstoqueProducao"},
        {"S", "S", "PE", "P", "PE", "MovimentarEstoqueCaixa"},
        {"S", "N", nullptr, "P", "N", "MovimentarEstoqueCaixa"},
        {"N", "S", "PE", "R", "N", "MovimentarEstoqueCaixa"},
        {"S", "N", "PE", "R", "N", "EntrarEstoqueProducao"},
        {"N", "S", "PE", "P", "N", "EntrarEstoqueProducao"},
        {"N", "S", nullptr, "P", "N", "EntrarEstoqueProducao"},
        {"N", "N", "PE", "P", "PE", "EntrarEstoqueProducao"},
        {"N", "N", nullptr, "F", "N", "EntrarEstoqueProducao"},
        {"S", "N", "PE", "F", "PE", ""},
        {"N", "S", nullptr, "F", "N", ""},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(std::string("ATUALIZAR_ESTOQUE=") + c.atualizarEstoque + " GERAR_SAIDA=" +
                     c.saidaReservado + " pronta entrega=" + (c.prontaEntrega ? c.prontaEntrega : "-") +
                     " SIT_IT=" + c.situacao + " TIPO_PV=" + c.tipoPedido);
        Station station;
        station.SetParam(kAtu, QStringLiteral("ATUALIZAR_ESTOQUE"), QString::fromLatin1(c.atualizarEstoque));
        station.SetParam(kAtu, QStringLiteral("GERAR_SAIDA_EST_ITEM_RESERVADO"),
                         QString::fromLatin1(c.saidaReservado));
        station.SetParam(kAtu, QStringLiteral("TIPO_PED_EST_PRONTA_ENTREGA"),
                         c.prontaEntrega ? QString::fromLatin1(c.prontaEntrega) : QString());
        // ATU_ITEM_PED_FATURADO is S in every case, so only the other inputs vary.
        station.SetParam(kAtu, QStringLiteral("ATU_ITEM_PED_FATURADO"), QStringLiteral("S"));
        station.Exec(
            QStringLiteral("update ITENSPV set SIT_IT = '%1' where PEDIDO_IT = '041201' and ITEM_IT = '002'")
                .arg(QLatin1String(c.situacao)));
        station.Exec(QStringLiteral("update PEDVENDA set TIPO_PV = '%1' where NUM_PV = '041201'")
                         .arg(QLatin1String(c.tipoPedido)));
        QVector<TRecordingStockPaths::Call> calls;
        // Start with the recorder in place of the default stock paths; calls fills during Scan.
        station.Start(std::make_unique<TRecordingStockPaths>(calls));
        station.Scan(Label12(4120103));
        ASSERT_EQ(station.Verdicts().value(0), kAtualizada);
        const QString operation = QString::fromLatin1(c.operation);
        if (operation.isEmpty()) {
            EXPECT_TRUE(calls.isEmpty());
            // A scan with no stock path is still accepted and adds the billed-order warning as a
            // second verdict.
            EXPECT_EQ(station.Verdicts().value(1),
                      QStringLiteral("Pedido Faturado não será baixado no estoque!"));
        } else {
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(calls[0].operation, operation);
            EXPECT_EQ(calls[0].codigoCaixa, 4120103);
            // When a path runs, the accept line is the only verdict.
            EXPECT_EQ(station.Verdicts().size(), 1);
        }
    }
}

// The stock path gets the scan as it stands: stamps, pairs, branch, user,
// the open box and the settings; the production stock gets order and item.
TEST(StockDispatch, TheStockPathReadsTheAcceptedScan) {
    Station station;
    QVector<TRecordingStockPaths::Call> calls;
    station.Start(std::make_unique<TRecordingStockPaths>(calls));
    station.Scan(Label12(4120103));
    ASSERT_EQ(calls.size(), 1);
    const TRecordingStockPaths::Call& call = calls[0];
    EXPECT_EQ(call.operation, QStringLiteral("EntrarEstoqueProducao"));
    EXPECT_EQ(call.pedido, QStringLiteral("041201"));
    EXPECT_EQ(call.itemPed, QStringLiteral("002"));
    // For box 4120103 on a 12-digit label: 12 pairs, branch 1 in the scan, size 02, and stock
    // branch 2 from the settings, which differs from the scan's branch.
    EXPECT_EQ(call.scan.QtPar, 12);
    EXPECT_EQ(call.scan.FilialEstPr, 1);
    EXPECT_FALSE(call.scan.DezDigitos);
    EXPECT_TRUE(call.scan.DataHoraAceite.isValid());
    EXPECT_EQ(call.scan.HoraAceite, station.clock.Now().toString(QStringLiteral("hh:mm")));
    EXPECT_EQ(call.usuario, QStringLiteral("SORVANE"));
    EXPECT_EQ(call.tamanho, QStringLiteral("02"));
    EXPECT_EQ(call.filialEstoque, 2);
}

// Without stock paths the station still refuses nothing more and moves nothing.
TEST(StockDispatch, WithoutStockPathsNothingMoves) {
    // Start with no stock paths: both labels are accepted and neither stock table gains a row.
    Station station;
    station.Start();
    const QVariant movements = station.Value(QStringLiteral("select count(*) from PROD_ESTOQUE_MOV"));
    const QVariant postings = station.Value(QStringLiteral("select count(*) from PRODUCAO_ESTOQUE"));
    station.Scan(Label12(4120501)); // ready-delivery: a box movement
    station.Scan(Label12(4120103)); // customer order: the production stock
    EXPECT_EQ(station.Verdicts(), QStringList{kAtualizada});
    EXPECT_EQ(station.Value(QStringLiteral("select count(*) from PROD_ESTOQUE_MOV")), movements);
    EXPECT_EQ(station.Value(QStringLiteral("select count(*) from PRODUCAO_ESTOQUE")), postings);
}

// The item's situation after a stock movement, and its change log.
TEST(ItemSituation, AnEntryOrAnExitChangesTheItemAndLogsThePreviousSituation) {
    struct Case {
        // Per case: kind letter passed to AlterarSituacaoItem, the box, its order and item,
        // situation before and after, the date column stamped, the one left null, and the logged
        // old value.
        const char* tipo;
        qint64 box;
        QString pedido, item;
        QString before, after;
        const char* dateColumn;
        const char* otherDateColumn;
        QString vrAnt;
    };
    // E on an R item gives E and stamps DTESTOQUE_IT; S on a P item gives L and stamps
    // DTLIBERA_IT; the log's old value is the previous situation followed by a fixed text.
    const Case cases[] = {
        {"E", 4120601, QStringLiteral("041206"), QStringLiteral("001"), QStringLiteral("R"),
         QStringLiteral("E"), "DTESTOQUE_IT", "DTLIBERA_IT",
         QStringLiteral("R - ENTRADA ESTOQUE AUTOMÁTICO PELA ATUALIZAÇÃO CX COLETIVA")},
        {"S", 4120501, QStringLiteral("041205"), QStringLiteral("001"), QStringLiteral("P"),
         QStringLiteral("L"), "DTLIBERA_IT", "DTESTOQUE_IT",
         QStringLiteral("P - SAIDA ESTOQUE AUTOMÁTICO PELA ATUALIZAÇÃO CX COLETIVA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        Station station;
        QVector<TRecordingStockPaths::Call> calls;
        bool pendingBefore = true;
        const QString tipo = QString::fromLatin1(c.tipo);
        // Runs inside MovimentarEstoqueCaixa: first asks whether the item still has boxes pending
        // (false, since the scanned box was its last), then changes the situation, passing the
        // open box's current SIT_IT.
        station.Start(
            std::make_unique<TRecordingStockPaths>(calls, [&](IScanContext& scan, TScanWrites& writes) {
                pendingBefore = writes.ItemPossuiCaixasPendentes(c.pedido, c.item);
                writes.AlterarSituacaoItem(tipo, scan.Caixa(QStringLiteral("SIT_IT")).AsString());
            }));
        station.Scan(Label12(c.box));
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].operation, QStringLiteral("MovimentarEstoqueCaixa"));
        EXPECT_FALSE(pendingBefore);
        const QVariantMap item =
            Row(station,
                QStringLiteral("select SIT_IT, %1 as DATA, %2 as OUTRA from ITENSPV "
                               "where PEDIDO_IT = '%3' and ITEM_IT = '%4'")
                    .arg(QLatin1String(c.dateColumn), QLatin1String(c.otherDateColumn), c.pedido, c.item));
        EXPECT_EQ(item[QStringLiteral("SIT_IT")].toString(), c.after);
        // Stamped at or after the engine's accept time.
        EXPECT_GE(item[QStringLiteral("DATA")].toDateTime(), station.Engine().Scan().DataHoraAceite);
        EXPECT_TRUE(item[QStringLiteral("OUTRA")].isNull());
        const QVector<LogRow> expected{
            {c.pedido + '|' + c.item, QStringLiteral("SIT_IT"), QStringLiteral("SORVANE"), c.vrAnt, c.after}};
        EXPECT_EQ(LogRows(station, QStringLiteral("ITENSPV")), expected);
    }
}

TEST(ItemSituation, PendingBoxesOfAnItemAreThoseNotYetUpdated) {
    Station station;
    QVector<TRecordingStockPaths::Call> calls;
    QVector<bool> pending;
    // Asked from inside the stock path, where the scanned box 4120401 already counts as read.
    station.Start(std::make_unique<TRecordingStockPaths>(calls, [&](IScanContext&, TScanWrites& writes) {
        pending << writes.ItemPossuiCaixasPendentes(QStringLiteral("041204"), QStringLiteral("001"))
                << writes.ItemPossuiCaixasPendentes(QStringLiteral("041204"), QStringLiteral("002"));
    }));
    station.Scan(Label10(4120401)); // 4120402 of item 001 is still pending; item 002 is all read
    EXPECT_EQ(pending, (QVector<bool>{true, false}));
}

} // namespace

namespace {

// ---------------------------------------------------------------- a commit that fails

using TTone = TRecordingTonePlayer::Tone;

// Every write of the scan goes through and then its commit fails (a full
// disk; here a commit trigger while the PARAM row TESTE / FALHA exists):
// the operator sees the error in red only — no green verdict, no success
// tones before it — and nothing of the scan is kept, so the same label
// scanned once the fault is gone goes through.
TEST(CommitFailure, AScanWhoseCommitFailsShowsRedOnly) {
    Station station;
    // Turns on tones, so ScanTones shows what the operator heard.
    station.SetParam(kAtu, QStringLiteral("ALERTA_SONORO"), QStringLiteral("S"));
    station.Exec(QStringLiteral("create exception E_FALHA_COMMIT 'falha no commit'"));
    // The trigger fails a commit only while box 4120103 is stamped and the PARAM row TESTE/FALHA
    // exists.
    station.Exec(QStringLiteral(
        "create trigger FALHA_COMMIT on transaction commit as begin "
        "if (exists(select 1 from CODCXCOLET where CODIGO_CX = 4120103 and DTATUALIZ_CX is not null) and "
        "exists(select 1 from PARAM where GRUPO_PA = 'TESTE' and PARAM_PA = 'FALHA')) "
        "then exception E_FALHA_COMMIT; end"));
    // Added after the trigger; its own commit passes because the box is not stamped yet.
    station.SetParam(QStringLiteral("TESTE"), QStringLiteral("FALHA"), QStringLiteral("S"));
    TScanEngine& engine = station.Start();
    const qint64 volumes = engine.TotalVolumes();

    // The scan reports the error and then lets EDatabaseError reach the caller.
    EXPECT_THROW(station.Scan(Label12(4120103)), EDatabaseError);
    ASSERT_EQ(station.observer.verdicts.size(), 1) << station.Verdicts().join('/').toStdString();
    EXPECT_EQ(station.observer.verdicts[0].kind, TVerdict::Erro);
    EXPECT_TRUE(station.observer.verdicts[0].text.contains(QLatin1String("falha no commit")));
    // Four alternating tones, the error sound, with no success tones ahead of them.
    EXPECT_EQ(station.ScanTones(), (QVector<TTone>{{1800, 100}, {1450, 100}, {1800, 100}, {1450, 250}}));
    // Unchanged totals and a null stamp show nothing of the failed scan was kept.
    EXPECT_EQ(engine.TotalVolumes(), volumes);
    EXPECT_TRUE(station.Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = 4120103"))
                    .isNull());

    // The retry passing shows that SetParam with an empty value leaves no TESTE/FALHA row for the
    // trigger to find.
    station.SetParam(QStringLiteral("TESTE"), QStringLiteral("FALHA"), QString());
    station.Scan(Label12(4120103));
    EXPECT_EQ(station.Verdicts(), QStringList{kAtualizada});
    // The two rising tones of a success.
    EXPECT_EQ(station.ScanTones(), (QVector<TTone>{{2450, 120}, {2800, 140}}));
    EXPECT_EQ(engine.TotalVolumes(), volumes + 1);
}

} // namespace
