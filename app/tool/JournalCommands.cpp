// The station's scan journal (station/ScanJournal.h), as the "Leituras"
// screen shows it.

#include "app/tool/Commands.h"
#include "core/Clock.h"
#include "station/ScanJournal.h"

namespace {

// Builds one "scan" line. The fields always come in the same order, so lines from different days
// read alike. Only "box" can be null, and "id" and "replay_of" can be missing.
TJsonObject recordLine(const TJournalRecord& r) {
    TJsonObject line;
    line.text("type", QStringLiteral("scan"))
        .text("time", r.time.toString(Qt::ISODateWithMs))
        .text("station", r.station)
        .text("conveyor", r.conveyor)
        .text("barcode", r.barcode);
    // A box of zero or below becomes JSON null instead of a number, so a reader never mistakes 0
    // for a real box.
    if (r.box > 0)
        line.number("box", r.box);
    else
        line.null("box");
    line.text("outcome", TJournalRecord::OutcomeName(r.outcome))
        .text("verdict", r.verdict)
        .text("color", r.color)
        .texts("boxes", r.boxes)
        .number("latency_ms", r.latencyMs);
    // An empty id or replay_of leaves the key out entirely. These two fields are left out when
    // empty, while "box" is written as null.
    if (!r.id.isEmpty())
        line.text("id", r.id);
    if (!r.replayOf.isEmpty())
        line.text("replay_of", r.replayOf);
    return line;
}

// A day's records (today's by default), of one outcome when asked; the
// lines that could not be read follow as "skipped" lines.
void journal(TToolOutput& output, const QStringList& arguments) {
    // Both options take a value. Any positional word is a usage error, which exits with 2.
    const TToolArguments args(arguments, {QStringLiteral("--date"), QStringLiteral("--outcome")});
    if (!args.Positional().isEmpty())
        throw TToolArguments::Error(
            QStringLiteral("journal takes [--date YYYY-MM-DD] [--outcome accepted|refused|error|pending]"));
    // If --date is not given, the day comes from Clock::Date(). If it is given, a text that is not
    // a real ISO day gives an invalid QDate and is rejected.
    QDate day = Clock::Date();
    if (args.Has(QStringLiteral("--date"))) {
        day = QDate::fromString(args.Value(QStringLiteral("--date")), Qt::ISODate);
        if (!day.isValid())
            throw TToolArguments::Error(QStringLiteral("--date takes a date as YYYY-MM-DD"));
    }
    // An empty optional means every outcome is printed. OutcomeFromName returns empty for an
    // unknown name, and that is turned into a usage error.
    std::optional<TJournalRecord::Outcome> outcome;
    if (args.Has(QStringLiteral("--outcome"))) {
        outcome = TJournalRecord::OutcomeFromName(args.Value(QStringLiteral("--outcome")));
        if (!outcome)
            throw TToolArguments::Error(
                QStringLiteral("--outcome takes accepted, refused, error or pending"));
    }
    const TScanJournal scanJournal(TScanJournal::DefaultFolder());
    const TJournalDay read = scanJournal.Read(day);
    // The outcome filter applies only to the records. Every problem is printed after all the
    // records, each with the day's file name.
    for (const TJournalRecord& r : read.records)
        if (!outcome || r.outcome == *outcome)
            output.Line(recordLine(r));
    for (const QString& problem : read.problems)
        output.Line(TJsonObject()
                        .text("type", QStringLiteral("skipped"))
                        .text("file", scanJournal.FileName(day))
                        .text("text", problem));
}

} // namespace

QVector<TToolCommand> JournalCommands() {
    return {
        {"journal", "[--date YYYY-MM-DD] [--outcome accepted|refused|error|pending]",
         "the station's scan journal of a day, one line per reading", journal},
    };
}
