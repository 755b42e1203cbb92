/*
 * Keeps one JSON-lines file per day of scan records in a folder. Append adds one compact record
 * per line and forces it to disk. Read parses a day back, setting aside lines it cannot use.
 * Pendentes collects pending records from every day file and drops those a later record names in
 * replay_of. RemoverAntigos deletes day files outside a window but keeps any day that still holds
 * such a pending record. Latencias gives nearest-rank median and 99th-percentile figures over the
 * records that are not pending.
 */
#include "station/ScanJournal.h"

#include "core/AppFolder.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Indexed by Outcome in both directions (OutcomeName reads by the enum value, OutcomeFromName
// casts the index back), so the order here must follow the enum's, and OutcomeFromName scans
// exactly four entries.
const char* const kOutcomes[] = {"accepted", "refused", "error", "pending"};
const QString kSuffix = QStringLiteral(".jsonl");
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

QString text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

// Writes all of it, or says why not.
bool writeAll(int fd, const QByteArray& bytes, QString& error) {
    // write may take only part of the buffer, so the loop resumes from the offset reached; an
    // interrupted call is retried, and a zero or negative count fails with errno's text.
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        done += n;
    }
    return true;
}

// Whether the file ends in the middle of a line (a record a crash tore).
bool endsInsideLine(int fd) {
    // An empty file, or a failed lseek, counts as ending on a line boundary; pread reads the last
    // byte without moving the file offset.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size <= 0)
        return false;
    char last = '\n';
    return ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

} // namespace

QJsonObject TJournalRecord::ToJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("time"), time.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("station"), station);
    o.insert(QStringLiteral("conveyor"), conveyor);
    o.insert(QStringLiteral("barcode"), barcode);
    // A box of zero or less is written as null, which FromJson reads back as 0.
    o.insert(QStringLiteral("box"), box > 0 ? QJsonValue(double(box)) : QJsonValue());
    o.insert(QStringLiteral("outcome"), OutcomeName(outcome));
    o.insert(QStringLiteral("verdict"), verdict);
    o.insert(QStringLiteral("color"), color);
    o.insert(QStringLiteral("boxes"), QJsonArray::fromStringList(boxes));
    o.insert(QStringLiteral("latency_ms"), double(latencyMs));
    // id and replay_of are left out when empty, so older lines without them still parse.
    if (!id.isEmpty())
        o.insert(QStringLiteral("id"), id);
    if (!replayOf.isEmpty())
        o.insert(QStringLiteral("replay_of"), replayOf);
    return o;
}

std::optional<TJournalRecord> TJournalRecord::FromJson(const QJsonObject& o) {
    const std::optional<Outcome> outcome = OutcomeFromName(text(o, "outcome"));
    const QDateTime time = QDateTime::fromString(text(o, "time"), Qt::ISODateWithMs);
    // Only outcome, time and a string barcode are required; every other field falls back to an
    // empty string or 0.
    if (!outcome || !time.isValid() || !o.value(QLatin1String("barcode")).isString())
        return std::nullopt;
    TJournalRecord r;
    r.time = time;
    r.station = text(o, "station");
    r.conveyor = text(o, "conveyor");
    r.barcode = text(o, "barcode");
    r.box = qint64(o.value(QLatin1String("box")).toDouble());
    r.outcome = *outcome;
    r.verdict = text(o, "verdict");
    r.color = text(o, "color");
    for (const QJsonValue& box : o.value(QLatin1String("boxes")).toArray())
        r.boxes << box.toString();
    r.latencyMs = qint64(o.value(QLatin1String("latency_ms")).toDouble());
    r.id = text(o, "id");
    r.replayOf = text(o, "replay_of");
    if (r.outcome == Pending && r.id.isEmpty())
        return std::nullopt; // a pending reading nothing could ever replay
    return r;
}

QString TJournalRecord::OutcomeName(Outcome outcome) {
    return QLatin1String(kOutcomes[outcome]);
}

std::optional<TJournalRecord::Outcome> TJournalRecord::OutcomeFromName(const QString& name) {
    for (int i = 0; i < 4; ++i)
        if (name == QLatin1String(kOutcomes[i]))
            return Outcome(i);
    return std::nullopt;
}

TLatencyFigures Latencias(const QVector<TJournalRecord>& records) {
    std::vector<qint64> values;
    for (const TJournalRecord& r : records)
        if (r.outcome != TJournalRecord::Pending)
            values.push_back(r.latencyMs);
    // count is the number of non-pending records; with none, both figures keep their defaults.
    TLatencyFigures figures;
    figures.count = int(values.size());
    if (values.empty())
        return figures;
    std::sort(values.begin(), values.end());
    // nearest rank: the smallest value with at least p of the values at or below it
    const auto rank = [&](double p) {
        // For 10 values, p = 0.5 gives k = 5, so values[4]; p = 0.99 gives ceil(9.9) = 10, so
        // values[9], the largest.
        const size_t k = size_t(std::ceil(p * double(values.size())));
        return values[std::max<size_t>(k, 1) - 1];
    };
    figures.medianMs = rank(0.5);
    figures.p99Ms = rank(0.99);
    return figures;
}

TScanJournal::TScanJournal(QString folder) : m_folder(std::move(folder)) {}

QString TScanJournal::DefaultFolder() {
    return QDir(AppFolder::Path()).filePath(QStringLiteral("journal"));
}

QString TScanJournal::FileName(const QDate& day) const {
    return QDir(m_folder).filePath(day.toString(kDayFormat) + kSuffix);
}

void TScanJournal::Append(const TJournalRecord& record) {
    // The file is chosen by the record's own date, not by the current day.
    const QString file = FileName(record.time.date());
    QString error;
    if (!QDir().mkpath(m_folder))
        throw ESistemaError(QStringLiteral("Não foi possível criar a pasta %1.").arg(m_folder));
    // O_APPEND: the window and sorvane-scan of one installation may both write.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw ESistemaError(QStringLiteral("Não foi possível gravar em %1: %2")
                                .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    // Compact JSON holds no raw newline, so each record stays on one line.
    QByteArray line = QJsonDocument(record.ToJson()).toJson(QJsonDocument::Compact) + '\n';
    // After a torn write the fragment is closed off as its own unreadable line, so this record
    // still starts a line of its own.
    if (endsInsideLine(fd))
        line.prepend('\n');
    bool ok = writeAll(fd, line, error);
    // The record must be on disk before Append returns; the descriptor is closed before any error
    // is thrown.
    if (ok && ::fsync(fd) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    ::close(fd);
    if (!ok)
        throw ESistemaError(QStringLiteral("Não foi possível gravar em %1: %2").arg(file, error));
}

TJournalDay TScanJournal::Read(const QDate& day) const {
    TJournalDay result;
    QFile file(FileName(day));
    // A missing or unopenable file yields an empty day with no problems.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError parse;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parse);
        const std::optional<TJournalRecord> record =
            doc.isObject() ? TJournalRecord::FromJson(doc.object()) : std::nullopt;
        if (record)
            result.records << *record;
        else if (i == lines.size() - 1)
            result.problems
                << QStringLiteral("linha %1: incompleta (gravação interrompida), ignorada").arg(i + 1);
        else
            result.problems << QStringLiteral("linha %1: ilegível, ignorada").arg(i + 1);
    }
    return result;
}

QVector<TJournalRecord> TScanJournal::Pendentes() const {
    QVector<TJournalRecord> pending;
    QSet<QString> replayed;
    const QStringList files =
        QDir(m_folder).entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        // Files whose names are not a valid day are ignored.
        const QDate day = QDate::fromString(name.chopped(kSuffix.size()), kDayFormat);
        if (!day.isValid())
            continue;
        for (const TJournalRecord& r : Read(day).records) {
            if (r.outcome == TJournalRecord::Pending)
                pending << r;
            if (!r.replayOf.isEmpty())
                replayed.insert(r.replayOf);
        }
    }
    // A replay may sit in a later day's file, so the replay set is built over all files before any
    // pending record is dropped.
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const TJournalRecord& r) { return replayed.contains(r.id); }),
                  pending.end());
    return pending;
}

QStringList TScanJournal::RemoverAntigos(int days, const QDate& today) const {
    QStringList removed;
    // A day that still holds a reading waiting for the database stays.
    QSet<QDate> open;
    for (const TJournalRecord& r : Pendentes())
        open.insert(r.time.date());
    // days = 7 keeps today and the six days before it; days below 1 count as 1, keeping only
    // today.
    const QDate oldest = today.addDays(-qMax(days, 1) + 1);
    QDir dir(m_folder);
    const QStringList files = dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QDate day = QDate::fromString(name.chopped(kSuffix.size()), kDayFormat);
        // A file whose removal fails is simply not listed in the result.
        if (day.isValid() && day < oldest && !open.contains(day) && dir.remove(name))
            removed << name;
    }
    return removed;
}
