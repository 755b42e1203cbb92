/*
 * Tests the TIPI tax code import. Line parsers for the code list and unit files feed an import
 * into TABELA_TIPI, and a failed import leaves the table as it was. An asynchronous update
 * downloads the files from a server, then imports them and reports a summary through a signal.
 * Other tests cover file decoding, quoted filter text, and item insert and delete with their log
 * rows and dialogs, while the tool's "tipi update" command runs on a demo installation. Database
 * tests start from section 0101 and item 01012900 and write their input files into
 * TdmTabelaTIPI::Pasta(). FileServer serves a folder on a free local port, and tests skip when it
 * cannot start.
 */
#include "app/DemoInstallation.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/Statements.h"
#include "services/taxcodes/DmTabelaTIPI.h"
#include "services/taxcodes/ImportacaoTIPI.h"
#include "tests/fixtures/ProgramRun.h"
#include "tests/fixtures/SistemaHome.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTimer>
#include <gtest/gtest.h>

using namespace TabelaTIPI;

namespace {

TEST(ListaNCM, LinesOfTheCodeList) {
    const struct {
        const char* linha;
        const char* codigo; // empty: skipped
        const char* tipo;
        const char* desc;
    } casos[] = {
        {"0101.21.00;\"Reprodutores de raça pura\"", "01012100", "I", "Reprodutores de raça pura"},
        {"0101;Cavalos; asininos", "0101", "S", "Cavalos; asininos"},
        {"010121;Seis dígitos", "", "", ""},
        {"0101.29.00;", "", "", ""},
        {"0101.29.00;\"\"", "", "", ""},
        {"sem separador", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : casos) {
        const auto r = LinhaNCM(QString::fromUtf8(c.linha));
        // An empty expected code means LinhaNCM must return an empty optional.
        if (!*c.codigo) {
            EXPECT_FALSE(r) << c.linha;
            continue;
        }
        ASSERT_TRUE(r) << c.linha;
        EXPECT_EQ(r->codigo, QLatin1String(c.codigo));
        EXPECT_EQ(r->tipo, QLatin1String(c.tipo));
        EXPECT_EQ(r->descCompleta, QString::fromUtf8(c.desc));
    }
    // 100 characters, not bytes
    const QString longa = QString(150, QChar(0x00e7));
    EXPECT_EQ(LinhaNCM(QStringLiteral("01012100;") + longa)->desc, QString(100, QChar(0x00e7)));
}

TEST(ListaNCM, LinesOfTheUnitFile) {
    // Pieces are trimmed, and the empty piece between KG and QUILOGRAMA does not stop QUILOGRAMA
    // from being read as the description.
    const auto u = LinhaUnidade(QStringLiteral(" 01012900 ; KG ;; QUILOGRAMA "));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->ncm, QStringLiteral("01012900"));
    EXPECT_EQ(u->unidade, QStringLiteral("KG"));
    EXPECT_EQ(u->descricao, QStringLiteral("QUILOGRAMA"));
    // Refused: only two pieces, a nine-digit code, and a unit text "UNIDADES123".
    EXPECT_FALSE(LinhaUnidade(QStringLiteral("01012900;KG")));
    EXPECT_FALSE(LinhaUnidade(QStringLiteral("010129001;KG;QUILO")));
    EXPECT_FALSE(LinhaUnidade(QStringLiteral("01012900;UNIDADES123;X")));
}

TEST(ListaNCM, FilesAreUtf8OrWindows1252) {
    // Both CRLF and LF end a line, and the final newline does not add an empty line.
    EXPECT_EQ(Linhas(QStringLiteral("a;ção\r\nb;é\n").toUtf8()), QStringList({"a;ção", "b;é"}));
    // These Windows-1252 bytes are not valid UTF-8, so the decoder must still produce "ção" from
    // them.
    EXPECT_EQ(Linhas(QTextCodec::codecForName("Windows-1252")->fromUnicode(QStringLiteral("a;ção\r\n"))),
              QStringList{QStringLiteral("a;ção")});
    // A leading UTF-8 byte order mark is dropped.
    EXPECT_EQ(Linhas("\xEF\xBB\xBFx\n"), QStringList{QStringLiteral("x")});
}

TEST(ListaNCM, FilterTextIsQuoted) {
    // The text is upper-cased, wrapped in % wildcards and its quote doubled, so an apostrophe
    // cannot end the SQL literal.
    EXPECT_EQ(TdmTabelaTIPI::FiltroDescricao(QStringLiteral("d'água")),
              QStringLiteral("upper(DESC_TT) like '%D''ÁGUA%'"));
}

// A local file server over a folder: python3 -m http.server on 127.0.0.1.
class FileServer {
public:
    explicit FileServer(const QString& pasta) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the system pick a free port. -u keeps Python's output unbuffered, so the
        // startup line with "port N" arrives while the server is running. Merged channels let that
        // line be read whichever stream it is written to.
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                         QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("--directory"), pasta});
        QByteArray saida;
        const QRegularExpression porta(QStringLiteral("port (\\d+)"));
        // Stops once a port is found, the process ends, or 20 seconds pass with no new output. The
        // output accumulates, so a line split across reads still matches.
        while (m_process.state() != QProcess::NotRunning && m_port == 0 &&
               m_process.waitForReadyRead(20000)) {
            saida += m_process.readAll();
            m_port = porta.match(QString::fromLatin1(saida)).captured(1).toInt();
        }
        // Keeps the server's output as the reason a test prints when it skips.
        if (m_port == 0)
            m_reason =
                QStringLiteral("python3 -m http.server did not start: ") + QString::fromLocal8Bit(saida);
    }
    ~FileServer() {
        // Asks the server to stop and kills it if it has not ended within 5 seconds, so it does
        // not outlive the test.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    int port() const { return m_port; }
    const QString& reason() const { return m_reason; }

private:
    QProcess m_process;
    int m_port = 0;
    QString m_reason;
};

class TabelaTIPITest : public SistemaOnDatabaseTest {
protected:
    TabelaTIPITest() {
        exec(QStringLiteral("delete from TABELA_TIPI"));
        exec(QStringLiteral(
            "insert into TABELA_TIPI (CODIGO_TT, DESC_TT, TIPO_TT) values ('0101', 'Cavalos', 'S')"));
        exec(QStringLiteral("insert into TABELA_TIPI (CODIGO_TT, DESC_TT, TIPO_TT, UN_TRIB_TT) "
                            "values ('01012900', 'Antigo', 'I', 'UN')"));
    }
    // Writes a file into the folder the data module imports from, creating the folder first.
    void escrever(const QString& nome, const QByteArray& dados) {
        QDir().mkpath(TdmTabelaTIPI::Pasta());
        QFile f(QDir(TdmTabelaTIPI::Pasta()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }
    QString valor(const QString& sql) {
        TOneShotQuery q(&db.erp.connection(), sql);
        q.Open();
        return q.Eof() ? QStringLiteral("<none>") : q.Fields(0).AsString();
    }
    // Counts change-log rows for TABELA_TIPI with the given CAMPO_LG, such as INSERIDO or
    // EXCLUIDO.
    int logs(const QString& campo) {
        return valor(
                   QStringLiteral(
                       "select count(*) from LOG_ALTERACOES where ARQ_LG = 'TABELA_TIPI' and CAMPO_LG = '%1'")
                       .arg(campo))
            .toInt();
    }
    QByteArray fixture(const char* nome) {
        QFile f(QStringLiteral(TAXCODES_FIXTURES "/") + QLatin1String(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
        return f.readAll();
    }
};

TEST_F(TabelaTIPITest, ImportsTheCodeListAndTheUnits) {
    escrever(QStringLiteral("LISTA_NCM.csv"), fixture("LISTA_NCM.csv"));
    escrever(QStringLiteral("ncm_un_trib.csv"), fixture("ncm_un_trib.csv"));
    TdmTabelaTIPI dm;
    EXPECT_EQ(dm.ImportarListaNCM(nullptr), 1); // 0101 and 01012900 are known; the header is never a code
    EXPECT_EQ(valor(QStringLiteral(
                  "select TIPO_TT || '|' || DESC_TT from TABELA_TIPI where CODIGO_TT = '01012100'")),
              QStringLiteral("I|-- Reprodutores de raça pura"));
    EXPECT_EQ(valor(QStringLiteral("select DESC_TT from TABELA_TIPI where CODIGO_TT = '01012900'")),
              QStringLiteral("Antigo"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from TABELA_TIPI")), QStringLiteral("3"));
    EXPECT_EQ(dm.ImportarUnidades(nullptr), 2); // the first line counts; two pieces change nothing
    EXPECT_EQ(
        valor(QStringLiteral(
            "select UN_TRIB_TT || '|' || DESC_UN_TRIB_TT from TABELA_TIPI where CODIGO_TT = '01012100'")),
        QStringLiteral("UN|UNIDADE"));
    // The existing item's unit UN is replaced by KG from the unit file.
    EXPECT_EQ(
        valor(QStringLiteral(
            "select UN_TRIB_TT || '|' || DESC_UN_TRIB_TT from TABELA_TIPI where CODIGO_TT = '01012900'")),
        QStringLiteral("KG|QUILOGRAMA"));
}

TEST_F(TabelaTIPITest, AnImportThatFailsWritesNothing) {
    exec(QStringLiteral("create exception E_TIPI_TESTE 'recusado'"));
    // The trigger refuses the last code, after two valid codes were already sent. A count of 2
    // afterwards shows those two inserts were undone as well.
    exec(QStringLiteral("create trigger TIPI_TESTE for TABELA_TIPI before insert as begin "
                        "if (new.CODIGO_TT = '99999999') then exception E_TIPI_TESTE; end"));
    escrever(QStringLiteral("LISTA_NCM.csv"), "cab\n0102;Bovinos\n01022100;Reprodutores\n99999999;Falha\n");
    TdmTabelaTIPI dm;
    EXPECT_ANY_THROW(dm.ImportarListaNCM(nullptr));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from TABELA_TIPI")), QStringLiteral("2"));
}

TEST_F(TabelaTIPITest, UpdateDownloadsChecksAndImports) {
    QTemporaryDir servidor;
    // The server folder gets three of the files the update asks for.
    for (const char* nome : {"LISTA_NCM.csv", "ncm_un_trib.csv", "TIPI.CSV"}) {
        QFile f(servidor.filePath(QLatin1String(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fixture(nome));
    }
    FileServer http(servidor.path());
    if (http.port() == 0)
        GTEST_SKIP() << http.reason().toStdString();
    // GRUPO_TIPI.CSV is missing on the server: the earlier copy stays.
    escrever(QStringLiteral("GRUPO_TIPI.CSV"), "anterior\n");
    TdmTabelaTIPI dm;
    dm.dwTabelaTipi->UrlServidor = QStringLiteral("http://127.0.0.1:%1").arg(http.port());
    // Records each stage message and the last count reported; steps are ignored.
    struct TProgresso : TProgressoTIPI {
        QStringList* mensagens;
        int* contagem;
        void Iniciar(const QString& m, int) override { *mensagens << m; }
        void Contagem(int c) override { *contagem = c; }
        void Passo() override {}
    };
    QStringList mensagens;
    int contagem = 0;
    // The progress object is handed over to the update. mensagens and contagem are locals that
    // outlive the event loop, so the pointers stay valid.
    auto progresso = std::make_unique<TProgresso>();
    progresso->mensagens = &mensagens;
    progresso->contagem = &contagem;
    TResumoAtualizacao resumo;
    QEventLoop loop;
    // The update runs in the background: Atualizando is true as soon as the call returns, and the
    // completion signal ends the loop with the summary.
    QObject::connect(&dm, &TdmTabelaTIPI::AtualizacaoConcluida, &loop, [&](const TResumoAtualizacao& r) {
        resumo = r;
        loop.quit();
    });
    dm.AtualizarTabelaNCM(std::move(progresso));
    EXPECT_TRUE(dm.Atualizando());
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only ends a wait that went wrong
    loop.exec();
    // Downloads are reported one per requested file, in list order. The one failing with 404 is
    // the file missing on the server; the rest still import.
    ASSERT_EQ(resumo.downloads.size(), 4);
    EXPECT_TRUE(resumo.downloads[0].baixado);
    EXPECT_FALSE(resumo.downloads[1].baixado);
    EXPECT_TRUE(resumo.downloads[1].erro.contains(QStringLiteral("404")))
        << resumo.downloads[1].erro.toStdString();
    EXPECT_TRUE(resumo.downloads[2].baixado);
    EXPECT_TRUE(resumo.downloads[3].baixado);
    EXPECT_EQ(resumo.erro, QString());
    EXPECT_EQ(resumo.codigosInseridos, 1);
    EXPECT_EQ(resumo.unidadesAtualizadas, 2);
    EXPECT_EQ(contagem, 3);
    EXPECT_EQ(mensagens, QStringList({QStringLiteral("Baixando Arquivos Tabela TIPI - NCM..."),
                                      QStringLiteral("Inserindo Dados Tabela TIPI - NCM..."),
                                      QStringLiteral("Atualizando Unidade Tributária...")}));
    // A failed download leaves the earlier local copy untouched.
    QFile anterior(QDir(TdmTabelaTIPI::Pasta()).filePath(QStringLiteral("GRUPO_TIPI.CSV")));
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    EXPECT_EQ(anterior.readAll(), QByteArray("anterior\n"));
    EXPECT_FALSE(dm.Atualizando());
    EXPECT_EQ(dm.cdsSecao->RecordCount(), 1);
}

TEST_F(TabelaTIPITest, DisabledListCompletesAtOnce) {
    TKxDownloadList lista;
    // "%app%" in the destination stands for the installation home, so the item maps to
    // db.home/x/a.csv.
    lista.Arquivos << TKxDownloadItem{QStringLiteral("a.csv"), QStringLiteral("%app%/x/"),
                                      TTipoDownload::tdSempreBaixar, false};
    EXPECT_EQ(TKxDownloadList::CaminhoDestino(lista.Arquivos[0]),
              db.home.filePath(QStringLiteral("x/a.csv")));
    bool completo = false;
    QObject::connect(&lista, &TKxDownloadList::OnDownloadComplete, [&] { completo = true; });
    lista.UrlServidor = QStringLiteral("http://127.0.0.1:9");
    // Completion is signalled before IniciarDownload returns, with no results and no request made
    // to the port-9 address.
    lista.IniciarDownload();
    EXPECT_TRUE(completo);
    EXPECT_TRUE(lista.Resultados().isEmpty());
}

TEST_F(TabelaTIPITest, InsertAndDeleteItemsWithTheirLogRows) {
    TdmTabelaTIPI dm;
    dm.AbrirSecao(QStringLiteral("0101"));
    TScriptedDialogs dialogs;
    // Three alerts are queued in order for the three refused inserts: a seven-digit code, an
    // existing code and a blank description.
    dialogs.ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("Código NCM inválido."))
        .ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("O NCM informado já está cadastrado."))
        .ExpectMessage(QStringLiteral("Alerta"), QStringLiteral("Informe a Descrição do NCM."));
    EXPECT_FALSE(dm.InserirNCM(QStringLiteral("0101123"), QStringLiteral("X"), QString()));
    EXPECT_FALSE(dm.InserirNCM(QStringLiteral("01012900"), QStringLiteral("X"), QString()));
    EXPECT_FALSE(dm.InserirNCM(QStringLiteral("01011234"), QStringLiteral("  "), QString()));
    EXPECT_TRUE(dm.InserirNCM(QStringLiteral("01011234"), QStringLiteral("Novo"), QStringLiteral("PAR")));
    EXPECT_EQ(valor(QStringLiteral(
                  "select TIPO_TT || DESC_TT || UN_TRIB_TT from TABELA_TIPI where CODIGO_TT = '01011234'")),
              QStringLiteral("INovoPAR"));
    EXPECT_EQ(logs(QStringLiteral("INSERIDO")), 1);
    EXPECT_EQ(dm.cdsTabTipi->RecordCount(), 2);

    // a unit without its description does not block the delete
    ASSERT_TRUE(dm.cdsTabTipi->Locate(QStringLiteral("CODIGO_TT"), QStringLiteral("01012900")));
    // The first confirmation is answered No, so nothing is deleted or logged. The second is
    // answered Yes, deleting the row and logging it once.
    dialogs
        .ExpectMessage(QStringLiteral("Confirmação"),
                       QStringLiteral("Confirma a Exclusão do NCM Selecionado?"), mbNo)
        .ExpectMessage(QStringLiteral("Confirmação"),
                       QStringLiteral("Confirma a Exclusão do NCM Selecionado?"), mbYes);
    dm.ExcluirNCM();
    EXPECT_EQ(logs(QStringLiteral("EXCLUIDO")), 0);
    dm.ExcluirNCM();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from TABELA_TIPI where CODIGO_TT = '01012900'")),
              QStringLiteral("0"));
    EXPECT_EQ(logs(QStringLiteral("EXCLUIDO")), 1);

    // Once the item has a unit description, deleting it is refused with an error and the row
    // stays.
    exec(QStringLiteral("update TABELA_TIPI set DESC_UN_TRIB_TT = 'PARES' where CODIGO_TT = '01011234'"));
    dm.AbrirSecao(QStringLiteral("0101"));
    dialogs.ExpectMessage(QStringLiteral("Erro"),
                          QStringLiteral("Não é permitido a exclusão de NCM com Unidade Tributária."));
    dm.ExcluirNCM();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from TABELA_TIPI where CODIGO_TT = '01011234'")),
              QStringLiteral("1"));
    // Zero pending shows that every expected dialog was shown.
    EXPECT_EQ(dialogs.Pending(), 0);
}

// sorvane-tool tipi update on the demo installation against the file server.
TEST(TaxCodeTool, DownloadsImportsAndPrintsEachFile) {
    QTemporaryDir dir;
    // Builds a demo installation in a temporary folder and serves the fixtures folder. A
    // [Servicos] ServidorArquivos entry appended to Parametros.ini points the tool at that server.
    DemoInstallation demo(dir.filePath(QStringLiteral("demo")));
    demo.Create();
    FileServer http(QStringLiteral(TAXCODES_FIXTURES));
    if (http.port() == 0)
        GTEST_SKIP() << http.reason().toStdString();
    QFile ini(QDir(demo.Folder()).filePath(QStringLiteral("Parametros.ini")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(
        QStringLiteral("\n[Servicos]\nServidorArquivos=http://127.0.0.1:%1/\n").arg(http.port()).toUtf8());
    ini.close();
    // The demo folder is passed to RunProgram. The tool prints one JSON line per downloaded file,
    // then a summary line with the insert and unit counts.
    const TProgramRun run = RunProgram(QStringLiteral(SORVANE_TOOL_PATH), demo.Folder(),
                                       {QStringLiteral("tipi"), QStringLiteral("update")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 5);
    EXPECT_EQ(run.lines[0],
              (QJsonObject{{"file", "ncm_un_trib.csv"}, {"ok", true}, {"error", QJsonValue()}}));
    EXPECT_EQ(run.lines[1]["file"].toString(), QStringLiteral("GRUPO_TIPI.CSV"));
    EXPECT_FALSE(run.lines[1]["ok"].toBool());
    EXPECT_TRUE(run.lines[1]["error"].toString().contains(QStringLiteral("404")));
    EXPECT_TRUE(run.lines[3]["ok"].toBool());
    EXPECT_GE(run.lines[4]["codes_inserted"].toInt(), 1);
    EXPECT_TRUE(run.lines[4].contains(QStringLiteral("units_updated")));
    // Downloaded files land in the tabela_tipi folder of the installation.
    EXPECT_TRUE(QFile::exists(QDir(demo.Folder()).filePath(QStringLiteral("tabela_tipi/LISTA_NCM.csv"))));
}

} // namespace
