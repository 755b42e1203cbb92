// sorvane-scan: the station without its window, for conveyors, scripts and
// benchmarks. It starts like the station (the installation folder of
// SORVANE_HOME or of the program, its settings and databases), reads
// barcodes from standard input, one per line, scans each one in the
// station's scan engine, and writes one JSON object per scan on one line of
// standard output. Message boxes are answered with their default button,
// tones are not played; both are reported with the scan. A database error
// ends that scan only. Every scan goes to the scan journal; while the
// database cannot be reached the barcodes are kept there as pending, and
// replayed (one line each, then a summary line) once it is back. At the end of the input it exits with 0;
// when the station cannot start it says why on standard error and exits with 1; SIGINT or SIGTERM ends it
// after the scan in flight, by that signal.

#include "app/Assembly.h"
#include "app/JsonLines.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "core/StartupReport.h"
#include "core/StopSignals.h"
#include "core/TonePlayer.h"
#include "db/Exception.h"
#include "station/ScanEngine.h"
#include "station/StationScanner.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <functional>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

// The longest line kept. A barcode takes 20 characters; the rest of a
// longer line is read and dropped, so neither a long line nor a stream
// without a line break costs more memory than this.
constexpr int kMaxLineBytes = 4096;
constexpr int kReadBytes = 65536;

// The lines of standard input, each at most kMaxLineBytes, while no stop
// signal is pending: a signal also ends a wait for input. While it waits,
// wake runs whenever the milliseconds `due` gives have passed (-1: never).
class TLineReader {
public:
    enum class Read { Line, End, Stopped };
    struct TWake {
        std::function<qint64()> due;
        std::function<void()> run;
    };

    TLineReader(int fd, TStopSignals& stop, TWake wake) : m_fd(fd), m_stop(stop), m_wake(std::move(wake)) {}

    // The next line, without its line break and a CR before it; cut tells
    // that more of it was dropped. A last line without a line break counts.
    Read Next(QByteArray& line, bool& cut) {
        line.clear();
        cut = false;
        if (m_stop.Pending())
            return Read::Stopped;
        bool started = false;
        for (;;) {
            if (m_pos == m_size && !fill())
                return m_stop.Received() ? Read::Stopped : started ? Read::Line : Read::End;
            started = true;
            const char* const from = m_buffer.data() + m_pos;
            const auto* const newline = static_cast<const char*>(memchr(from, '\n', size_t(m_size - m_pos)));
            const int end = newline ? int(newline - m_buffer.data()) : m_size;
            const int take = qMin(kMaxLineBytes - line.size(), end - m_pos);
            line.append(from, take);
            cut = cut || end - m_pos > take;
            m_pos = end;
            if (newline) {
                ++m_pos;
                if (!cut && line.endsWith('\r'))
                    line.chop(1);
                return Read::Line;
            }
        }
    }

private:
    // Waits for input or a stop signal; false at the end of the input or on
    // a stop.
    bool fill() {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop.Descriptor(), POLLIN, 0}};
        while (!m_end) {
            const qint64 due = m_wake.due();
            const int ready =
                poll(fds, m_stop.Descriptor() >= 0 ? 2 : 1, due < 0 ? -1 : int(qMin<qint64>(due, 60000)));
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (ready == 0) {
                m_wake.run();
                continue;
            }
            if ((fds[1].revents & POLLIN) && m_stop.Pending())
                return false;
            if (fds[0].revents == 0)
                continue;
            const ssize_t bytes = read(m_fd, m_buffer.data(), m_buffer.size());
            m_size = bytes > 0 ? int(bytes) : 0;
            m_pos = 0;
            if (bytes > 0)
                return true;
            if (bytes < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            break;
        }
        m_end = true;
        return false;
    }

    int m_fd;
    TStopSignals& m_stop;
    TWake m_wake;
    std::vector<char> m_buffer = std::vector<char>(kReadBytes);
    int m_size = 0; // bytes read into the buffer
    int m_pos = 0;  // the first not yet taken
    bool m_end = false;
};

// Everything a scan tells the operator, in the order it happens: verdicts,
// message boxes (answered as Enter answers them) and tones.
class TEventRecorder : public IScanObserver, public TDialogResponder, public TTonePlayer {
public:
    void VerdictShown(const TVerdict& verdict) override {
        add(TJsonObject()
                .text("type",
                      verdict.kind == TVerdict::Erro ? QStringLiteral("erro") : QStringLiteral("sucesso"))
                .text("text", verdict.text));
    }
    TDialogAnswer Answer(const TDialogRequest& request) override {
        m_boxes << request;
        add(JsonLines::Box(request));
        return JsonLines::DefaultAnswer(request);
    }
    void Beep(int frequency, int durationMs) override {
        add(TJsonObject()
                .text("type", QStringLiteral("tone"))
                .number("hz", frequency)
                .number("ms", durationMs));
    }
    void ExceptionRaised(const QString& text) {
        add(TJsonObject().text("type", QStringLiteral("exception")).text("text", text));
    }
    // The scanner's: a replayed reading gets a line of its own when it is
    // recorded, and the replay a summary line at its end.
    void ScanRecorded(const TJournalRecord& record) override {
        if (record.outcome == TJournalRecord::Pending)
            add(TJsonObject().text("type", QStringLiteral("pending")).text("text", record.verdict));
        if (!record.replayOf.isEmpty() && m_replayLine)
            m_replayLine(record);
    }
    void ReplayFinished(const TReplaySummary& summary) override {
        if (m_summaryLine)
            m_summaryLine(summary);
    }
    void OnReplay(std::function<void(const TJournalRecord&)> line,
                  std::function<void(const TReplaySummary&)> summary) {
        m_replayLine = std::move(line);
        m_summaryLine = std::move(summary);
    }

    QString Take() {
        const QString events = QLatin1Char('[') + m_events.join(QStringLiteral(", ")) + QLatin1Char(']');
        m_events.clear();
        return events;
    }
    bool IsEmpty() const { return m_events.isEmpty(); }
    // Every box shown so far, for a start that failed.
    const QVector<TDialogRequest>& Boxes() const { return m_boxes; }

private:
    void add(const TJsonObject& event) { m_events << event.str(); }

    QStringList m_events;
    QVector<TDialogRequest> m_boxes;
    std::function<void(const TJournalRecord&)> m_replayLine;
    std::function<void(const TReplaySummary&)> m_summaryLine;
};

QString scanLine(const QString& barcode, bool cut, const QString& events, const TScanEngine& engine,
                 const TJournalRecord& record) {
    const TVerdict& verdict = engine.Verdict();
    TJsonObject display;
    for (int field = 0; field < TDisplay::FieldCount; ++field)
        display.text(TDisplay::Name(TDisplay::Field(field)), engine.Display()[TDisplay::Field(field)]);
    TJsonObject line;
    line.text("barcode", barcode);
    if (cut)
        line.boolean("cut", true);
    line.text("outcome", TJournalRecord::OutcomeName(record.outcome)).number("latency_ms", record.latencyMs);
    if (!record.id.isEmpty())
        line.text("id", record.id);
    if (!record.replayOf.isEmpty())
        line.text("replay_of", record.replayOf);
    return line.add("events", events)
        .add("verdict", TJsonObject()
                            .text("text", verdict.text)
                            .text("color", verdict.color.name())
                            .boolean("visible", verdict.visible)
                            .str())
        .add("display", display.str())
        .add("totals", TJsonObject()
                           .number("ceTotVol", engine.TotalVolumes())
                           .number("ceTotPar", engine.TotalPares())
                           .str())
        .text("edCodBar", engine.CodBar())
        .str();
}

// Runs work; what it raises becomes an exception event of the scan.
void guarded(TEventRecorder& recorder, const std::function<void()>& work) {
    try {
        work();
    } catch (const Exception& e) {
        recorder.ExceptionRaised(e.message());
    } catch (const std::exception& e) {
        recorder.ExceptionRaised(QString::fromUtf8(e.what()));
    }
}

void writeLine(QFile& out, const QString& line) {
    out.write(line.toUtf8() + '\n');
    out.flush();
}

// What happened before the first scan (the boxes of the start-up) goes to
// standard error, so that standard output holds one line per scan.
void reportStartup(QFile& err, TEventRecorder& recorder) {
    if (!recorder.IsEmpty())
        writeLine(err, TJsonObject().add("startup", recorder.Take()).str());
}

// Every box of the start-up and what lay beneath, as text.
int cannotStart(QFile& err, const TEventRecorder& recorder, const QStringList& causes) {
    err.write(StartupReport::Text(QStringLiteral("sorvane-scan"), recorder.Boxes(), causes).toUtf8());
    err.flush();
    return 1;
}

// The program, up to its exit status; stopSignal is set when SIGINT or
// SIGTERM ended it.
int run(int argc, char* argv[], int& stopSignal) {
    QCoreApplication app(argc, argv);
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    if (app.arguments().size() > 1) {
        writeLine(err,
                  QStringLiteral("usage: sorvane-scan < barcodes\n"
                                 "Scans each line of standard input at the station of the installation in "
                                 "SORVANE_HOME\n(or the program's folder) and writes one JSON object per "
                                 "scan to standard output."));
        return 2;
    }

    TStopSignals stop;
    TEventRecorder recorder;
    Dialogs::Install(&recorder);
    Tones::Install(&recorder);
    // A start the access server ends (no answer, a choice cancelled) is a
    // failed start like any other: reported, status 1.
    TSistema::SetExitHandler([](int) {});
    Assembly::RegisterServices();
    TStationScanner scanner(&recorder);
    TScanEngine& engine = scanner.Engine();
    try {
        GetSistema().Iniciar();
        if (!scanner.Create())
            return cannotStart(err, recorder, {engine.FalhaInicio(), GetSistema().SettingsProblem()});
    } catch (const std::exception& e) {
        return cannotStart(err, recorder, StartupReport::Causes(e));
    }
    reportStartup(err, recorder);
    recorder.OnReplay(
        [&](const TJournalRecord& record) {
            writeLine(out, scanLine(record.barcode, false, recorder.Take(), engine, record));
        },
        [&](const TReplaySummary& summary) {
            writeLine(out, TJsonObject()
                               .add("replay", TJsonObject()
                                                  .number("accepted", summary.accepted)
                                                  .texts("refused", summary.refused)
                                                  .texts("errors", summary.errors)
                                                  .str())
                               .str());
        });
    // What a killed run left waiting goes first.
    guarded(recorder, [&] { scanner.Repor(); });

    const auto reconnect = [&] { guarded(recorder, [&] { scanner.Reconectar(); }); };
    TLineReader in(STDIN_FILENO, stop, {[&] { return scanner.ProximaTentativaMs(); }, reconnect});
    QByteArray bytes;
    bool cut = false;
    while (in.Next(bytes, cut) == TLineReader::Read::Line) {
        const QString line = QString::fromUtf8(bytes);
        // A database error ends the scan, as it ends one at the window; the
        // next line is scanned as usual.
        TJournalRecord record;
        record.barcode = line;
        guarded(recorder, [&] { record = scanner.Ler(line); });
        writeLine(out, scanLine(line, cut, recorder.Take(), engine, record));
    }
    stopSignal = stop.Received();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    TStopSignals::Block();
    int stopSignal = 0;
    const int status = run(argc, argv, stopSignal);
    // Everything is closed by now: the process ends as the signal asked.
    TStopSignals::EndBy(stopSignal);
    return status;
}
