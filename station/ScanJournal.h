#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// One Enter at the station, as the journal keeps it.
struct TJournalRecord {
    enum Outcome { Accepted, Refused, Error, Pending };

    QDateTime time;   // the workstation's clock, at Enter
    QString station;  // the machine's name
    QString conveyor; // [ESTEIRA] CODESTEIRA
    QString barcode;  // as read
    qint64 box = 0;   // the box the barcode names; 0 when it names none
    Outcome outcome = Error;
    QString verdict;      // the verdict's text
    QString color;        // the verdict's colour, "#rrggbb"
    QStringList boxes;    // the message boxes shown, "caption: text"
    qint64 latencyMs = 0; // Enter to verdict
    QString id;           // of a pending reading: what its replay refers to
    QString replayOf;     // of a replay: the pending reading it ran

    QJsonObject ToJson() const;
    // Nothing when the object is not a record.
    static std::optional<TJournalRecord> FromJson(const QJsonObject& object);
    static QString OutcomeName(Outcome outcome); // accepted, refused, error, pending
    static std::optional<Outcome> OutcomeFromName(const QString& name);
};

// What one day's file holds: its records in order, and the lines that could
// not be read ("linha 12: ..."), the torn last line of a crash among them.
struct TJournalDay {
    QVector<TJournalRecord> records;
    QStringList problems;
};

// The day's median and 99th-percentile latency (nearest rank), of the
// readings that reached the database (pending ones did not).
struct TLatencyFigures {
    int count = 0;
    qint64 medianMs = 0;
    qint64 p99Ms = 0;
};
TLatencyFigures Latencias(const QVector<TJournalRecord>& records);

// The scan journal: one file of JSON lines per day, <folder>/YYYY-MM-DD.jsonl,
// only ever appended to. A record is flushed and synced to the disk before
// Append returns, so a crash loses at most the reading in flight; a line a
// crash tore is skipped (and reported) when the file is read, and the next
// record starts on a line of its own.
class TScanJournal {
public:
    explicit TScanJournal(QString folder);
    // <installation folder>/journal
    static QString DefaultFolder();

    const QString& Folder() const { return m_folder; }
    QString FileName(const QDate& day) const;
    // Raises Exception when the record cannot be written whole.
    void Append(const TJournalRecord& record);
    TJournalDay Read(const QDate& day) const;
    // The pending readings no replay has taken yet, oldest first, of every
    // day kept.
    QVector<TJournalRecord> Pendentes() const;
    // Removes the day files older than `days` days before `today`; the
    // names of the files removed.
    QStringList RemoverAntigos(int days, const QDate& today) const;

private:
    QString m_folder;
};
