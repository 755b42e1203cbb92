// sorvane-scan killed (SIGKILL) at random moments while it scans a stream of
// accepted boxes, many times over, on the demo's embedded database with its
// forced writes on: after every kill each box of the stream is either fully
// processed (box, sector row and its log, stock movement with its tracking
// row or production posting) or untouched, and a ready-delivery item is in
// the stock, logged once, exactly when all its boxes are. A last run without
// a kill scans what is left, and then every box is fully processed.
#include "app/DemoInstallation.h"
#include "db/SQLConnection.h"

#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <random>

namespace {

using Orders = TGeneratedOrders;

constexpr int kOrders = 40;
constexpr int kKills = 30;
// A kill lands at most this long after the station's first answer, a few
// scans into its stream.
constexpr int kMaxKillDelayMs = 60;
// Far beyond what a start or a run takes; only a hung station reaches it.
constexpr int kTimeoutMs = 5 * 60 * 1000;

// What a box of the stream left, as "box sector-row sector-log movement
// tracking posting-lines".
const QString kUntouched = QStringLiteral("0 0 0 0 0 0");
const QString kMovedToStock = QStringLiteral("1 1 1 1 1 0");
const QString kPosted = QStringLiteral("1 1 1 0 0 6"); // one posting line per size of the grid

const QString kCodes =
    QStringLiteral("between %1 and %2")
        .arg(Orders::BoxCode(Orders::Order(0), 1, 1))
        .arg(Orders::BoxCode(Orders::Order(kOrders - 1), Orders::kItems, Orders::kBoxesPerItem));
const QString kOrderNumbers =
    QStringLiteral("between '%1' and '%2'")
        .arg(Orders::OrderNumber(Orders::Order(0)), Orders::OrderNumber(Orders::Order(kOrders - 1)));

// Rows of a query, each row's values joined by blanks, under the text of
// its first column.
QHash<QString, QString> Rows(TSQLConnection& db, const QString& sql) {
    QHash<QString, QString> rows;
    for (const TRow& row : db.Execute(sql).rows) {
        QStringList values;
        for (int i = 1; i < row.size(); ++i)
            values << row[i].toString().trimmed();
        rows.insert(row.value(0).toString().trimmed(), values.join(QLatin1Char(' ')));
    }
    return rows;
}

qint64 Count(TSQLConnection& db, const QString& sql) {
    return db.Execute(sql).rows.value(0).value(0).toLongLong();
}

struct TStreamBox {
    int order;
    int item;
    int box;
    qint64 Code() const { return Orders::BoxCode(order, item, box); }
};

// Change-log lines and production lines not tied to a posting, before the
// stream: what every check compares with.
struct TBaseline {
    qint64 logLines = 0;
    qint64 unpostedEntries = 0;
};

const QString kLogLines = QStringLiteral("select count(*) from LOG_ALTERACOES");
const QString kUnpostedEntries = QStringLiteral(
    "select count(*) from ENTRADAMP EMP where not exists (select 1 from PRODUCAO_ESTOQUE PE where "
    "EMP.FILIAL_EMP = PE.FILIAL_EMP_ES and EMP.FORNEC_EMP = PE.FORNEC_EMP_ES and EMP.DOCTO_EMP = "
    "PE.DOCTO_EMP_ES and EMP.SERIE_EMP = PE.SERIE_EMP_ES and EMP.ITEM_EMP = PE.ITEM_EMP_ES and "
    "EMP.ORDEM_EMP = PE.ORDEM_EMP_ES)");

class ScanKill : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        DemoInstallation(m_dir.path()).Create(kOrders);
        db.Params() =
            QStringList{QStringLiteral("Database=") + m_dir.filePath(QStringLiteral("bdados/SORVANE.FDB")),
                        QStringLiteral("User_Name=SYSDBA")};
        for (int n = 0; n < kOrders; ++n)
            for (int item = 1; item <= Orders::kItems; ++item)
                for (int box = Orders::kReadBoxes + 1; box <= Orders::kBoxesPerItem; ++box)
                    stream.push_back({Orders::Order(n), item, box});
        // A commit reaches the disk before the station answers, as on site.
        ASSERT_EQ(Count(db, QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")), 1);
        baseline = {Count(db, kLogLines), Count(db, kUnpostedEntries)};
        db.Close();
    }

    // The labels of the stream's boxes still pending, in stream order.
    QString PendingLabels() {
        const QHash<QString, QString> pending = Rows(
            db, QStringLiteral("select CODIGO_CX, 'pending' from CODCXCOLET where DTATUALIZ_CX is null and "
                               "CODIGO_CX ") +
                    kCodes);
        db.Close();
        QString labels;
        for (const TStreamBox& box : stream)
            if (pending.contains(QString::number(box.Code())))
                labels += Orders::Label(box.order, box.item, box.box) + QLatin1Char('\n');
        return labels;
    }

    // Starts sorvane-scan on the labels and waits for its first answer.
    void Start(QProcess& station, const QString& labels) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SORVANE_HOME"), m_dir.path());
        station.setProcessEnvironment(env);
        station.start(QStringLiteral(SORVANE_SCAN_PATH), QStringList());
        ASSERT_TRUE(station.waitForStarted(kTimeoutMs)) << station.errorString().toStdString();
        station.write(labels.toUtf8());
        station.closeWriteChannel();
        ASSERT_TRUE(station.waitForReadyRead(kTimeoutMs))
            << "no answer: " << station.readAllStandardError().toStdString();
    }

    // Every box either fully processed or untouched, every item as its
    // boxes say, and no change-log or production line beside them. Returns
    // how many boxes are processed.
    int ExpectWholeScans(bool allProcessed) {
        const QHash<QString, QString> boxes = Rows(
            db, QStringLiteral(
                    "select CX.CODIGO_CX, iif(CX.DTATUALIZ_CX is null, 0, 1), "
                    "(select count(*) from PRODUCAO_SETOR PS where PS.CODCXCOLET_PS = CX.CODIGO_CX and "
                    "PS.SETOR_PS = '06'), "
                    "(select count(*) from LOG_ALTERACOES LG where LG.ARQ_LG = 'PRODUCAO_SETOR' and "
                    "LG.CHAVE_LG = "
                    "IT.PROG_IT || '|' || IT.FICHA_IT || '|' || lpad(CX.TALAO_CX, 4, '0') || '|06'), "
                    "(select count(*) from PROD_ESTOQUE_MOV M where M.CODIGO_CXCOLET_MV = CX.CODIGO_CX), "
                    "(select count(*) from PROD_ESTOQUE_MOV_CXCOL PC where PC.CODIGO_CODCXCOLET_PC = "
                    "CX.CODIGO_CX), "
                    "(select count(*) from PRODUCAO_ESTOQUE PE where PE.CODIGO_CXCOLET_ES = CX.CODIGO_CX) "
                    "from CODCXCOLET CX join ITENSPV IT on IT.PEDIDO_IT = CX.PEDIDO_CX and IT.ITEM_IT = "
                    "CX.ITEMPED_CX where CX.CODIGO_CX ") +
                    kCodes);
        const QHash<QString, QString> items = Rows(
            db, QStringLiteral("select IT.PEDIDO_IT || '|' || IT.ITEM_IT, IT.SIT_IT, iif(IT.DTESTOQUE_IT is "
                               "null, 0, 1), (select count(*) from LOG_ALTERACOES LG where LG.ARQ_LG = "
                               "'ITENSPV' and LG.CHAVE_LG = IT.PEDIDO_IT || '|' || IT.ITEM_IT) "
                               "from ITENSPV IT where IT.PEDIDO_IT ") +
                    kOrderNumbers);
        const qint64 logLines = Count(db, kLogLines);
        const qint64 unpostedEntries = Count(db, kUnpostedEntries);
        db.Close();

        QStringList wrong;
        int processed = 0;
        int itemsInStock = 0;
        QHash<QString, int> pendingOfItem;
        for (const TStreamBox& box : stream) {
            const QString found = boxes.value(QString::number(box.Code()));
            const QString done = Orders::IsReadyDelivery(box.order) ? kMovedToStock : kPosted;
            if (found == done)
                ++processed;
            else
                pendingOfItem[ItemKey(box)] += 1;
            if (found != done && (allProcessed || found != kUntouched))
                wrong << QStringLiteral("box %1: [%2], not [%3]%4")
                             .arg(box.Code())
                             .arg(found, done,
                                  allProcessed ? QString() : QStringLiteral(" or [") + kUntouched + ']');
        }
        for (const TStreamBox& box : stream) {
            if (box.box != Orders::kBoxesPerItem)
                continue; // one look per item
            const QString key = ItemKey(box);
            const bool inStock = Orders::IsReadyDelivery(box.order) && !pendingOfItem.contains(key);
            itemsInStock += inStock;
            const QString expected = inStock ? QStringLiteral("E 1 1") : QStringLiteral("P 0 0");
            if (items.value(key) != expected)
                wrong << QStringLiteral("item %1: [%2], not [%3]").arg(key, items.value(key), expected);
        }
        EXPECT_TRUE(wrong.isEmpty())
            << wrong.size() << " cases, first:\n  "
            << QStringList(wrong.mid(0, 12)).join(QStringLiteral("\n  ")).toStdString();
        EXPECT_EQ(logLines - baseline.logLines, processed + itemsInStock);
        EXPECT_EQ(unpostedEntries, baseline.unpostedEntries);
        return processed;
    }

    static QString ItemKey(const TStreamBox& box) {
        return Orders::OrderNumber(box.order) + QLatin1Char('|') +
               QStringLiteral("%1").arg(box.item, 3, 10, QLatin1Char('0'));
    }

    QTemporaryDir m_dir;
    TSQLConnection db;
    std::vector<TStreamBox> stream;
    TBaseline baseline;
};

TEST_F(ScanKill, EveryBoxIsWhollyProcessedOrUntouchedWhereverTheStationIsKilled) {
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(0, kMaxKillDelayMs);

    int kills = 0;
    int processed = 0;
    while (kills < kKills) {
        const QString labels = PendingLabels();
        ASSERT_FALSE(labels.isEmpty()) << "the stream ran out after " << kills << " kills";
        QProcess station;
        Start(station, labels);
        if (HasFatalFailure())
            return;
        station.waitForFinished(delay(rng));
        ASSERT_EQ(station.state(), QProcess::Running) << "the stream ran out after " << kills << " kills";
        station.kill();
        ASSERT_TRUE(station.waitForFinished(kTimeoutMs));
        ++kills;
        SCOPED_TRACE("after kill " + std::to_string(kills));
        const int now = ExpectWholeScans(false);
        ASSERT_FALSE(HasFailure());
        EXPECT_GE(now, processed);
        processed = now;
    }

    // What the kills left undone, scanned again in one run to its end.
    QProcess station;
    Start(station, PendingLabels());
    ASSERT_TRUE(station.waitForFinished(kTimeoutMs));
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(station.exitCode(), 0) << station.readAllStandardError().toStdString();
    EXPECT_EQ(ExpectWholeScans(true), int(stream.size()));
    std::cout << "[          ] " << kills << " kills, " << processed << " of " << stream.size()
              << " boxes processed before the last run" << std::endl;
}

} // namespace
