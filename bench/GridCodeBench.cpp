// What the size grid code of one box movement costs when the grid-code
// table already holds many codes: reading the table afresh, and answering a
// box whose grid is stored (a match) or new (a new code, found after every
// code taken so far). Every figure is measured with N/4 and N codes; the
// ratio shows how it grows (about 4 for linear work, 16 would be quadratic).
//
//   grid-code-bench [N]     (default 10000)

#include "core/Sistema.h"
#include "db/SQLConnection.h"
#include "db/SQLQuery.h"
#include "db/SQLScript.h"
#include "db/Statements.h"
#include "schema/SchemaScripts.h"
#include "station/SizeGridCode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kRange = QStringLiteral("B1");
const QString kSizes = QStringLiteral("33 34 35 36 37 38 39 40");
constexpr int kRuns = 200;
const QString kInsereTabela =
    QStringLiteral("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values (:NUM, :COD, :DESCR)");

// Pair counts 1 to 99 for the eight sizes, a different grid for every i.
QStringList counts(qint64 i) {
    QStringList out;
    for (int k = 0; k < 8; ++k, i /= 99)
        out << QStringLiteral("%1").arg(1 + i % 99, 2, 10, QLatin1Char('0'));
    return out;
}

// The codes in the order they are given, as the ERP would have given them.
QStringList firstCodes(int n) {
    QStringList codes;
    QSet<QString> seen;
    while (codes.size() < n) {
        const QString code = FirstFreeGridCode([&seen](const QString& c) { return seen.contains(c); });
        seen.insert(code);
        codes << code;
    }
    return codes;
}

// An ERP database with the size range and n grid codes, as the main
// connection of a system context set up in `home`.
void prepare(const QString& home, int n) {
    const QString path = home + QStringLiteral("/erp-%1.fdb").arg(n);
    TCreateDatabaseOptions options;
    options.forcedWrites = false;
    TSQLConnection::CreateDatabase(path, options);
    TSQLConnection c;
    c.Params() = QStringList{QStringLiteral("Database=") + path, QStringLiteral("User_Name=SYSDBA"),
                             QStringLiteral("SQLDialect=3")};
    TSQLScript::Run(c, SchemaScripts::Read(QStringLiteral("erp.sql")));
    c.StartTransaction();
    TOneShotQuery insert(&c, kInsereTabela);
    const auto row = [&insert](const QString& num, const QString& code, const QString& desc) {
        insert.ParamByName(QStringLiteral("NUM")).setAsString(num);
        insert.ParamByName(QStringLiteral("COD")).setAsString(code);
        insert.ParamByName(QStringLiteral("DESCR")).setAsString(desc);
        insert.ExecSQL();
    };
    row(QStringLiteral("22"), kRange, kSizes);
    const QStringList codes = firstCodes(n);
    for (int i = 0; i < n; ++i)
        row(QStringLiteral("28"), codes[i], counts(i).join(QLatin1Char(' ')));
    c.Commit();
    c.ExecuteDirect(QStringLiteral("insert into CONFIG (NOME_EMPRESA) values ('BENCH')"));
    c.Close();

    QFile ini(home + QStringLiteral("/Parametros.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral(
                  "[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n[Paths]\nDB=%1\nACESSO=%1\nUSER=%1\n")
                  .arg(path)
                  .toUtf8());
}

struct Times {
    double median = 0;
    double p99 = 0;
};

Times measure(const std::function<void()>& before, const std::function<void()>& run) {
    std::vector<double> us;
    for (int i = 0; i < kRuns; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        run();
        us.push_back(t.nsecsElapsed() / 1000.0);
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)]};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
    QTemporaryDir home;
    qputenv("SORVANE_HOME", home.path().toUtf8());

    struct Row {
        const char* what;
        Times at[2];
    };
    Row rows[] = {{"read the grid codes afresh", {}},
                  {"ObterCodigoGrade, stored grid", {}},
                  {"ObterCodigoGrade, new grid (new code after every code taken)", {}}};
    for (int pass = 0; pass < 2; ++pass) {
        const int codes = pass ? n : n / 4;
        TSistema::Reset();
        prepare(home.path(), codes);
        TSistema& sistema = GetSistema();
        sistema.Iniciar();

        TSizeRangeTable ranges;
        ranges.EnsureLoaded();
        TSizeGridCode gridCode(ranges, nullptr, &sistema.MainConnection());
        const QString stored = counts(codes / 2).join(QLatin1Char(' '));
        const QString fresh = QStringLiteral("99 99 99 99 99 99 99 99");
        QString answer;
        rows[0].at[pass] = measure(nullptr, [&] { gridCode.OpenGridCodes(); });
        rows[1].at[pass] = measure([&] { gridCode.OpenGridCodes(); },
                                   [&] { answer = gridCode.ObterCodigoGrade(kRange, kSizes, stored); });
        std::printf("  %d codes: stored grid answers %s\n", codes, qPrintable(answer));
        rows[2].at[pass] = measure([&] { gridCode.OpenGridCodes(); },
                                   [&] { answer = gridCode.ObterCodigoGrade(kRange, kSizes, fresh); });
        std::printf("  %d codes: new grid answers %s\n", codes, qPrintable(answer));
    }
    TSistema::Reset();

    std::printf("%-62s %12s %12s %12s %12s %7s\n", "figure (microseconds)", "median N/4", "p99 N/4",
                "median N", "p99 N", "ratio");
    for (const Row& r : rows)
        std::printf("%-62s %12.0f %12.0f %12.0f %12.0f %7.2f\n", r.what, r.at[0].median, r.at[0].p99,
                    r.at[1].median, r.at[1].p99, r.at[1].median / std::max(1.0, r.at[0].median));
    std::printf("N = %d grid codes, %d runs per figure\n", n, kRuns);
    return 0;
}
