// What the client dataset costs on big sets: loading, indexing, filtering,
// locating, editing under an index, the change set and its apply. Every
// figure is measured at N/4 and N rows, best of three; the ratio shows how
// it grows (about 4 for linear work, a little more for sorting, 16 would be
// quadratic).
//
//   cds-bench [N]     (default 100000)

#include "db/ClientDataSet.h"
#include "db/DataSetProvider.h"
#include "db/SQLConnection.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// The statement the provider runs; every load brings the whole table, in no set order.
const QString kCliente = QStringLiteral("select * from CLIENTE_B");

// These tables and the formulas in name and city match the decode calls of the insert in database.
// So name(i) and city(i) give the values stored for ID i.
const char* const kCities[] = {"PORTO ALEGRE", "CANOAS", "NOVO HAMBURGO", "SAO LEOPOLDO", "GRAVATAI"};
const char* const kNames[] = {"ANA", "BRUNO", "CARLA", "DIEGO", "ELISA", "FABIO", "GABRIELA", "HEITOR"};
const char* const kSurnames[] = {"SILVA", "SOUZA", "LIMA", "COSTA", "PEREIRA"};

// Example, i = 1: kNames[7] is HEITOR, kSurnames[13 % 5 = 3] is COSTA and 7919 % 100003 is 7919,
// giving "HEITOR COSTA 7919", the same as the insert produces for ID 1.
QString name(int i) {
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(kNames[(i * 7) % 8]), QLatin1String(kSurnames[(i * 13) % 5]))
        .arg((i * 7919) % 100003);
}

QString city(int i) {
    return QLatin1String(kCities[(i * 31) % 5]);
}

// A table of n customers in a fresh embedded database.
std::unique_ptr<TSQLConnection> database(const QString& folder, int n) {
    // The file is named by its row count, so each size gets its own database in the temporary
    // folder.
    const QString path = folder + QStringLiteral("/bench-%1.fdb").arg(n);
    TCreateDatabaseOptions options;
    options.forcedWrites = false;
    TSQLConnection::CreateDatabase(path, options);
    auto c = std::make_unique<TSQLConnection>();
    c->Params() = QStringList{QStringLiteral("Database=") + path, QStringLiteral("User_Name=SYSDBA"),
                              QStringLiteral("SQLDialect=3")};
    c->ExecuteDirect(
        QStringLiteral("create table CLIENTE_B (ID integer not null primary key, NOME varchar(40), "
                       "CIDADE varchar(20), SALDO numeric(15,2), DATA date)"));
    // One execute block inserts all n rows on the server, IDs 0 to n-1. SALDO is mod(i,1000)/10.0
    // and DATA is 2024-01-01 plus mod(i,365) days, the same values the in-memory append writes.
    c->ExecuteDirect(
        QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < %1) do begin "
            "insert into CLIENTE_B values (:i, "
            "trim(decode(mod(:i * 7, 8), 0, 'ANA', 1, 'BRUNO', 2, 'CARLA', 3, 'DIEGO', 4, 'ELISA', "
            "5, 'FABIO', 6, 'GABRIELA', 'HEITOR')) || ' ' || "
            "trim(decode(mod(:i * 13, 5), 0, 'SILVA', 1, 'SOUZA', 2, 'LIMA', 3, 'COSTA', 'PEREIRA')) || "
            "' ' || mod(:i * 7919, 100003), "
            "decode(mod(:i * 31, 5), 0, 'PORTO ALEGRE', 1, 'CANOAS', 2, 'NOVO HAMBURGO', "
            "3, 'SAO LEOPOLDO', 'GRAVATAI'), mod(:i, 1000) / 10.0, "
            "dateadd(mod(:i, 365) day to date '2024-01-01')); "
            "i = i + 1; end end")
            .arg(n));
    return c;
}

// The same five columns as CLIENTE_B, for building the dataset in memory without the provider.
void define(TClientDataSet& cds) {
    cds.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    cds.FieldDefs().Add(QStringLiteral("NOME"), TFieldType::ftString, 40);
    cds.FieldDefs().Add(QStringLiteral("CIDADE"), TFieldType::ftString, 20);
    cds.FieldDefs().Add(QStringLiteral("SALDO"), TFieldType::ftBCD);
    cds.FieldDefs().Add(QStringLiteral("DATA"), TFieldType::ftDate);
}

// One measured step. prepare may be null, and operations divides the full-size time to give the
// time per operation.
struct Figure {
    const char* what;
    std::function<void(int rows)> prepare; // not timed
    std::function<void(int rows)> run;     // timed
    int operations = 1;                    // per run, for the time per operation
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // At least 4, so n/4 is at least 1; a non-numeric argument makes atoi return 0 and so also
    // gives 4.
    const int n = argc > 1 ? std::max(4, std::atoi(argv[1])) : 100000;
    QTemporaryDir folder;

    // Keyed by row count and filled lazily by loaded, so each size's database is built once and
    // reused by all three rounds.
    std::map<int, std::unique_ptr<TSQLConnection>> databases; // one per size
    QObject form; // the provider is found by name among the dataset's siblings
    TSQLQuery* query = NewQuery(form, "sqlCliente", kCliente);
    TDataSetProvider* provider = NewProvider(form, "dspCliente", *query);
    TClientDataSet& cds = *NewClientDataSet(form, "cdsCliente", *provider);
    // Summed over every locate and printed at the end, so the results of Locate are used.
    int locateHits = 0;

    // Clears filter and index first, then points the query at this size's connection before
    // fetching the whole result.
    auto loaded = [&](int rows) { // rows from the database, no order, no filter
        cds.SetFiltered(false);
        cds.SetIndexName(QString());
        std::unique_ptr<TSQLConnection>& connection = databases[rows];
        if (!connection)
            connection = database(folder.path(), rows);
        query->SetSQLConnection(connection.get());
        cds.SetData(provider->GetData());
    };
    // Reloads only when the count differs or changes are pending; otherwise it keeps what the
    // previous figure left. After the append figure, with logging off, the appended rows are kept.
    auto fresh = [&](int rows) {
        cds.SetFiltered(false);
        cds.SetIndexName(QString());
        if (cds.RecordCount() != rows || cds.ChangeCount() != 0)
            loaded(rows);
    };
    // Each key is name(id) for an id in [0, rows), the name of an existing row, so each locate
    // looks for a name that is in the table.
    auto locateMany = [&](int rows, const QString& field) {
        for (int k = 0; k < 1000; ++k)
            locateHits += cds.Locate(field, name(int((qint64(k) * 7919) % rows)));
    };

    const std::vector<Figure> figures = {
        {"load from the database (provider, whole result)", loaded,
         [&](int) { cds.SetData(provider->GetData()); }},
        {"append in memory, change log off",
         [&](int) {
             // Rebuilds an empty dataset with the same fields. Logging is turned off in the
             // untimed part and back on at the end of the timed part, so later figures log their
             // changes.
             cds.Close();
             cds.FieldDefs().Clear();
             define(cds);
             cds.CreateDataSet();
             cds.SetLogChanges(false);
         },
         [&](int rows) {
             for (int i = 0; i < rows; ++i) {
                 cds.Append();
                 cds.Fields(0).setAsInteger(i);
                 cds.Fields(1).setAsString(name(i));
                 cds.Fields(2).setAsString(city(i));
                 cds.Fields(3).setAsFloat(i % 1000 / 10.0);
                 cds.Fields(4).SetValue(QDate(2024, 1, 1).addDays(i % 365));
                 cds.Post();
             }
             cds.SetLogChanges(true);
         }},
        {"index on NOME", fresh, [&](int) { cds.SetIndexFieldNames(QStringLiteral("NOME")); }},
        {"index on CIDADE;SALDO descending",
         [&](int rows) {
             fresh(rows);
             cds.IndexDefs().Clear();
             // The index is defined outside the timing; only selecting it by name is timed.
             cds.IndexDefs().Add(QStringLiteral("DESC"), QStringLiteral("CIDADE;SALDO")).DescFields =
                 QStringLiteral("SALDO");
         },
         [&](int) { cds.SetIndexName(QStringLiteral("DESC")); }},
        {"filter CIDADE = 'CANOAS'", fresh,
         [&](int) {
             cds.SetFilter(QStringLiteral("CIDADE = 'CANOAS'"));
             cds.SetFiltered(true);
         }},
        {"filter upper(NOME) like '%SILVA 1%'", fresh,
         [&](int) {
             cds.SetFilter(QStringLiteral("upper(NOME) like '%SILVA 1%'"));
             cds.SetFiltered(true);
         }},
        {"locate by NOME, no index", fresh, [&](int rows) { locateMany(rows, QStringLiteral("NOME")); },
         1000},
        {"locate by NOME, indexed",
         [&](int rows) {
             fresh(rows);
             cds.SetIndexFieldNames(QStringLiteral("NOME"));
         },
         [&](int rows) { locateMany(rows, QStringLiteral("NOME")); }, 1000},
        {"edit the key of a record under an index (n/10 edits)",
         [&](int rows) {
             // Always reloads, unlike fresh, so the edits start from an empty change log that the
             // next two figures then use.
             loaded(rows);
             cds.SetIndexFieldNames(QStringLiteral("SALDO;ID"));
         },
         [&](int rows) {
             for (int k = 0; k < rows / 10; ++k) {
                 // RecNo counts from 1. The qint64 product keeps k * 7919 from overflowing on
                 // large sets; for rows = 100000 and k = 13, 102947 % 100000 = 2947 gives RecNo
                 // 2948.
                 cds.SetRecNo(1 + int((qint64(k) * 7919) % rows));
                 cds.Edit();
                 // Loaded balances have one decimal; adding 0.05 gives a value none of them holds,
                 // so every edit changes the key.
                 cds.Fields(3).setAsFloat(k % 1000 / 10.0 + 0.05); // moves it elsewhere in the order
                 cds.Post();
             }
         },
         n / 10},
        {"change set of those edits", nullptr, [&](int) { TClientDataSet(nullptr).SetData(cds.Delta()); }},
        {"apply those edits to the database", nullptr,
         [&](int) {
             // A non-zero result of ApplyUpdates(0) is reported but does not stop the benchmark.
             if (cds.ApplyUpdates(0) != 0)
                 std::printf("apply failed\n");
         }},
        {"delete every record from the first one", fresh,
         [&](int) {
             cds.First();
             // Deletes at the current record until nothing is left, starting from the first.
             while (!cds.IsEmpty())
                 cds.Delete();
         }},
    };

    // The whole sequence at n/4, then at n, three times each: the best of
    // the three is the figure (the least disturbed by the rest of the machine).
    // Some figures work on what the one before them left.
    std::vector<double> ms[2];
    for (int pass = 0; pass < 2; ++pass) {
        const int rows = pass ? n : n / 4;
        // Each slot starts at 1e300, so the first round's time always replaces it and later rounds
        // keep only a smaller one.
        ms[pass].assign(figures.size(), 1e300);
        for (int round = 0; round < 3; ++round)
            for (size_t i = 0; i < figures.size(); ++i) {
                if (figures[i].prepare)
                    figures[i].prepare(rows);
                QElapsedTimer timer;
                timer.start();
                figures[i].run(rows);
                // Nanoseconds divided by 1e6 give milliseconds.
                ms[pass][i] = std::min(ms[pass][i], double(timer.nsecsElapsed()) / 1e6);
            }
    }
    std::printf("client dataset, %d rows, best of 3 (ratio: time at %d rows / time at %d rows)\n", n, n,
                n / 4);
    for (size_t i = 0; i < figures.size(); ++i)
        std::printf("%-50s %10.1f ms %10.4f ms/op   ratio %.1f\n", figures[i].what, ms[1][i],
                    ms[1][i] / figures[i].operations, ms[0][i] > 0 ? ms[1][i] / ms[0][i] : 0.0);
    std::printf("(locates found %d records)\n", locateHits);
    return 0;
}
