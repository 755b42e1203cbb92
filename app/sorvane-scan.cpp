// sorvane-scan: the station without its window, for conveyors, scripts and
// benchmarks. It starts like the station (the installation folder of
// SORVANE_HOME or of the program, its settings and databases), reads
// barcodes from standard input, one per line, scans each one in the
// station's scan engine, and writes one JSON object per scan on one line of
// standard output. Message boxes are answered with their default button,
// tones are not played; both are reported with the scan. A database error
// ends that scan only. At the end of the input it exits with 0; when the
// station cannot start it says why on standard error and exits with 1.

#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "core/TonePlayer.h"
#include "db/Exception.h"
#include "station/ScanEngine.h"
#include "station/StationEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

QString jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Objects are written by hand so their keys keep the documented order.
class TJsonObject {
public:
    TJsonObject& add(const char* key, const QString& rawValue) {
        m_members << jsonString(QLatin1String(key)) + QStringLiteral(": ") + rawValue;
        return *this;
    }
    TJsonObject& text(const char* key, const QString& value) { return add(key, jsonString(value)); }
    TJsonObject& number(const char* key, qint64 value) { return add(key, QString::number(value)); }
    TJsonObject& boolean(const char* key, bool value) {
        return add(key, value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    QString str() const { return QLatin1Char('{') + m_members.join(QStringLiteral(", ")) + QLatin1Char('}'); }

private:
    QStringList m_members;
};

QString iconName(TMsgIcon icon) {
    switch (icon) {
    case TMsgIcon::Warning:
        return QStringLiteral("warning");
    case TMsgIcon::Error:
        return QStringLiteral("error");
    case TMsgIcon::Information:
        return QStringLiteral("information");
    case TMsgIcon::Question:
        return QStringLiteral("question");
    case TMsgIcon::None:
        break;
    }
    return QStringLiteral("none");
}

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
        add(TJsonObject()
                .text("type", QStringLiteral("box"))
                .text("caption", request.caption)
                .text("icon", iconName(request.icon))
                .text("text", request.text));
        TDialogAnswer answer;
        answer.button = request.kind == TDialogKind::Message || request.kind == TDialogKind::Input
                            ? Dialogs::DefaultButton(request)
                            : mbCancel;
        answer.text = request.value;
        return answer;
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

    QString Take() {
        const QString events = QLatin1Char('[') + m_events.join(QStringLiteral(", ")) + QLatin1Char(']');
        m_events.clear();
        return events;
    }
    bool IsEmpty() const { return m_events.isEmpty(); }

private:
    void add(const TJsonObject& event) { m_events << event.str(); }

    QStringList m_events;
};

QString scanLine(const QString& barcode, const QString& events, const TScanEngine& engine) {
    const TVerdict& verdict = engine.Verdict();
    TJsonObject display;
    for (int field = 0; field < TDisplay::FieldCount; ++field)
        display.text(TDisplay::Name(TDisplay::Field(field)), engine.Display()[TDisplay::Field(field)]);
    return TJsonObject()
        .text("barcode", barcode)
        .add("events", events)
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

int cannotStart(QFile& err, TEventRecorder& recorder, const QString& reason) {
    reportStartup(err, recorder);
    writeLine(err, QStringLiteral("sorvane-scan: ") + reason);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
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

    TEventRecorder recorder;
    Dialogs::Install(&recorder);
    Tones::Install(&recorder);
    const std::unique_ptr<TScanEngine> station = MakeStationEngine(&recorder);
    TScanEngine& engine = *station;
    try {
        GetSistema().Iniciar();
        if (!engine.Create())
            return cannotStart(err, recorder, QStringLiteral("the station's settings could not be read."));
    } catch (const Exception& e) {
        return cannotStart(err, recorder, e.message());
    }
    reportStartup(err, recorder);

    QTextStream in(stdin);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A database error ends the scan, as it ends one at the window; the
        // next line is scanned as usual.
        try {
            engine.ProcessarCodigo(line);
        } catch (const Exception& e) {
            recorder.ExceptionRaised(e.message());
        } catch (const std::exception& e) {
            recorder.ExceptionRaised(QString::fromUtf8(e.what()));
        }
        writeLine(out, scanLine(line, recorder.Take(), engine));
    }
    return 0;
}
