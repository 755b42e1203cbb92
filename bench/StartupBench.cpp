// How long sorvane-scan takes from its start until it has answered the first
// barcode, and whether it holds on to memory over a long shift. Both run on a
// demo installation made in a temporary folder.
//
// Start-up: the program is started R times (after one warm-up run) and fed
// one barcode of a box that does not exist; the time runs from the start of
// the process until its answer line arrives. A rejected scan costs well under
// a millisecond, so this is the time until the station is ready.
//
// Memory: one process scans N barcodes, one at a time (the next line is
// written only after the answer to the previous one, so the process is idle
// when its resident size is read): the demo's sample barcodes in turn, mixed
// with box numbers that are not in the database and differ every time.
//
//   startup_bench [--scan PATH] [--runs R] [--scans N]   (R = 20, N = 10000)

#include "app/DemoInstallation.h"
#include "db/Exception.h"
#include "schema/SchemaScripts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr double kStartupGoalMs = 500;
constexpr double kGrowthGoalMb = 5;
constexpr int kEarlyScans = 100;
const QString kNotFound = QStringLiteral("200412999906");
const QString kNotFoundVerdict = QStringLiteral("Código não encontrado.");

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "startup_bench: %s\n", qPrintable(why));
    std::exit(1);
}

class TScanProcess {
public:
    TScanProcess(const QString& program, const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SORVANE_HOME"), home);
        m_process.setProcessEnvironment(env);
        m_process.setProgram(program);
    }
    ~TScanProcess() { Finish(); }

    void Start() {
        m_process.start();
        if (!m_process.waitForStarted(kTimeoutMs))
            fail(QStringLiteral("cannot start %1: %2").arg(m_process.program(), m_process.errorString()));
    }

    // Writes one barcode and waits for its answer line.
    QByteArray Scan(const QString& barcode) {
        m_process.write(barcode.toUtf8() + '\n');
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kTimeoutMs))
                fail(QStringLiteral("no answer to %1 (%2); standard error: %3")
                         .arg(barcode, m_process.errorString(),
                              QString::fromUtf8(m_process.readAllStandardError())));
        }
        return m_process.readLine();
    }

    // Resident size now, from /proc.
    double RssMb() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(status.fileName()));
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        fail(QStringLiteral("no VmRSS in %1").arg(status.fileName()));
    }

    // Closes standard input, which ends the program, and reaps it.
    QByteArray Finish() {
        if (m_process.state() == QProcess::NotRunning)
            return {};
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished();
            fail(QStringLiteral("%1 did not end after its input was closed").arg(m_process.program()));
        }
        if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
            fail(QStringLiteral("%1 ended with %2: %3")
                     .arg(m_process.program())
                     .arg(m_process.exitCode())
                     .arg(QString::fromUtf8(m_process.readAllStandardError())));
        return m_process.readAllStandardError();
    }

private:
    QProcess m_process;
};

QString verdictOf(const QByteArray& line) {
    return QJsonDocument::fromJson(line)
        .object()[QStringLiteral("verdict")]
        .toObject()[QStringLiteral("text")]
        .toString();
}

double startOnce(const QString& program, const QString& home, QByteArray* startupBoxes) {
    TScanProcess scan(program, home);
    QElapsedTimer timer;
    timer.start();
    scan.Start();
    const QByteArray answer = scan.Scan(kNotFound);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (verdictOf(answer) != kNotFoundVerdict)
        fail(QStringLiteral("unexpected answer to %1: %2").arg(kNotFound, QString::fromUtf8(answer)));
    const QByteArray errors = scan.Finish();
    if (startupBoxes)
        *startupBoxes = errors;
    return ms;
}

// The first column of the demo's table of sample barcodes.
QStringList sampleBarcodes() {
    QStringList barcodes;
    for (const QString& line :
         SchemaScripts::Read(QStringLiteral("demo/barcodes.tsv")).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            barcodes << line.section(QLatin1Char('\t'), 0, 0);
    return barcodes;
}

// Even scans take the next sample, odd ones a box number never seen before
// (12 digits with the sector: the demo's boxes are all below 10 000 000).
QString barcodeFor(int i, const QStringList& samples) {
    if (i % 2 == 0)
        return samples[(i / 2) % samples.size()];
    return QLatin1Char('2') + QStringLiteral("%1").arg(100000000 + i, 9, 10, QLatin1Char('0')) +
           QStringLiteral("06");
}

const char* verdict(bool ok) {
    return ok ? "OK" : "MISSED";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // progress shows through a pipe too
    QString program = QStringLiteral(SORVANE_SCAN_PATH);
    int runs = 20;
    int scans = 10000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i] == QLatin1String("--scan") && !value.isEmpty())
            program = value;
        else if (args[i] == QLatin1String("--runs") && value.toInt() > 0)
            runs = value.toInt();
        else if (args[i] == QLatin1String("--scans") && value.toInt() > kEarlyScans)
            scans = value.toInt();
        else {
            std::fprintf(stderr, "usage: startup_bench [--scan PATH] [--runs R] [--scans N > %d]\n",
                         kEarlyScans);
            return 2;
        }
        ++i;
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        fail(QStringLiteral("no temporary folder: %1").arg(dir.errorString()));
    DemoInstallation demo(dir.filePath(QStringLiteral("demo")));
    QElapsedTimer made;
    made.start();
    try {
        demo.Create();
    } catch (const Exception& e) {
        fail(e.message());
    }
    std::printf("demo installation in %s (%.1f s), %s\n", qPrintable(demo.Folder()), made.elapsed() / 1000.0,
                qPrintable(program));

    // The warm-up run fills the page cache and shows what the start-up reports.
    QByteArray startupBoxes;
    startOnce(program, demo.Folder(), &startupBoxes);
    if (!startupBoxes.trimmed().isEmpty())
        std::printf("  start-up reports: %s\n", startupBoxes.trimmed().constData());
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
        ms.push_back(startOnce(program, demo.Folder(), nullptr));
    std::sort(ms.begin(), ms.end());
    const double median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    std::printf("startup: sorvane-scan start to ready  median %.1f ms  max %.1f ms  (goal < %.0f ms)  %s\n",
                median, ms.back(), kStartupGoalMs, verdict(median < kStartupGoalMs));

    const QStringList samples = sampleBarcodes();
    if (samples.isEmpty())
        fail(QStringLiteral("the demo has no sample barcodes"));
    TScanProcess scan(program, demo.Folder());
    scan.Start();
    double early = 0;
    int exceptions = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= scans; ++i) {
        const QByteArray answer = scan.Scan(barcodeFor(i - 1, samples));
        if (answer.contains("\"type\": \"exception\"") && ++exceptions <= 3)
            std::printf("  scan %d raised: %s", i, answer.constData());
        if (i == kEarlyScans)
            early = scan.RssMb();
        if (i % (scans / 4) == 0 || i == kEarlyScans)
            std::printf("  RSS after %5d scans  %.1f MB\n", i, scan.RssMb());
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double late = scan.RssMb();
    scan.Finish();
    const double growth = late - early;
    std::printf(
        "memory: RSS after %d scans - after %d scans  %+.1f MB  (%.1f -> %.1f MB)  (goal <= %.0f MB)  %s\n",
        scans, kEarlyScans, growth, early, late, kGrowthGoalMb, verdict(growth <= kGrowthGoalMb));
    if (exceptions)
        std::printf("  %d scans raised a database error\n", exceptions);
    std::printf("throughput: %d scans one at a time through a pipe  %.0f scans/s\n", scans, scans / seconds);
    return 0;
}
