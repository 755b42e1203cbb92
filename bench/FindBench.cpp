// The generic search on a big customer register: the dialog's way (the
// statement built and dumped, the provider, the client dataset) against
// the same statement with the same value opened bare on a query. Times to
// the first screen (the result open on its first row) and to the full
// count, best of three, for indexed prefix searches and sub-string searches.
//
//   find_bench [N]     (default 1000000)

#include "core/Dialogs.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/DataSetProvider.h"
#include "db/SQLConnection.h"
#include "db/Statements.h"
#include "search/FindSearch.h"
#include "tests/fixtures/SistemaHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

using namespace Search;

void fill(TSQLConnection& erp, int n) {
    erp.ExecuteDirect(
        QStringLiteral(
            "execute block as declare i integer = 1; begin "
            "while (i <= %1) do begin "
            "insert into CLIENTE (COD_CL, NOME_CL, CIDADE_CL, UF_CL, CGC_CL) values (:i, "
            "trim(decode(mod(:i * 7, 8), 0, 'ANA', 1, 'BRUNO', 2, 'CARLA', 3, 'DIEGO', 4, 'ELISA', "
            "5, 'FABIO', 6, 'GABRIELA', 'HEITOR')) || ' ' || "
            "trim(decode(mod(:i * 13, 5), 0, 'SILVA', 1, 'SOUZA', 2, 'LIMA', 3, 'COSTA', 'PEREIRA')) || "
            "' ' || mod(:i * 7919, 100003), "
            "decode(mod(:i * 31, 5), 0, 'Franca', 1, 'Birigui', 2, 'Nova Serrana', 3, 'Jau', 'Sapiranga'), "
            "'SP', lpad(:i, 14, '0')); "
            "i = i + 1; end end")
            .arg(n));
    erp.ExecuteDirect(QStringLiteral("SET STATISTICS INDEX IDX_CLIENTE_NOME_UPPER"));
}

struct TTimes {
    double firstScreen = 1e18;
    double count = 1e18;
    int rows = 0;
};

TTimes best(const std::function<TTimes()>& run) {
    TTimes result;
    for (int i = 0; i < 3; ++i) {
        const TTimes t = run();
        result.firstScreen = std::min(result.firstScreen, t.firstScreen);
        result.count = std::min(result.count, t.count);
        result.rows = t.rows;
    }
    return result;
}

// The statement the search would run, opened on a query of its own.
TTimes bare(const TFindCatalogueEntry& entry, const TFindRequest& request) {
    const QVector<TFindField> fields = ParseFieldList(entry.pesquisa[0]);
    const TFindStatement statement = MontarCondicao(entry.pesquisa, fields, request);
    QElapsedTimer clock;
    clock.start();
    TOneShotQuery query(CatalogueConnection(entry), statement.lines.join(QLatin1Char('\n')));
    if (statement.hasValue)
        query.ParamByName(QLatin1String(kValueParam)).SetValue(statement.value);
    query.Open();
    TTimes t;
    t.firstScreen = clock.nsecsElapsed() / 1e6;
    t.rows = query.RecordCount();
    t.count = clock.nsecsElapsed() / 1e6;
    return t;
}

// As the dialog searches: the statement prepared and dumped, the client
// dataset opened through its provider, the count read from it.
TTimes dialogo(const TFindCatalogueEntry& entry, const TFindRequest& request) {
    QObject owner;
    TSQLQuery* sqlProcura = NewQuery(owner, "sqlProcura");
    sqlProcura->SetSQLConnection(CatalogueConnection(entry));
    TClientDataSet* cdsProcura =
        NewClientDataSet(owner, "cdsProcura", *NewProvider(owner, "dspProcura", *sqlProcura));
    QElapsedTimer clock;
    clock.start();
    PrepararConsulta(*sqlProcura, entry.pesquisa, ParseFieldList(entry.pesquisa[0]), request);
    cdsProcura->Open();
    cdsProcura->First();
    TTimes t;
    t.firstScreen = clock.nsecsElapsed() / 1e6;
    t.rows = cdsProcura->RecordCount();
    t.count = clock.nsecsElapsed() / 1e6;
    return t;
}

// The statement dump alone (two files in the SQL folder), which every
// search pays once whatever the size of its result.
double dump(const TFindCatalogueEntry& entry, const TFindRequest& request) {
    const TFindStatement statement =
        MontarCondicao(entry.pesquisa, ParseFieldList(entry.pesquisa[0]), request);
    TOneShotQuery query(CatalogueConnection(entry), statement.lines.join(QLatin1Char('\n')));
    query.setObjectName(QStringLiteral("sqlProcura"));
    double fastest = 1e18;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        TSistema::Get().DumpQuerySql(query);
        fastest = std::min(fastest, clock.nsecsElapsed() / 1e6);
    }
    return fastest;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;
    TScriptedDialogs noBox(TScriptedDialogs::Mode::Lenient);
    SistemaOnDatabase db;
    QElapsedTimer clock;
    clock.start();
    fill(db.erp.connection(), n);
    std::printf("find_bench: %d customers generated in %.1f s\n", n, clock.elapsed() / 1000.0);

    const TFindCatalogueEntry customers = *CatalogueEntry(0, {});
    const struct {
        const char* what;
        int field;
        const char* text;
        bool sub;
    } cases[] = {
        {"prefix, indexed, few rows   ", 0, "carla silva 12", false},
        {"prefix, indexed, 1/8 of rows", 0, "ana", false},
        {"sub-string, few rows        ", 0, "silva 1234", true},
        {"sub-string, 1/5 of rows     ", 0, "silva", true},
        {"prefix, no index (city)     ", 2, "birig", false},
    };
    std::printf("%-30s %8s %12s %12s %12s %12s %7s %10s\n", "search", "rows", "bare first", "dialog first",
                "bare count", "dialog count", "ratio", "dump");
    for (const auto& c : cases) {
        TFindRequest request;
        request.field = c.field;
        request.text = QLatin1String(c.text);
        request.subProcura = c.sub;
        const TTimes b = best([&] { return bare(customers, request); });
        const TTimes d = best([&] { return dialogo(customers, request); });
        if (b.rows != d.rows)
            std::printf("%s: the bare statement gave %d rows\n", c.what, b.rows);
        std::printf("%-30s %8d %9.1f ms %9.1f ms %9.1f ms %9.1f ms %7.2f %7.1f ms\n", c.what, d.rows,
                    b.firstScreen, d.firstScreen, b.count, d.count, d.count / std::max(b.count, 0.001),
                    dump(customers, request));
    }
    return 0;
}
