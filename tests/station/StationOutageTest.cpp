// The station working through a database outage, on the local Firebird
// server: sorvane-scan reaches it through a forwarder the test cuts and
// restores (the server is shared with other tests and stays up). Readings
// made while it is cut are pending, and are replayed once, in their order,
// when it is back — by the same run, or by the next start after a kill —
// leaving the database as the same scans made online leave it.
#include "ServerDatabases.h"
#include "TcpCut.h"
#include "app/DemoInstallation.h"
#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "station/ScanJournal.h"
#include "tests/fixtures/FirebirdServer.h"
#include "tests/fixtures/ProgramRun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Orders = TGeneratedOrders;

constexpr int kOrders = 4;
// Far beyond what any step takes; only a hung station reaches it.
constexpr int kTimeoutMs = 3 * 60 * 1000;

// The pending boxes of the generated orders, as labels, in a fixed order.
QStringList PendingLabels() {
    QStringList labels;
    for (int n = 0; n < kOrders; ++n)
        for (int item = 1; item <= Orders::kItems; ++item)
            for (int box = Orders::kReadBoxes + 1; box <= Orders::kBoxesPerItem; ++box)
                labels << Orders::Label(Orders::Order(n), item, box);
    return labels;
}

// sorvane-scan fed line by line, its output read as it comes.
class TLiveStation {
public:
    explicit TLiveStation(const QString& home) {
        StartProgram(m_process, QStringLiteral(SORVANE_SCAN_PATH), home);
    }
    ~TLiveStation() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    void Send(const QStringList& labels) {
        for (const QString& label : labels)
            m_process.write((label + QLatin1Char('\n')).toUtf8());
    }

    // Reads lines until `until` says the lines so far are enough.
    bool ReadUntil(const std::function<bool(const QVector<QJsonObject>&)>& until) {
        while (!until(lines)) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(kTimeoutMs))
                return false;
            while (m_process.canReadLine())
                lines << QJsonDocument::fromJson(m_process.readLine()).object();
        }
        return true;
    }

    // The end of the input; false when it did not end by itself.
    bool Finish() {
        m_process.closeWriteChannel();
        const bool ended = m_process.waitForFinished(kTimeoutMs);
        while (m_process.canReadLine())
            lines << QJsonDocument::fromJson(m_process.readLine()).object();
        errors = QString::fromUtf8(m_process.readAllStandardError());
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    void Kill() {
        m_process.kill();
        m_process.waitForFinished();
    }

    QVector<QJsonObject> lines;
    QString errors;

private:
    QProcess m_process;
};

QString Outcome(const QJsonObject& line) {
    return line.value(QLatin1String("outcome")).toString();
}

int CountOutcome(const QVector<QJsonObject>& lines, const QString& outcome) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const QJsonObject& l) { return Outcome(l) == outcome; }));
}

// The barcodes that reached the database (online or replayed), in order.
QStringList Processed(const QVector<QJsonObject>& lines) {
    QStringList barcodes;
    for (const QJsonObject& l : lines)
        if (!Outcome(l).isEmpty() && Outcome(l) != QLatin1String("pending"))
            barcodes << l.value(QLatin1String("barcode")).toString();
    return barcodes;
}

QStringList Lines(const QVector<QJsonObject>& lines) {
    QStringList texts;
    for (const QJsonObject& l : lines)
        texts << QString::fromUtf8(QJsonDocument(l).toJson(QJsonDocument::Compact));
    return texts;
}

} // namespace

class StationOutage : public ::testing::Test {
protected:
    void SetUp() override {
        local = FirebirdServer::local();
        if (!local.available)
            GTEST_SKIP() << local.reason.toStdString();
        ASSERT_TRUE(folders.isValid());
        try {
            databases.Create(local, kOrders);
        } catch (const Exception& e) {
            FAIL() << "creating the server databases: " << e.what();
        }
        cut = std::make_unique<TTcpCut>(3050);
        home = folders.filePath(QStringLiteral("station"));
        databases.Through(cut->Port()).CreateStation(home, QStringLiteral("01"));
    }

    FirebirdServer local;
    TServerDatabases databases;
    QTemporaryDir folders;
    std::unique_ptr<TTcpCut> cut;
    QString home;
};

TEST_F(StationOutage, ReadingsDuringAnOutageArePendingThenProcessedOnceInOrderAsOnline) {
    const QStringList labels = PendingLabels().mid(0, 10);
    const QStringList online = labels.mid(0, 2);
    const QStringList duringOutage = labels.mid(2, 4);
    const QStringList afterwards = labels.mid(6); // sent as the database comes back

    TLiveStation station(home);
    station.Send(online);
    ASSERT_TRUE(station.ReadUntil([](const auto& l) { return l.size() == 2; }));
    EXPECT_EQ(CountOutcome(station.lines, QStringLiteral("accepted")), 2)
        << Lines(station.lines).join('\n').toStdString();

    cut->Cut();
    for (const QString& label : duringOutage) {
        station.Send({label});
        const int before = station.lines.size();
        ASSERT_TRUE(station.ReadUntil([before](const auto& l) { return l.size() == before + 1; }));
        EXPECT_EQ(Outcome(station.lines.last()), QStringLiteral("pending"))
            << Lines(station.lines).join('\n').toStdString();
    }
    cut->Restore();
    station.Send(afterwards);
    // Every barcode reached the database, and the replay said so.
    ASSERT_TRUE(station.ReadUntil([&](const auto& l) {
        return Processed(l).size() >= labels.size() &&
               std::any_of(l.begin(), l.end(),
                           [](const QJsonObject& o) { return o.contains(QLatin1String("replay")); });
    })) << Lines(station.lines).join('\n').toStdString();
    ASSERT_TRUE(station.Finish()) << station.errors.toStdString();

    const QString output = Lines(station.lines).join('\n');
    EXPECT_EQ(Processed(station.lines), labels) << output.toStdString();
    EXPECT_EQ(CountOutcome(station.lines, QStringLiteral("accepted")), labels.size()) << output.toStdString();
    // Each replay names a pending reading of its own, in the pending order.
    QStringList pendingIds;
    QStringList replayed;
    for (const QJsonObject& l : station.lines) {
        if (Outcome(l) == QLatin1String("pending"))
            pendingIds << l.value(QLatin1String("id")).toString();
        if (l.contains(QLatin1String("replay_of")))
            replayed << l.value(QLatin1String("replay_of")).toString();
    }
    EXPECT_GE(pendingIds.size(), duringOutage.size());
    EXPECT_EQ(replayed, pendingIds) << output.toStdString();

    const TScanJournal journal(QDir(home).filePath(QStringLiteral("journal")));
    EXPECT_TRUE(journal.Pendentes().isEmpty());

    // The same barcodes scanned online on databases of their own.
    TServerDatabases reference;
    ASSERT_NO_THROW(reference.Create(local, kOrders));
    const QString referenceHome = folders.filePath(QStringLiteral("reference"));
    reference.demo.CreateStation(referenceHome, QStringLiteral("01"));
    const TProgramRun run = RunProgram(QStringLiteral(SORVANE_SCAN_PATH), referenceHome, {},
                                       (labels.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), labels.size());
    const auto scanned = std::find_if(station.lines.rbegin(), station.lines.rend(), [](const QJsonObject& l) {
        return l.contains(QLatin1String("totals"));
    });
    ASSERT_NE(scanned, station.lines.rend());
    EXPECT_EQ(run.lines.last().value(QLatin1String("totals")).toObject(),
              scanned->value(QLatin1String("totals")).toObject());
    EXPECT_EQ(databases.State(), reference.State());
}

TEST_F(StationOutage, AStationKilledDuringAnOutageReplaysItsReadingsOnceAtTheNextStart) {
    const QStringList labels = PendingLabels().mid(12, 5);
    const QStringList pending = labels.mid(1, 3);
    {
        TLiveStation station(home);
        station.Send(labels.mid(0, 1));
        ASSERT_TRUE(station.ReadUntil([](const auto& l) { return l.size() == 1; }));
        cut->Cut();
        station.Send(pending);
        ASSERT_TRUE(station.ReadUntil([](const auto& l) { return l.size() == 4; }));
        EXPECT_EQ(CountOutcome(station.lines, QStringLiteral("pending")), 3)
            << Lines(station.lines).join('\n').toStdString();
        station.Kill();
    }
    cut->Restore();

    // The next start replays them first, then scans what it is given.
    const TProgramRun next =
        RunProgram(QStringLiteral(SORVANE_SCAN_PATH), home, {}, (labels.last() + '\n').toUtf8());
    ASSERT_EQ(next.exitCode, 0) << next.errors.toStdString();
    const QString output = Lines(next.lines).join('\n');
    ASSERT_EQ(next.lines.size(), 5) << output.toStdString(); // three replays, the summary, the new scan
    EXPECT_EQ(Processed(next.lines), pending + labels.mid(4)) << output.toStdString();
    EXPECT_EQ(
        next.lines[3].value(QLatin1String("replay")).toObject().value(QLatin1String("accepted")).toInt(), 3);

    // Once: a third start has nothing to replay.
    const TProgramRun third = RunProgram(QStringLiteral(SORVANE_SCAN_PATH), home);
    ASSERT_EQ(third.exitCode, 0) << third.errors.toStdString();
    EXPECT_TRUE(third.lines.isEmpty()) << Lines(third.lines).join('\n').toStdString();

    // sorvane-tool lists the day's pending readings; each has its replay.
    const TProgramRun tool =
        RunProgram(QStringLiteral(SORVANE_TOOL_PATH), home,
                   {QStringLiteral("journal"), QStringLiteral("--outcome"), QStringLiteral("pending")});
    ASSERT_EQ(tool.exitCode, 0) << tool.errors.toStdString();
    ASSERT_EQ(tool.lines.size(), 3);
    QStringList barcodes;
    for (const QJsonObject& l : tool.lines)
        barcodes << l.value(QLatin1String("barcode")).toString();
    EXPECT_EQ(barcodes, pending);

    const QStringList state = databases.State();
    int updated = 0;
    for (const QString& row : state)
        updated += row.split(' ').value(1) == QLatin1String("1");
    const int before = Orders::kReadBoxes * Orders::kItems * kOrders;
    EXPECT_EQ(updated, before + labels.size());
}
