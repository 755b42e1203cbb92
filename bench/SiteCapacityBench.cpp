// Site capacity: N sorvane-scan processes against one database of the local
// Firebird server (scripts/firebird-server.sh), each scanning boxes of its
// own at a conveyor's pace — one scan every 5 s, give or take 1 s — for N =
// 10, 25, 50, 100, then 50 more at a time, until the 99th-percentile
// latency reaches 100 ms (or --max). Per N: the median and 99th-percentile
// latency from Enter to verdict as the stations journal it, the scans, and
// the server's CPU use over the measured time (its processes' CPU seconds
// per second: 1.00 is one core). The headline is the largest N whose 99th
// percentile stays under 100 ms.
//
// The databases keep forced writes on, as a site runs them;
// --no-forced-writes switches them off to show what the disk's synchronous
// write per commit costs.
//
//   site_capacity_bench [--seconds S] [--max N] [--interval-ms MS] [--no-forced-writes]
#include "app/DemoInstallation.h"
#include "core/Exceptions.h"
#include "db/SQLConnection.h"
#include "tests/fixtures/FirebirdServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

using Orders = TGeneratedOrders;

constexpr double kGoalMs = 100;

// CPU seconds of the server's processes (named "firebird") so far.
double serverCpuSeconds() {
    double ticks = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "firebird")
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // fields after the command's closing parenthesis: utime and stime are the 12th and 13th
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        ticks += fields.value(11).toDouble() + fields.value(12).toDouble();
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

struct TStepResult {
    int stations = 0;
    int scans = 0;
    int notAccepted = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double serverCores = 0;
};

double rank(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t k = size_t(std::ceil(p * double(values.size())));
    return values[std::max<size_t>(k, 1) - 1];
}

// One station process, fed at its pace.
struct TStation {
    std::unique_ptr<QProcess> process;
    QStringList labels;
    int sent = 0;
    int answered = 0;
    QByteArray pending;
};

// Runs n stations for `seconds` after all of them are up; labels are taken
// from `next` on.
TStepResult runStep(const TServerDemo& server, const QString& base, int n, int seconds, int intervalMs,
                    const QStringList& pool, int& next) {
    const int perStation = seconds * 1000 / (intervalMs - intervalMs / 5) + 2;
    if (next + n * perStation > pool.size())
        throw Exception(QStringLiteral("not enough boxes for %1 stations").arg(n));
    std::vector<TStation> stations(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s) {
        const QString folder = base + QStringLiteral("/n%1-station-%2").arg(n).arg(s + 1);
        server.CreateStation(folder, QStringLiteral("%1").arg(s % 99 + 1, 2, 10, QLatin1Char('0')));
        TStation& st = stations[size_t(s)];
        st.labels = pool.mid(next, perStation);
        next += perStation;
        st.process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SORVANE_HOME"), folder);
        st.process->setProcessEnvironment(env);
        st.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        st.process->start(QStringLiteral(SORVANE_SCAN_PATH), QStringList{});
        if (!st.process->waitForStarted())
            throw Exception(QStringLiteral("cannot start sorvane-scan: ") + st.process->errorString());
        // one scan of a missing box: the station is up and ready
        st.process->write("1999999901\n");
    }
    for (TStation& st : stations) {
        while (!st.process->canReadLine())
            if (!st.process->waitForReadyRead(120000))
                throw Exception(QStringLiteral("a station did not get ready"));
        st.process->readLine();
    }

    std::vector<double> latencies;
    TStepResult result;
    result.stations = n;
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> first(0, intervalMs);
    std::uniform_int_distribution<int> jitter(intervalMs - intervalMs / 5, intervalMs + intervalMs / 5);
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = serverCpuSeconds();
    std::vector<qint64> due(static_cast<size_t>(n));
    for (auto& d : due)
        d = first(random);
    const qint64 end = qint64(seconds) * 1000;
    // Send each station's next label when it is due; read what comes back.
    for (;;) {
        const qint64 now = clock.elapsed();
        bool outstanding = false;
        for (int s = 0; s < n; ++s) {
            TStation& st = stations[size_t(s)];
            if (now < end && now >= due[size_t(s)] && st.sent < st.labels.size() && st.answered == st.sent) {
                st.process->write((st.labels[st.sent++] + QLatin1Char('\n')).toUtf8());
                due[size_t(s)] = now + jitter(random);
            }
            st.pending += st.process->readAllStandardOutput();
            int at;
            while ((at = st.pending.indexOf('\n')) >= 0) {
                const QJsonObject line = QJsonDocument::fromJson(st.pending.left(at)).object();
                st.pending.remove(0, at + 1);
                ++st.answered;
                ++result.scans;
                latencies.push_back(line.value(QLatin1String("latency_ms")).toDouble());
                result.notAccepted +=
                    line.value(QLatin1String("outcome")).toString() != QLatin1String("accepted");
            }
            outstanding = outstanding || st.answered < st.sent;
        }
        if (now >= end && !outstanding)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    result.serverCores = (serverCpuSeconds() - cpuBefore) / (clock.elapsed() / 1000.0);
    for (TStation& st : stations) {
        st.process->closeWriteChannel();
        st.process->waitForFinished(60000);
    }
    result.medianMs = rank(latencies, 0.5);
    result.p99Ms = rank(latencies, 0.99);
    return result;
}

int run(int seconds, int maxStations, int intervalMs, bool forcedWrites) {
    const FirebirdServer local = FirebirdServer::local();
    if (!local.available) {
        std::printf("site capacity: skipped, %s\n", qPrintable(local.reason));
        return 0;
    }
    std::vector<int> steps{10, 25, 50, 100};
    while (steps.back() + 50 <= maxStations)
        steps.push_back(steps.back() + 50);
    steps.erase(std::remove_if(steps.begin(), steps.end(), [&](int n) { return n > maxStations; }),
                steps.end());
    int boxes = 0;
    const int perStation = seconds * 1000 / (intervalMs - intervalMs / 5) + 2;
    for (int n : steps)
        boxes += n * perStation;
    const int pendingPerOrder = Orders::kItems * (Orders::kBoxesPerItem - Orders::kReadBoxes);
    const int orders = std::min(Orders::kMaxOrders, boxes / pendingPerOrder + 1);

    TServerDemo server;
    server.erp = local.database(QStringLiteral("site-capacity-erp.fdb"));
    server.access = local.database(QStringLiteral("site-capacity-access.fdb"));
    server.password = local.password;
    const auto drop = [&] {
        for (const QString& db : {server.erp, server.access}) {
            TSQLConnection c;
            c.Params() = QStringList{QStringLiteral("Database=") + db, QStringLiteral("User_Name=SYSDBA"),
                                     QStringLiteral("Password=") + local.password};
            try {
                c.DropDatabase();
            } catch (const Exception&) {
            }
        }
    };
    drop(); // what a run before this one left
    QElapsedTimer build;
    build.start();
    server.CreateDatabases(orders);
    if (!forcedWrites) {
        TCreateDatabaseOptions login;
        login.password = server.password;
        TSQLConnection::SetForcedWrites(server.erp, false, login);
    }
    std::printf("site capacity: %d generated orders, built in %.1f s; forced writes %s; one scan every %d ms "
                "+-20%% per station, %d s per step; %d processors for the server and the stations together\n",
                orders, build.elapsed() / 1000.0, forcedWrites ? "on" : "off", intervalMs, seconds,
                QThread::idealThreadCount());
    QStringList pool;
    for (int o = 0; o < orders; ++o)
        for (int item = 1; item <= Orders::kItems; ++item)
            for (int box = Orders::kReadBoxes + 1; box <= Orders::kBoxesPerItem; ++box)
                pool << Orders::Label(Orders::Order(o), item, box);
    std::printf("%9s %7s %10s %8s %8s %13s\n", "stations", "scans", "refused", "median", "p99", "server CPU");
    QTemporaryDir base;
    int next = 0;
    int headline = 0;
    for (int n : steps) {
        const TStepResult r = runStep(server, base.path(), n, seconds, intervalMs, pool, next);
        std::printf("%9d %7d %10d %6.0f ms %5.0f ms %8.2f cores\n", r.stations, r.scans, r.notAccepted,
                    r.medianMs, r.p99Ms, r.serverCores);
        std::fflush(stdout);
        if (r.p99Ms >= kGoalMs)
            break;
        headline = n;
    }
    drop();
    std::printf("site capacity: %d stations with a 99th percentile under %.0f ms (goal: 100 stations)\n",
                headline, kGoalMs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int seconds = 60;
    int maxStations = 400;
    int intervalMs = 5000;
    bool forcedWrites = true;
    for (int i = 1; i < args.size(); ++i) {
        const auto value = [&] { return i + 1 < args.size() ? args[++i].toInt() : 0; };
        if (args[i] == QLatin1String("--seconds"))
            seconds = value();
        else if (args[i] == QLatin1String("--max"))
            maxStations = value();
        else if (args[i] == QLatin1String("--interval-ms"))
            intervalMs = value();
        else if (args[i] == QLatin1String("--no-forced-writes"))
            forcedWrites = false;
        else
            seconds = 0;
    }
    if (seconds <= 0 || maxStations < 10 || intervalMs < 100) {
        std::fprintf(
            stderr,
            "usage: site_capacity_bench [--seconds S] [--max N] [--interval-ms MS] [--no-forced-writes]\n");
        return 2;
    }
    try {
        return run(seconds, maxStations, intervalMs, forcedWrites);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "site_capacity_bench: %s\n", e.what());
        return 1;
    }
}
