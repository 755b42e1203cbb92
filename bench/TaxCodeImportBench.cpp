// The tax-code table's imports against their floor: a code list of N lines
// and a unit list of M lines imported by the module (file read and decoded,
// lines parsed, known codes skipped, one transaction) against the statements
// a traced import sent, run again with the same values and transaction on
// the bare connection. Best of three each, on a fresh table every run.
//
//   taxcode-import-bench [N [M]]     (default 15000 10000)

#include "bench/TraceReplay.h"
#include "core/Sistema.h"
#include "db/SQLConnection.h"
#include "db/Statements.h"
#include "services/taxcodes/DmTabelaTIPI.h"
#include "tests/fixtures/SistemaHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kLimpa = QStringLiteral("delete from TABELA_TIPI");
// Reading the table collects the row versions the last run left (deleted
// rows, or the old versions of updated ones) before the clock runs, so no
// run pays for the one before it.
const QString kConta = QStringLiteral("select count(*) from TABELA_TIPI");

QString codigo(int i) {
    return QStringLiteral("%1").arg(10000000 + i * 7, 8, 10, QLatin1Char('0'));
}

QString descricao(int i) {
    return QStringLiteral("Artigo de couro número %1, com solado de borracha e forro têxtil").arg(i);
}

double melhorDeTres(const std::function<void()>& preparar, const std::function<void()>& medir) {
    double melhor = 1e18;
    for (int r = 0; r < 3; ++r) {
        preparar();
        QElapsedTimer t;
        t.start();
        medir();
        melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
    }
    return melhor;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 15000;
    const int m = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 10000;
    SistemaOnDatabase db;
    TSQLConnection& conexao = GetSistema().MainConnection();

    QDir().mkpath(TdmTabelaTIPI::Pasta());
    QByteArray lista = "CODIGO;DESCRICAO\r\n";
    for (int i = 0; i < n; ++i)
        lista += (codigo(i).left(4) + QLatin1Char('.') + codigo(i).mid(4, 2) + QLatin1Char('.') +
                  codigo(i).mid(6) + QStringLiteral(";\"") + descricao(i) + QStringLiteral("\"\r\n"))
                     .toUtf8();
    QByteArray unidades;
    for (int i = 0; i < m; ++i)
        unidades += (codigo(i) + QStringLiteral(";UN;UNIDADE\r\n")).toUtf8();
    for (const auto& [nome, dados] :
         {std::make_pair("LISTA_NCM.csv", lista), std::make_pair("ncm_un_trib.csv", unidades)}) {
        QFile f(QDir(TdmTabelaTIPI::Pasta()).filePath(QLatin1String(nome)));
        if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size())
            return 1;
    }
    const auto coletar = [&] { TOneShotQuery(&conexao, kConta).Open(); };
    const auto limpar = [&] {
        TOneShotQuery(&conexao, kLimpa).ExecSQL();
        coletar();
    };
    TdmTabelaTIPI dm;
    // One traced import of each list first: its statements are the floor.
    const auto tracar = [&](const std::function<void()>& importar) {
        TTraceRecorder trace(conexao);
        importar();
        return trace.Events();
    };
    limpar();
    const std::vector<TTraceEvent> tracoCodigos = tracar([&] { dm.ImportarListaNCM(nullptr); });
    const std::vector<TTraceEvent> tracoUnidades = tracar([&] { dm.ImportarUnidades(nullptr); });
    const auto bare = [&](const std::vector<TTraceEvent>& statements) {
        return [&] { ReplayTrace(conexao, statements, TReplayTransactions::AsRan); };
    };
    int inseridos = 0, atualizadas = 0;
    const double codigosBare = melhorDeTres(limpar, bare(tracoCodigos));
    const double codigosModulo = melhorDeTres(limpar, [&] { inseridos = dm.ImportarListaNCM(nullptr); });
    const double unidadesBare = melhorDeTres(coletar, bare(tracoUnidades));
    const double unidadesModulo = melhorDeTres(coletar, [&] { atualizadas = dm.ImportarUnidades(nullptr); });
    std::printf("code list  %6d lines  bare %8.1f ms  module %8.1f ms  ratio %.2f  (%d inserted)\n", n,
                codigosBare, codigosModulo, codigosModulo / codigosBare, inseridos);
    std::printf("unit list  %6d lines  bare %8.1f ms  module %8.1f ms  ratio %.2f  (%d updated)\n", m,
                unidadesBare, unidadesModulo, unidadesModulo / unidadesBare, atualizadas);
    return 0;
}
