// Reprocessing the stored net prices of every open order item against N
// generated items, next to its floor: the statements a traced run sent, with
// the same values, run again one after the other through a bare connection.
//
//     reprocess_bench [--items N]...     (25 000, 50 000 and 100 000 by default)

#include "bench/TraceReplay.h"
#include "db/SQLConnection.h"
#include "db/SQLScript.h"
#include "sales/ReprocessaPrecoLiquido.h"
#include "schema/SchemaScripts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kItensPorPedido = 4;
constexpr int kRodadas = 3; // the best of each: the machine may be shared

std::unique_ptr<TSQLConnection> connect(const QString& path) {
    auto c = std::make_unique<TSQLConnection>();
    c->Params() = QStringList{QStringLiteral("Database=") + path, QStringLiteral("User_Name=SYSDBA"),
                              QStringLiteral("SQLDialect=3")};
    return c;
}

// Orders of four open items, each with two sizes, a package and every kind
// of discount the net mode computes; every tenth item invoiced (not open).
QString database(const QString& folder, int n) {
    const QString path = folder + QStringLiteral("/reprocess-%1.fdb").arg(n);
    TCreateDatabaseOptions options;
    options.forcedWrites = false;
    TSQLConnection::CreateDatabase(path, options);
    const auto c = connect(path);
    TSQLScript::Run(*c, SchemaScripts::Read(QStringLiteral("erp.sql")));
    c->ExecuteDirect(QStringLiteral("insert into CONFIG (NOME_EMPRESA) values ('BENCH')"));
    c->ExecuteDirect(
        QStringLiteral(
            "execute block as declare o integer = 0; declare i integer; declare p varchar(8); "
            "declare t integer = 0; begin "
            "while (t < %1) do begin "
            "p = lpad(o, 8, '0'); "
            "insert into PEDVENDA (NUM_PV, DESCTO_PV, PDESCTO_TAB_PV, VRDESCTO_PV, DESCTO_APROVADO_PV) "
            "values (:p, 10, 5, 10, 'S'); "
            "i = 1; "
            "while (i <= %2 and t < %1) do begin "
            "insert into ITENSPV (PEDIDO_IT, ITEM_IT, SIT_IT, PRECO_IT, PRECO_BRUTO_IT, PDESCTO_IT, "
            "VRDESCTO_IT, VR_DESCTO_COMIS_IT, VR_DESCTO_PROMOCAO_IT, MULTGRADE_IT) "
            "values (:p, lpad(:i, 3, '0'), iif(mod(:t, 10) = 9, 'F', 'N'), 33.33 + mod(:t, 7), 40, 10, "
            "0.5, 0.25, 0.1, 1); "
            "insert into ITENSPVGRADE values (:p, lpad(:i, 3, '0'), '35', 6); "
            "insert into ITENSPVGRADE values (:p, lpad(:i, 3, '0'), '36', 6); "
            "insert into ITENSPV_EMBALAGEM values (:p, lpad(:i, 3, '0')); "
            "i = i + 1; t = t + 1; end "
            "o = o + 1; end end")
            .arg(n)
            .arg(kItensPorPedido));
    c->Close();
    return path;
}

// Wall time and the process's processor time (the embedded engine runs in
// it): on a machine others share, the second is the steadier figure.
struct TTempo {
    double parede = 1e30;
    double cpu = 1e30;
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Keeps the best of the runs measured into it.
void measure(TTempo& best, const std::function<void()>& run) {
    QElapsedTimer timer;
    const double cpu = cpuSeconds();
    timer.start();
    run();
    best.parede = std::min(best.parede, timer.nsecsElapsed() / 1e9);
    best.cpu = std::min(best.cpu, cpuSeconds() - cpu);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--items"))
            sizes << std::max(4, args[++i].toInt());
    if (sizes.isEmpty())
        sizes = {25000, 50000, 100000};
    QTemporaryDir folder;

    std::printf("%8s %8s | %9s %9s %6s | %9s %9s %6s %9s\n", "items", "open", "floor s", "engine s", "ratio",
                "floor cpu", "eng. cpu", "ratio", "cpu us/it");
    TTempo primeiro;
    int primeiroN = 0;
    for (int n : sizes) {
        const QString path = database(folder.path(), n);
        int abertos = 0;
        const auto engineRun = [&path, &abertos] {
            const auto c = connect(path);
            abertos = ReprocessarPrecoLiquido(*c).itens;
        };
        // Every update leaves a back version that the next run's reads
        // collect: a traced run first, so that each measured one follows
        // another; its statements are the floor's.
        std::vector<TTraceEvent> statements;
        {
            const auto c = connect(path);
            TTraceRecorder trace(*c);
            abertos = ReprocessarPrecoLiquido(*c).itens;
            statements = trace.Events();
        }
        const auto floorRun = [&path, &statements] {
            const auto c = connect(path);
            ReplayTrace(*c, statements, TReplayTransactions::AsRan);
        };
        TTempo piso, motor;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            measure(motor, engineRun);
            measure(piso, floorRun);
        }
        std::printf("%8d %8d | %9.2f %9.2f %6.2f | %9.2f %9.2f %6.2f %9.1f\n", n, abertos, piso.parede,
                    motor.parede, motor.parede / piso.parede, piso.cpu, motor.cpu, motor.cpu / piso.cpu,
                    motor.cpu * 1e6 / abertos);
        if (!primeiroN) {
            primeiro = motor;
            primeiroN = n;
        } else {
            std::printf("%8s growth from %d items: wall %.2f, cpu %.2f for %.2f times the items\n", "",
                        primeiroN, motor.parede / primeiro.parede, motor.cpu / primeiro.cpu,
                        double(n) / primeiroN);
        }
        std::fflush(stdout);
    }
    std::printf("goals: engine at most 1.2 times the floor; time per item flat as N grows\n");
    return 0;
}
