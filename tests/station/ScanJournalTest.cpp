// The scan journal: its files as a crash leaves them, pending readings and
// their replays, retention, the day's latency figures, and what the station
// records for each Enter on the demo's database.
#include "station/ScanJournal.h"

#include "StationFixture.h"
#include "db/Exception.h"
#include "station/ScanEngine.h"
#include "station/StationScanner.h"
#include "tests/fixtures/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a journal record with only time, barcode, outcome, id and replayOf set, leaving every
// other field at its default; a pending reading carries its own id, and a later record that
// replays it names that id in replayOf.
TJournalRecord Record(const QDateTime& time, const QString& barcode, TJournalRecord::Outcome outcome,
                      const QString& id = {}, const QString& replayOf = {}) {
    TJournalRecord r;
    r.time = time;
    r.barcode = barcode;
    r.outcome = outcome;
    r.id = id;
    r.replayOf = replayOf;
    return r;
}

// Keeps the records' order, so the comparisons below check both which records come back and the
// order they come back in.
QStringList Barcodes(const QVector<TJournalRecord>& records) {
    QStringList barcodes;
    for (const TJournalRecord& r : records)
        barcodes << r.barcode;
    return barcodes;
}

// Fixed reference moment; every other time in these tests is an offset from it, so day boundaries
// and retention ages are predictable.
const QDateTime kDay(QDate(2026, 3, 10), QTime(8, 0));

} // namespace

TEST(ScanJournal, ATornLastLineIsSkippedAndReportedAndTheNextRecordStartsOnALineOfItsOwn) {
    QTemporaryDir dir;
    TScanJournal journal(dir.path());
    TJournalRecord full = Record(kDay, QStringLiteral("1412010202"), TJournalRecord::Accepted);
    full.station = QStringLiteral("linha-3");
    full.conveyor = QStringLiteral("01");
    full.box = 4120102;
    full.verdict = QStringLiteral("Etiqueta Atualizada.");
    full.color = QStringLiteral("#008000");
    full.boxes = QStringList{QStringLiteral("Aviso: \"aspas\"; e ponto-e-vírgula")};
    full.latencyMs = 37;
    journal.Append(full);
    // A crash in the middle of the next record.
    QFile file(journal.FileName(kDay.date()));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Partial JSON with no trailing newline, as a crash mid-write leaves the file.
    file.write("{\"time\": \"2026-03-10T08:00:01.000\", \"barc");
    file.close();

    TJournalDay day = journal.Read(kDay.date());
    ASSERT_EQ(day.records.size(), 1);
    const TJournalRecord& read = day.records[0];
    // Comparing the serialized forms checks every field at once, not just the barcode.
    EXPECT_EQ(read.ToJson(), full.ToJson());
    // Because the torn line is the last one and has no newline, it is reported as incomplete, not
    // as garbage.
    ASSERT_EQ(day.problems.size(), 1);
    EXPECT_TRUE(day.problems[0].startsWith(QStringLiteral("linha 2: incompleta")))
        << day.problems[0].toStdString();

    // If Append did not first end the torn line, this record would be glued onto it and lost with
    // it.
    journal.Append(Record(kDay.addSecs(2), QStringLiteral("1412010203"), TJournalRecord::Refused));
    day = journal.Read(kDay.date());
    EXPECT_EQ(Barcodes(day.records),
              (QStringList{QStringLiteral("1412010202"), QStringLiteral("1412010203")}));
    ASSERT_EQ(day.problems.size(), 1); // the torn line stays skipped, now in the middle
    // Once the torn fragment is followed by a full line, it reads as unreadable rather than
    // incomplete.
    EXPECT_TRUE(day.problems[0].startsWith(QStringLiteral("linha 2: ilegível")))
        << day.problems[0].toStdString();
    // Another day, no file: nothing, and nothing wrong.
    EXPECT_TRUE(journal.Read(kDay.date().addDays(1)).records.isEmpty());
}

TEST(ScanJournal, PendingReadingsAreThoseWithoutAReplayAcrossDaysAndTheirDaysOutliveRetention) {
    QTemporaryDir dir;
    TScanJournal journal(dir.path());
    const QDateTime old = kDay.addDays(-200);
    journal.Append(Record(old, QStringLiteral("A"), TJournalRecord::Pending, QStringLiteral("p1")));
    journal.Append(
        Record(old.addSecs(1), QStringLiteral("B"), TJournalRecord::Pending, QStringLiteral("p2")));
    journal.Append(Record(kDay.addDays(-100), QStringLiteral("C"), TJournalRecord::Accepted));
    journal.Append(
        Record(kDay.addDays(-95), QStringLiteral("D"), TJournalRecord::Pending, QStringLiteral("p3")));
    journal.Append(Record(kDay.addDays(-95).addSecs(5), QStringLiteral("D"), TJournalRecord::Refused, {},
                          QStringLiteral("p3")));
    journal.Append(Record(kDay, QStringLiteral("A"), TJournalRecord::Accepted, {}, QStringLiteral("p1")));
    journal.Append(
        Record(kDay.addSecs(1), QStringLiteral("E"), TJournalRecord::Pending, QStringLiteral("p4")));

    // p1 is replayed on kDay by A, and p3 is replayed by the refused D five seconds after it. That
    // leaves B (p2) and E (p4), even though their days are far apart.
    EXPECT_EQ(Barcodes(journal.Pendentes()), (QStringList{QStringLiteral("B"), QStringLiteral("E")}));

    // 90 days back from kDay: the days of C and D go; the old day stays, B still waits there.
    const QStringList removed = journal.RemoverAntigos(90, kDay.date());
    // Returns bare file names, "date.jsonl", in date order. The day at -200 is older than both
    // removed days, but it stays because B still waits there.
    EXPECT_EQ(removed,
              (QStringList{kDay.addDays(-100).date().toString(Qt::ISODate) + QStringLiteral(".jsonl"),
                           kDay.addDays(-95).date().toString(Qt::ISODate) + QStringLiteral(".jsonl")}));
    EXPECT_EQ(Barcodes(journal.Pendentes()), (QStringList{QStringLiteral("B"), QStringLiteral("E")}));
    // Both records of the kept day survive, including A, whose replay has already happened.
    EXPECT_EQ(journal.Read(old.date()).records.size(), 2);
}

// Expected values follow the nearest rank, ceil(p·n) over the sorted latencies. For {30,10,20},
// sorted 10,20,30, the median is rank ceil(1.5)=2, giving 20, and p99 is rank ceil(2.97)=3, giving
// 30. An empty set gives zeros.
TEST(ScanJournal, MedianAndP99AreNearestRanksOfTheReadingsThatReachedTheDatabase) {
    const struct {
        QVector<qint64> latencies;
        qint64 median;
        qint64 p99;
    } cases[] = {
        {{}, 0, 0},
        {{40}, 40, 40},
        {{30, 10, 20}, 20, 30},
        {{10, 20, 30, 40}, 20, 40},
    };
    for (const auto& c : cases) {
        QVector<TJournalRecord> records;
        for (qint64 ms : c.latencies) {
            records << Record(kDay, QStringLiteral("x"), TJournalRecord::Accepted);
            records.last().latencyMs = ms;
        }
        // a pending reading's time is not a scan's
        records << Record(kDay, QStringLiteral("p"), TJournalRecord::Pending, QStringLiteral("p"));
        // A huge value makes any leak of the pending record into count or the percentiles obvious.
        records.last().latencyMs = 99999;
        const TLatencyFigures f = Latencias(records);
        EXPECT_EQ(f.count, c.latencies.size());
        EXPECT_EQ(f.medianMs, c.median);
        EXPECT_EQ(f.p99Ms, c.p99);
    }
    QVector<TJournalRecord> hundred;
    for (int i = 1; i <= 200; ++i) {
        hundred << Record(kDay, QStringLiteral("x"), TJournalRecord::Accepted);
        hundred.last().latencyMs = i;
    }
    // With latencies 1..200, the median is rank ceil(0.5·200)=100, giving 100, and p99 is rank
    // ceil(0.99·200)=198, giving 198.
    EXPECT_EQ(Latencias(hundred).medianMs, 100);
    EXPECT_EQ(Latencias(hundred).p99Ms, 198);
}

TEST(ScanJournal, EveryEnterAtTheStationIsRecordedWithItsOutcomeBoxAndMessageBoxes) {
    Station station;
    // A database error on one box: recorded as such, and raised as the engine raises it.
    InjectWriteFailure(station.erp.connection(), QStringLiteral("CODCXCOLET"),
                       QStringLiteral("new.CODIGO_CX = 4120401"));
    const QString folder = QDir(station.home.path()).filePath(QStringLiteral("journal"));
    // The journal folder sits inside the station's temporary home, so each run starts with no
    // journal.
    TStationScanner scanner(&station.observer, nullptr, folder);
    ASSERT_TRUE(scanner.Create());
    EXPECT_FALSE(scanner.Outage().active);

    const QStringList barcodes{QStringLiteral("1412010202"), QStringLiteral("200412090206"),
                               QStringLiteral("ABCDEFGHIJ")};
    for (const QString& barcode : barcodes)
        scanner.Ler(barcode);
    EXPECT_THROW(scanner.Ler(QStringLiteral("1412040101")), EDatabaseError);
    // A failure on one box is raised to the caller but does not put the scanner into an outage.
    EXPECT_FALSE(scanner.Outage().active);

    // A separate journal object on the same folder shows that the scanner's records reached the
    // file, not just memory.
    const TJournalDay day = TScanJournal(folder).Read(Clock::Date());
    EXPECT_TRUE(day.problems.isEmpty());
    // One record per Enter, including the one that threw.
    ASSERT_EQ(day.records.size(), 4);
    const TJournalRecord& accepted = day.records[0];
    EXPECT_EQ(accepted.outcome, TJournalRecord::Accepted);
    EXPECT_EQ(accepted.box, 4120102);
    EXPECT_EQ(accepted.verdict, QStringLiteral("Etiqueta Atualizada."));
    EXPECT_EQ(accepted.color, QStringLiteral("#008000"));
    // The conveyor is taken from the engine's settings, not from the barcode.
    EXPECT_EQ(accepted.conveyor, scanner.Engine().Settings().Esteira);
    EXPECT_EQ(accepted.time, Clock::Now());
    const TJournalRecord& refused = day.records[1];
    EXPECT_EQ(refused.outcome, TJournalRecord::Refused);
    EXPECT_EQ(refused.box, 4120902);
    EXPECT_EQ(refused.verdict, QStringLiteral("Setor anterior 05 não foi baixado!"));
    ASSERT_FALSE(refused.boxes.isEmpty());
    const QStringList shown = station.BoxTexts();
    // Each journaled box must end with ": " followed by a text the station actually displayed, so
    // the journal holds what the operator saw.
    for (const QString& box : refused.boxes) // "caption: text" of a box the station showed
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& text) {
            return box.endsWith(QStringLiteral(": ") + text);
        })) << box.toStdString();
    EXPECT_EQ(day.records[2].outcome, TJournalRecord::Refused);
    // The non-numeric barcode is refused with no box number, so box stays 0.
    EXPECT_EQ(day.records[2].box, 0);
    EXPECT_EQ(day.records[3].outcome, TJournalRecord::Error);
    EXPECT_EQ(day.records[3].box, 4120401);
    // The failed write was recorded as an error, not as pending, so nothing waits for a replay.
    EXPECT_TRUE(scanner.Journal().Pendentes().isEmpty());
}
