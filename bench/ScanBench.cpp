// What one scan costs at the station, against a database of N collective
// boxes (the demo installation plus generated orders of a packing line).
//
//   scan_bench [--boxes N]... [--scans M] [--trace] [--no-forced-writes]
//   scan_bench --server [--scans M] [--no-forced-writes]
//
// Embedded: for every N (default 10 000 and 1 000 000) the headless scan
// engine scans M boxes of each kind: accepted with a stock movement,
// accepted with a production-stock posting, already updated, not found.
// Every scan is traced, and the statements it ran are replayed at once,
// with the same values, on a copy of the database through a bare
// connection, everything from the scan's first write on in one transaction
// committed once: that is the floor, what the scan costs at best without
// the engine around it. Both databases start equal and see the same
// writes, so they stay equal.
//
// --server: 1, 2 and 4 sorvane-scan processes scan at once against one
// database on the Firebird server of scripts/firebird-server.sh, each its
// own boxes of shared orders; prints the aggregate scans per second.

#include "app/DemoInstallation.h"
#include "bench/TraceReplay.h"
#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "core/TonePlayer.h"
#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "station/ScanEngine.h"
#include "station/StationEngine.h"
#include "tests/fixtures/FirebirdServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#ifndef SORVANE_SCAN_PATH
#define SORVANE_SCAN_PATH "sorvane-scan"
#endif

namespace {

using Orders = TGeneratedOrders;

// ---------------------------------------------------------------- figures

struct Figures {
    double median = 0;
    double p99 = 0;
};

Figures figures(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t p99 = std::min(values.size() - 1, (values.size() * 99 + 99) / 100 - 1);
    return {values[values.size() / 2], values[p99]};
}

struct KindResult {
    std::vector<double> engineMs;
    std::vector<double> floorMs;
    double statements = 0; // per scan
    double commits = 0;
    Figures engine() const { return figures(engineMs); }
    Figures floor() const { return figures(floorMs); }
};

// ---------------------------------------------------------------- the kinds of scan

struct Kind {
    const char* name;
    const char* verdict; // what every scan of the kind must show
};

const Kind kKinds[] = {
    {"accepted, stock movement", "Etiqueta Atualizada."},
    {"accepted, production posting", "Etiqueta Atualizada."},
    {"already updated", "Código já atualizado."},
    {"not found", "Código não encontrado."},
};
enum { AcceptedStock, AcceptedPosting, AlreadyUpdated, NotFound, KindCount };

// The labels of a kind: `warmUp` from the end of the pool of its boxes,
// then `count` spread over the rest of it, so that the scans touch the
// whole database, as a day's work does. The pool runs order by order, item
// by item, box by box, so about one accepted box in four is the last
// pending box of its item, at every N.
void labels(int kind, int orders, int warmUp, int count, QStringList& warm, QStringList& measured) {
    if (kind == NotFound) {
        // volumes 37 to 99: no order has that many boxes
        constexpr int kMissing = 99 - Orders::kBoxesPerOrder;
        for (int i = 0; i < warmUp + count; ++i)
            (i < warmUp ? warm : measured)
                << Orders::Label(Orders::Order(i / kMissing), 1, Orders::kBoxesPerOrder + 1 + i % kMissing);
        return;
    }
    const int firstBox = kind == AlreadyUpdated ? 1 : Orders::kReadBoxes + 1;
    const int lastBox = kind == AlreadyUpdated ? Orders::kReadBoxes : Orders::kBoxesPerItem;
    QStringList pool;
    for (int n = 0; n < orders; ++n) {
        const int order = Orders::Order(n);
        if (Orders::IsReadyDelivery(order) != (kind == AcceptedStock))
            continue;
        for (int item = 1; item <= Orders::kItems; ++item)
            for (int box = firstBox; box <= lastBox; ++box)
                pool << Orders::Label(order, item, box);
    }
    const int spread = int(pool.size()) - warmUp;
    if (spread < count)
        throw Exception(
            QStringLiteral("%1 boxes are too few for %2 scans of a kind").arg(pool.size()).arg(count));
    warm = pool.mid(spread);
    for (int i = 0; i < count; ++i)
        measured << pool[int(qint64(i) * spread / count)];
}

// ---------------------------------------------------------------- a station without sound or boxes

class TSilentTones : public TTonePlayer {
public:
    void Beep(int, int) override {}
};

class TEnterAnswers : public TDialogResponder {
public:
    TDialogAnswer Answer(const TDialogRequest& request) override {
        TDialogAnswer answer;
        answer.button = Dialogs::DefaultButton(request);
        answer.text = request.value;
        return answer;
    }
};

// ---------------------------------------------------------------- embedded run

// Where the time of a kind goes, for --trace: per statement of the scan (in
// the order they run) the median cost in the engine and on the floor, and
// what the scan spent outside its statements.
struct TStatementCosts {
    QStringList text;
    std::vector<std::vector<double>> engine, floor;
    std::vector<double> engineOutside, floorOutside;

    void add(const std::vector<TTraceEvent>& e, const std::vector<TTraceEvent>& f, double engineMs,
             double floorMs) {
        if (e.size() != f.size())
            return;
        if (text.isEmpty())
            for (const TTraceEvent& event : e)
                text << (event.kind == TTraceEvent::Statement ? event.sql.simplified().left(100)
                         : event.kind == TTraceEvent::Commit  ? QStringLiteral("commit")
                                                              : QStringLiteral("rollback"));
        if (int(e.size()) != text.size())
            return; // another path through the scan: compare like with like only
        engine.resize(e.size());
        floor.resize(e.size());
        double engineIn = 0;
        double floorIn = 0;
        for (size_t i = 0; i < e.size(); ++i) {
            engine[i].push_back(double(e[i].micros));
            floor[i].push_back(double(f[i].micros));
            // an automatic commit is part of its statement's time already
            if (e[i].kind != TTraceEvent::Commit || e[i].explicitTransaction) {
                engineIn += double(e[i].micros);
                floorIn += double(f[i].micros);
            }
        }
        engineOutside.push_back(engineMs * 1000 - engineIn);
        floorOutside.push_back(floorMs * 1000 - floorIn);
    }

    void print(const char* kind) const {
        std::printf("  where the time goes, %s (medians in microseconds, engine / floor):\n", kind);
        for (int i = 0; i < text.size(); ++i)
            std::printf("  %8.0f %8.0f  %s\n", figures(engine[size_t(i)]).median,
                        figures(floor[size_t(i)]).median, qPrintable(text[i]));
        std::printf("  %8.0f %8.0f  outside the statements (transaction starts, the engine's own work)\n",
                    figures(engineOutside).median, figures(floorOutside).median);
    }
};

// The databases are installed with forced writes, as a site runs them;
// --no-forced-writes switches them off to show what the disk's synchronous
// writes cost.
bool g_forcedWrites = true;

std::map<int, KindResult> runEmbedded(qint64 boxes, int scans, bool traceOne) {
    const int orders = int(
        std::min<qint64>(Orders::kMaxOrders, (boxes + Orders::kBoxesPerOrder - 1) / Orders::kBoxesPerOrder));
    QTemporaryDir home;
    QElapsedTimer build;
    build.start();
    DemoInstallation demo(home.path());
    demo.Create(orders);
    const QString erp = home.filePath(QStringLiteral("bdados/SORVANE.FDB"));
    const QString floorCopy = home.filePath(QStringLiteral("floor.fdb"));
    if (!g_forcedWrites)
        TSQLConnection::SetForcedWrites(erp, false);
    // Both databases are fresh copies of the one built, so that neither
    // writes into a file laid out differently on the disk.
    const QString built = home.filePath(QStringLiteral("built.fdb"));
    if (!QFile::rename(erp, built) || !QFile::copy(built, erp) || !QFile::copy(built, floorCopy) ||
        !QFile::remove(built))
        throw Exception(QStringLiteral("cannot copy %1").arg(erp));
    std::printf("  %lld boxes in %d generated orders, built in %.1f s; forced writes %s\n",
                qint64(orders) * Orders::kBoxesPerOrder, orders, build.elapsed() / 1000.0,
                g_forcedWrites ? "on" : "off");
    std::fflush(stdout);

    qputenv("SORVANE_HOME", home.path().toUtf8());
    TSistema::Reset();
    TSistema& sistema = GetSistema();
    sistema.Iniciar();
    const std::unique_ptr<TScanEngine> station = MakeStationEngine(nullptr);
    TScanEngine& engine = *station;
    if (!engine.Create())
        throw Exception(QStringLiteral("the station did not start"));

    TTraceRecorder trace(sistema.MainConnection());
    TSQLConnection floor;
    floor.Params() = QStringList{QStringLiteral("Database=") + floorCopy, QStringLiteral("User_Name=SYSDBA")};
    TTraceRecorder floorTrace(floor); // heard only for --trace's statement by statement costs
    if (!traceOne)
        floorTrace.Stop();

    std::map<int, KindResult> results;
    for (int kind = 0; kind < KindCount; ++kind) {
        KindResult& r = results[kind];
        QStringList warm;
        QStringList measured;
        labels(kind, orders, std::min(10, scans), scans, warm, measured);
        qint64 statements = 0;
        qint64 commits = 0;
        TStatementCosts costs;
        auto scan = [&](const QString& label, bool keep) {
            trace.Clear();
            QElapsedTimer t;
            t.start();
            engine.ProcessarCodigo(label);
            const double engineMs = t.nsecsElapsed() / 1e6;
            if (engine.Verdict().text != QString::fromUtf8(kKinds[kind].verdict))
                throw Exception(
                    QStringLiteral("%1 gave \"%2\", not \"%3\"")
                        .arg(label, engine.Verdict().text, QString::fromUtf8(kKinds[kind].verdict)));
            const std::vector<TTraceEvent> events = trace.Events();
            floorTrace.Clear();
            t.restart();
            ReplayTrace(floor, events, TReplayTransactions::OneFromFirstWrite);
            const double floorMs = t.nsecsElapsed() / 1e6;
            if (!keep)
                return;
            if (traceOne)
                costs.add(events, floorTrace.Events(), engineMs, floorMs);
            r.engineMs.push_back(engineMs);
            r.floorMs.push_back(floorMs);
            for (const TTraceEvent& e : events)
                (e.kind == TTraceEvent::Statement ? statements : commits) += e.kind != TTraceEvent::Rollback;
        };
        for (const QString& label : warm)
            scan(label, false);
        for (const QString& label : measured)
            scan(label, true);
        r.statements = double(statements) / scans;
        r.commits = double(commits) / scans;
        if (traceOne)
            costs.print(kKinds[kind].name);
    }
    trace.Stop();
    floor.Close();
    TSistema::Reset();
    return results;
}

void printEmbedded(qint64 boxes, const std::map<int, KindResult>& results) {
    for (const auto& [kind, r] : results) {
        const Figures e = r.engine();
        const Figures f = r.floor();
        std::printf(
            "scan N=%-8lld %-30s median %7.2f ms  p99 %7.2f ms  floor median %7.2f ms  engine/floor %5.2f"
            "  %5.1f statements  %4.1f commits per scan\n",
            boxes, kKinds[kind].name, e.median, e.p99, f.median, e.median / std::max(1e-9, f.median),
            r.statements, r.commits);
    }
    std::fflush(stdout);
}

void printGoal(const char* what, double value, const char* unit, double goal, bool atMost) {
    const bool ok = atMost ? value <= goal : value < goal;
    std::printf("goal: %-58s %8.2f %-2s (%s %g)  %s\n", what, value, unit, atMost ? "<=" : "<", goal,
                ok ? "OK" : "MISSED");
}

// ---------------------------------------------------------------- server run

// Station processes scanning at once; each gets its labels all at once and
// the clock runs from the moment all are ready until the last one is done.
double runStations(const TServerDemo& server, const QString& base, const std::vector<QStringList>& work) {
    std::vector<std::unique_ptr<QProcess>> stations;
    for (size_t s = 0; s < work.size(); ++s) {
        const QString folder = base + QStringLiteral("/station-%1").arg(s + 1);
        QDir(folder).removeRecursively();
        server.CreateStation(folder, QStringLiteral("%1").arg(s + 1, 2, 10, QLatin1Char('0')));
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SORVANE_HOME"), folder);
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(SORVANE_SCAN_PATH), QStringList{});
        if (!p->waitForStarted())
            throw Exception(QStringLiteral("cannot start sorvane-scan: ") + p->errorString());
        // one scan of a missing box: the station is up and ready
        p->write("1999999901\n");
        stations.push_back(std::move(p));
    }
    for (auto& p : stations)
        while (!p->canReadLine())
            if (!p->waitForReadyRead(60000))
                throw Exception(QStringLiteral("a station did not get ready"));
    for (auto& p : stations)
        p->readAll();

    QElapsedTimer t;
    t.start();
    for (size_t s = 0; s < work.size(); ++s) {
        stations[s]->write((work[s].join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        stations[s]->closeWriteChannel();
    }
    int failures = 0;
    for (size_t s = 0; s < work.size(); ++s) {
        QProcess& p = *stations[s];
        p.waitForFinished(-1);
        const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
        for (const QByteArray& line : lines)
            failures += !line.contains("Etiqueta Atualizada.") && !line.contains("Pedido Conclu");
        failures += lines.size() != work[s].size();
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    if (failures)
        std::printf("  %d scans did not give an accepted verdict\n", failures);
    return seconds;
}

int runServer(int scansPerStation) {
    const FirebirdServer local = FirebirdServer::local();
    if (!local.available) {
        std::printf("server: skipped, %s\n", qPrintable(local.reason));
        return 0;
    }
    const int counts[] = {1, 2, 4};
    // Every item has four pending boxes: station s of a run scans box 9+s
    // of its items, so the stations of one run share orders, items and
    // tickets; every run takes items of its own.
    const int itemsPerRun = scansPerStation;
    const int orders = std::min(Orders::kMaxOrders, 3 * itemsPerRun / Orders::kItems + 3);
    TServerDemo server;
    server.erp = local.database(QStringLiteral("scan-bench-erp.fdb"));
    server.access = local.database(QStringLiteral("scan-bench-access.fdb"));
    server.password = local.password;
    for (const QString& db : {server.erp, server.access}) {
        TSQLConnection c;
        c.Params() = QStringList{QStringLiteral("Database=") + db, QStringLiteral("User_Name=SYSDBA"),
                                 QStringLiteral("Password=") + local.password};
        try {
            c.DropDatabase(); // what a run before this one left
        } catch (const Exception&) {
        }
    }
    QElapsedTimer build;
    build.start();
    server.CreateDatabases(orders);
    if (!g_forcedWrites) {
        TCreateDatabaseOptions login;
        login.password = server.password;
        TSQLConnection::SetForcedWrites(server.erp, false, login);
    }
    std::printf(
        "  %d generated orders on the server, built in %.1f s; forced writes %s; %d processors for the "
        "server and the stations together\n",
        orders, build.elapsed() / 1000.0, g_forcedWrites ? "on" : "off", QThread::idealThreadCount());
    QTemporaryDir base;
    double single = 0;
    int run = 0;
    for (const int stations : counts) {
        std::vector<QStringList> work(static_cast<size_t>(stations));
        for (int i = 0; i < itemsPerRun; ++i) {
            const int slot = run * itemsPerRun + i;
            const int order = Orders::Order(slot / Orders::kItems);
            const int item = 1 + slot % Orders::kItems;
            for (int s = 0; s < stations; ++s)
                work[size_t(s)] << Orders::Label(order, item, Orders::kReadBoxes + 1 + s);
        }
        ++run;
        const double seconds = runStations(server, base.path(), work);
        const double rate = stations * itemsPerRun / seconds;
        if (stations == 1)
            single = rate;
        std::printf("server: %d station%s  %6d scans  %7.1f scans/s aggregate  scaling %.2f x one station\n",
                    stations, stations > 1 ? "s" : " ", stations * itemsPerRun, rate, rate / single);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<qint64> sizes;
    int scans = 300;
    bool server = false;
    bool traceOne = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--boxes") && i + 1 < args.size())
            sizes.push_back(args[++i].toLongLong());
        else if (args[i] == QLatin1String("--scans") && i + 1 < args.size())
            scans = std::max(10, args[++i].toInt());
        else if (args[i] == QLatin1String("--server"))
            server = true;
        else if (args[i] == QLatin1String("--trace"))
            traceOne = true;
        else if (args[i] == QLatin1String("--no-forced-writes"))
            g_forcedWrites = false;
        else {
            std::fprintf(stderr,
                         "usage: scan_bench [--boxes N]... [--scans M] [--trace] [--no-forced-writes]\n"
                         "       scan_bench --server [--scans M] [--no-forced-writes]\n");
            return 2;
        }
    }
    TSilentTones tones;
    TEnterAnswers answers;
    Tones::Install(&tones);
    Dialogs::Install(&answers);
    try {
        if (server)
            return runServer(scans);
        if (sizes.empty())
            sizes = {10000, 1000000};
        std::map<qint64, std::map<int, KindResult>> all;
        for (const qint64 n : sizes) {
            std::printf("N = %lld boxes\n", n);
            all[n] = runEmbedded(n, scans, traceOne);
            printEmbedded(n, all[n]);
        }
        const qint64 small = sizes.front();
        const qint64 large = sizes.back();
        const auto& big = all[large];
        printGoal("accepted with stock movement, median at largest N", big.at(AcceptedStock).engine().median,
                  "ms", 10, false);
        for (const int kind : {AcceptedStock, AcceptedPosting}) {
            const KindResult& r = big.at(kind);
            printGoal(qPrintable(QStringLiteral("%1, engine/floor").arg(QLatin1String(kKinds[kind].name))),
                      r.engine().median / r.floor().median, "x", 1.1, true);
            printGoal(
                qPrintable(QStringLiteral("%1, commits per scan").arg(QLatin1String(kKinds[kind].name))),
                r.commits, "", 1, true);
        }
        if (large != small)
            printGoal(qPrintable(
                          QStringLiteral("accepted with stock movement, N=%1 vs N=%2").arg(large).arg(small)),
                      big.at(AcceptedStock).engine().median / all[small].at(AcceptedStock).engine().median,
                      "x", 1.3, true);
        printGoal("rejected, not found, median", big.at(NotFound).engine().median, "ms", 1, false);
        printGoal("rejected, already updated, median", big.at(AlreadyUpdated).engine().median, "ms", 1,
                  false);
    } catch (const Exception& e) {
        std::fprintf(stderr, "scan_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    TSQLConnection::ShutdownClient();
    return 0;
}
