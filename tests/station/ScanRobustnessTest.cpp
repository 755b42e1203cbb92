// Whatever the barcode reader types, a scan ends with the station ready for
// the next one; a database error anywhere in a scan's writes leaves the
// database as it was before the scan.
#include "StationFixture.h"
#include "StationLabels.h"
#include "core/Sistema.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

// Texts a reader, a keyboard or a damaged label can produce: digits,
// letters, signs, blanks, control and non-Latin characters, any length, and
// real labels with a character or two changed.
class BarcodeNoise {
public:
    explicit BarcodeNoise(unsigned seed) : m_rng(seed) {}

    QString Next() {
        if (pick(4) == 0)
            return mutated();
        static const QString pools[] = {
            QStringLiteral("0123456789"),
            QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcz"),
            QStringLiteral("0123456789 -+.,;:'\"\\%_*()[]=\t"),
            QString::fromUtf8("0123456789çÇãéü€漢\u00a0\u200b") + QChar(0) + QChar(0x7f) + QChar(0xd83d),
        };
        const QString& pool = pools[pick(4)];
        const int length = pick(26);
        QString text;
        for (int i = 0; i < length; ++i)
            text += pool[pick(pool.size())];
        return text;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    QString mutated() {
        static const qint64 boxes[] = {4120102, 4120103, 4120201, 4120301, 4120401,
                                       4120601, 4120901, 4121106, 4121201};
        const qint64 box = boxes[pick(9)];
        QString text = pick(2) ? Label12(box) : Label10(box);
        for (int changes = pick(3); changes > 0; --changes)
            text[pick(text.size())] = QLatin1Char(char('0' + pick(10)));
        return text;
    }

    std::mt19937 m_rng;
};

TEST(ScanRobustness, AnyTextEndsInAVerdictWithTheStationReady) {
    Station station;
    // A box no noise reaches: its number is far from every label mutated.
    station.AddBox(7654321, QStringLiteral("041209"), QStringLiteral("001"), 1);
    station.Start();
    BarcodeNoise noise(20240613);
    for (int i = 0; i < 1500; ++i) {
        const QString text = noise.Next();
        SCOPED_TRACE(text.toStdString());
        ASSERT_NO_THROW(station.Scan(text));
        const QString typed = text.left(20);
        EXPECT_EQ(station.Engine().CodBar(), typed.size() < 10 ? typed : QString());
    }
    // And it still reads a label through every rule as before.
    station.Scan(Label12(7654321));
    EXPECT_EQ(station.Verdicts(), QStringList{QStringLiteral("Obrigatório a atualização no Setor 04,05.")});
}

// ---------------------------------------------------------------- database errors

qint64 Count(Station& station, const QString& sql) {
    return station.Value(sql).toLongLong();
}

void ExpectFailedScan(Station& station, const QString& barcode) {
    try {
        station.Scan(barcode);
        ADD_FAILURE() << "the scan did not fail";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("falha injetada"))) << e.what();
    }
}

// Every row of the tables a scan writes, as text, table by table.
QStringList Snapshot(Station& station) {
    static const char* const tables[] = {
        "CODCXCOLET",     "CODCXUNIT",        "ITENSPV",          "PRODUCAO_SETOR",
        "LOG_ALTERACOES", "PRODUCAO_ESTOQUE", "PROD_ESTOQUE_MOV", "PROD_ESTOQUE_MOV_CXCOL",
        "TABELA"};
    QStringList rows;
    TSQLConnection& db = station.erp.connection();
    for (const char* table : tables) {
        TSQLQuery q(nullptr, &db);
        q.SetSQL(QStringLiteral("select * from ") + QLatin1String(table));
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 0; i < q.FieldCount(); ++i)
                values << q.Fields(i).AsString();
            rows << QLatin1String(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    rows.sort();
    return rows;
}

// A failure at each write of an accepted box: the whole scan rolls back —
// booking, box, item, unit boxes, logs, posting — the station shows the
// error in red and keeps its totals, and the same label scanned again once
// the fault is gone goes through in full.
TEST(DatabaseErrorMidScan, AFailureAtAnyWriteLeavesTheDatabaseAsBeforeAndARescanCompletesIt) {
    struct Case {
        const char* step;
        QString empresa;
        QString table;
        QString condition;
    };
    const Case cases[] = {
        {"sector booking", {}, QStringLiteral("PRODUCAO_SETOR"), QStringLiteral("new.FICHA_PS = '0002'")},
        {"sector booking's log",
         {},
         QStringLiteral("LOG_ALTERACOES"),
         QStringLiteral("new.ARQ_LG = 'PRODUCAO_SETOR'")},
        {"box update", {}, QStringLiteral("CODCXCOLET"), QStringLiteral("new.CODIGO_CX = 4120103")},
        {"item release", QStringLiteral("QUILA"), QStringLiteral("ITENSPV"),
         QStringLiteral("new.PEDIDO_IT = '041201' and new.SIT_IT = 'L'")},
        {"item release's log", QStringLiteral("QUILA"), QStringLiteral("LOG_ALTERACOES"),
         QStringLiteral("new.CHAVE_LG = '041201|002'")},
        {"unit boxes", QStringLiteral("QUILA"), QStringLiteral("CODCXUNIT"),
         QStringLiteral("new.PEDIDO_CX = '041201'")},
        {"production stock posting",
         {},
         QStringLiteral("PRODUCAO_ESTOQUE"),
         QStringLiteral("new.CODIGO_CXCOLET_ES = 4120103")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Station station(c.empresa);
        station.SetParam(QStringLiteral("ATU_CAIXA_COLETIVA"), QStringLiteral("ATU_ETIQ_CX_UNIT_PEND"),
                         QStringLiteral("S"));
        // The trigger fails while the PARAM row TESTE / FALHA exists.
        InjectWriteFailure(station.erp.connection(), c.table,
                           c.condition + QStringLiteral(" and ") + WhileParamFalha());
        station.SetParam(QStringLiteral("TESTE"), QStringLiteral("FALHA"), QStringLiteral("S"));
        // The company that releases items posts nothing here: its release
        // leaves no release date, which the production stock refuses.
        TScanEngine& engine = c.empresa.isEmpty() ? station.StartWithStock() : station.Start();
        const qint64 volumes = engine.TotalVolumes();
        const QStringList before = Snapshot(station);

        ExpectFailedScan(station, Label12(4120103));
        EXPECT_EQ(Snapshot(station), before);
        EXPECT_FALSE(GetSistema().MainConnection().InTransaction());
        EXPECT_EQ(engine.TotalVolumes(), volumes);
        EXPECT_EQ(engine.Verdict().color, QColor(255, 0, 0));
        EXPECT_TRUE(engine.Verdict().text.contains(QLatin1String("falha injetada")));
        EXPECT_FALSE(station.Verdicts().contains(QStringLiteral("Etiqueta Atualizada.")));

        station.SetParam(QStringLiteral("TESTE"), QStringLiteral("FALHA"), QString());
        station.Scan(Label12(4120103));
        EXPECT_TRUE(station.Verdicts().contains(QStringLiteral("Etiqueta Atualizada.")))
            << station.Verdicts().join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(engine.TotalVolumes(), volumes + 1);
        EXPECT_FALSE(
            station.Value(QStringLiteral("select DTATUALIZ_CX from CODCXCOLET where CODIGO_CX = 4120103"))
                .isNull());
        EXPECT_EQ(
            Count(station, QStringLiteral("select count(*) from PRODUCAO_SETOR where PROG_PS = '000451' "
                                          "and FICHA_PS = '0002' and SETOR_PS = '06'")),
            1);
        EXPECT_EQ(Count(station, QStringLiteral("select count(*) from LOG_ALTERACOES where ARQ_LG = "
                                                "'PRODUCAO_SETOR' and CHAVE_LG = '000451|0002|0000|06'")),
                  1);
        if (c.empresa.isEmpty()) {
            EXPECT_GT(Count(station, QStringLiteral("select count(*) from PRODUCAO_ESTOQUE where "
                                                    "CODIGO_CXCOLET_ES = 4120103")),
                      0);
        } else {
            EXPECT_EQ(station.Value(QStringLiteral(
                          "select SIT_IT from ITENSPV where PEDIDO_IT = '041201' and ITEM_IT = '002'")),
                      QVariant(QStringLiteral("L")));
            EXPECT_EQ(Count(station, QStringLiteral("select count(*) from LOG_ALTERACOES where ARQ_LG = "
                                                    "'ITENSPV' and CHAVE_LG = '041201|002'")),
                      1);
            EXPECT_EQ(
                Count(station, QStringLiteral("select count(*) from CODCXUNIT where PEDIDO_CX = '041201' "
                                              "and ITEM_CX = '002' and DTBAIXA_CX is null")),
                0);
        }
    }
}

// ---------------------------------------------------------------- two stations, one item

// What another station's scan of box 4120401 holds until it commits: the
// lock on the order item 041204/001, taken first in its transaction.
const QString kTravaItem =
    QStringLiteral("select PEDIDO_IT from ITENSPV where PEDIDO_IT = '041204' and ITEM_IT = '001' with lock");

qint64 ItemLogLines(Station& station) {
    return Count(station, QStringLiteral("select count(*) from LOG_ALTERACOES where ARQ_LG = 'ITENSPV' and "
                                         "CAMPO_LG = 'SIT_IT' and CHAVE_LG = '041204|001'"));
}

// The last two boxes of a ready-delivery item on two conveyors at once.
// Station A (a connection of its own, in a thread of its own) has locked
// the item and marked its box 4120401 as read, not yet committed. Station
// B's scan of 4120402 counts A's box as pending in its reads, then waits
// for the item; A commits only once B is seen waiting (in the monitoring
// tables). B's lock then goes through, its writes see A's box read and it
// puts the item into the stock: changed and logged once.
TEST(TwoStationsOneItem, TheSecondWaitsForTheFirstAndCompletesTheItemOnce) {
    Station station;
    station.StartWithStock();
    std::promise<void> held;
    std::atomic<bool> sawWaiting{false};
    std::string failure;
    std::thread stationA([&] {
        bool signalled = false;
        try {
            const std::unique_ptr<TSQLConnection> a = station.erp.connect();
            const std::unique_ptr<TSQLConnection> monitor = station.erp.connect();
            a->StartTransaction();
            a->Execute(kTravaItem);
            a->Execute(QStringLiteral("update CODCXCOLET set DTATUALIZ_CX = current_timestamp, USUARIO_CX = "
                                      "'SORVANE', ESTEIRA_CX = '02' where CODIGO_CX = 4120401"));
            const qint64 attachmentA =
                a->Execute(QStringLiteral("select current_connection from rdb$database"))
                    .rows.value(0)
                    .value(0)
                    .toLongLong();
            held.set_value();
            signalled = true;
            // Each look in a transaction of its own: the monitoring tables
            // are a snapshot per transaction.
            for (int look = 0; look < 6000 && !sawWaiting; ++look) {
                monitor->StartTransaction();
                sawWaiting = monitor
                                 ->Execute(QStringLiteral("select count(*) from MON$STATEMENTS where "
                                                          "MON$ATTACHMENT_ID not in (current_connection, %1) "
                                                          "and MON$STATE = 1 and MON$SQL_TEXT containing "
                                                          "'with lock'")
                                               .arg(attachmentA))
                                 .rows.value(0)
                                 .value(0)
                                 .toLongLong() > 0;
                monitor->Commit();
                if (!sawWaiting)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            a->Commit();
            a->Close();
            monitor->Close();
        } catch (const Exception& e) {
            failure = e.what();
        }
        if (!signalled)
            held.set_value();
    });
    held.get_future().wait();
    try {
        station.Scan(Label10(4120402));
    } catch (const Exception& e) {
        ADD_FAILURE() << e.what();
    }
    stationA.join();
    ASSERT_EQ(failure, std::string());
    EXPECT_TRUE(sawWaiting);

    EXPECT_EQ(station.Engine().Verdict().text, QStringLiteral("Etiqueta Atualizada."));
    EXPECT_EQ(station.Verdicts(), QStringList{QStringLiteral("Etiqueta Atualizada.")});
    EXPECT_EQ(station.Value(QStringLiteral(
                  "select SIT_IT from ITENSPV where PEDIDO_IT = '041204' and ITEM_IT = '001'")),
              QVariant(QStringLiteral("E")));
    EXPECT_EQ(ItemLogLines(station), 1);
    EXPECT_EQ(Count(station, QStringLiteral("select count(*) from PROD_ESTOQUE_MOV where CODIGO_CXCOLET_MV = "
                                            "4120402")),
              1);
    const QVector<TTraceEvent> locks = station.StatementsWith(QStringLiteral("with lock"));
    ASSERT_FALSE(locks.isEmpty());
    EXPECT_TRUE(locks.last().error.isEmpty()) << locks.last().error.toStdString();
}

// A station that holds the item longer than the lock time-out: the scan
// ends with the database's error in red after one try (the peer would hold
// it again), nothing written, and the same label goes through once the
// item is free.
TEST(TwoStationsOneItem, AStationHoldingTheItemTooLongEndsTheScanWithNothingWritten) {
    Station station;
    TScanEngine& engine = station.StartWithStock();
    const QStringList before = Snapshot(station);
    const std::unique_ptr<TSQLConnection> other = station.erp.connect();
    other->StartTransaction();
    other->Execute(kTravaItem);
    QString error;
    try {
        station.Scan(Label10(4120401));
        ADD_FAILURE() << "the scan did not fail";
    } catch (const EDatabaseError& e) {
        error = e.message();
    }
    other->Rollback();
    other->Close();
    EXPECT_EQ(station.StatementsWith(QStringLiteral("with lock")).size(), 1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(engine.Verdict().text, error);
    EXPECT_EQ(engine.Verdict().color, QColor(255, 0, 0));
    EXPECT_FALSE(GetSistema().MainConnection().InTransaction());
    EXPECT_EQ(Snapshot(station), before);

    station.Scan(Label10(4120401));
    EXPECT_EQ(station.Verdicts(), QStringList{QStringLiteral("Etiqueta Atualizada.")});
}

} // namespace
