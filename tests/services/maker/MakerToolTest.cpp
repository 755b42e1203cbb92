// sorvane-tool api and registry-update as processes against the stand-in
// maker API over HTTPS, on a real database.
#include "db/SQLConnection.h"
#include "db/Statements.h"
#include "tests/fixtures/MakerApiPeer.h"
#include "tests/fixtures/ProgramRun.h"
#include "tests/fixtures/SistemaHome.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Runs the tool at SORVANE_TOOL_PATH with the given command line. Tests read the exit code, the
// error text and the JSON lines it printed from the result.
TProgramRun tool(const QStringList& arguments) {
    return RunProgram(QStringLiteral(SORVANE_TOOL_PATH), {}, arguments);
}

// Turns each difference line into "field=current>registry", for example "NOME=CALCADOS AVILA
// LTDA>CALçADOS ÁVILA LTDA". One list comparison then checks names, values and order. Lines
// without "field", such as {"updated": true}, are left out.
QStringList campos(const TProgramRun& run) {
    QStringList out;
    for (const QJsonObject& line : run.lines)
        if (line.contains(QLatin1String("field")))
            out << line[QStringLiteral("field")].toString() + QLatin1Char('=') +
                       line[QStringLiteral("current")].toString() + QLatin1Char('>') +
                       line[QStringLiteral("registry")].toString();
    return out;
}

// An installation on its own database, which the test leaves closed while
// the tool runs.
class MakerTool : public ::testing::Test {
protected:
    // The peer starts with 3 credits and serves the consultation files. The registry-update test
    // counts on exactly three consultations using them up.
    MakerApiPeer api{{QStringLiteral("--saldo"), QStringLiteral("3"), QStringLiteral("--fixtures"),
                      PastaConsultasTeste()}};
    ErpDatabase erp;
    TempDatabase access{AccessScript(), QStringLiteral("access")};
    // Built in SetUp rather than at construction, because its settings need both database paths
    // and the peer's service settings, and only when the peer is available.
    std::unique_ptr<SistemaHome> home;

    void SetUp() override {
        // A skip here leaves home null and the database untouched.
        if (!api.available())
            GTEST_SKIP() << api.reason().toStdString();
        // ACESSO and USER both point at the access database; the peer's service settings are
        // appended at the end.
        home = std::make_unique<SistemaHome>(
            QStringLiteral(
                "[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n[Paths]\nDB=%1\nACESSO=%2\nUSER=%2\n"
                "[CodigoDaEmpresa]\nCodEmpresa=PARVIK\n")
                .arg(erp.path(), access.path()) +
            api.Servicos());
        // The secrets must be in place before any tool run, since the tool requests tokens with
        // them.
        home->write(QStringLiteral("Segredos.ini"), MakerApiPeer::Segredos());
        // Customer 10's name and city differ from the consultation answer, which gives the two
        // differences the registry-update test expects.
        TOneShotQuery(
            &erp.connection(),
            QStringLiteral("insert into CLIENTE (COD_CL, NOME_CL, CGC_CL, INSC_CL, RUA_CL, ENDER_NUMERO_CL, "
                           "ENDER_COMPL_CL, BAIRRO_CL, CEP_CL, CIDADE_CL, UF_CL, FONE_CL, EMAIL_CL) values "
                           "(10, 'CALCADOS AVILA LTDA', '11.222.333/0001-81', '254123456', "
                           "'RUA DAS FLORES', '120', 'SALA 2', 'CENTRO', '89280-000', 'SAO BENTO', 'SC', "
                           "'4736350000', 'fiscal@avila.com.br')"))
            .ExecSQL();
        // Closes the test's connection so that only the tool's own process uses the ERP database
        // while it runs.
        erp.connection().Close();
    }
};

} // namespace

// Tokens and credits as JSON lines; no token or secret in what is printed.
TEST_F(MakerTool, TokensAreMaskedAndCreditsCounted) {
    // Runs the plain and the --v2 token requests. Each must print one line whose token is masked
    // as "***", while "length" still gives the real token's length, 35.
    for (const QStringList& args :
         {QStringList{QStringLiteral("api"), QStringLiteral("token")},
          QStringList{QStringLiteral("api"), QStringLiteral("token"), QStringLiteral("--v2")}}) {
        const TProgramRun run = tool(args);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        ASSERT_EQ(run.lines.size(), 1);
        EXPECT_EQ(run.lines[0][QStringLiteral("access_token")].toString(), QStringLiteral("***"));
        EXPECT_EQ(run.lines[0][QStringLiteral("length")].toInt(), 35);
    }
    // The balance comes back both as the number "creditos" and as the raw answer text "resposta".
    const TProgramRun saldo = tool({QStringLiteral("api"), QStringLiteral("saldo")});
    ASSERT_EQ(saldo.exitCode, 0) << saldo.errors.toStdString();
    EXPECT_EQ(saldo.lines.value(0), (QJsonObject{{"type", "saldo"}, {"creditos", 3}, {"resposta", "3"}}));
    // "saldo --v2" and the unknown "senha" are refused with exit code 2, as is the pair of options
    // in the last check below.
    EXPECT_EQ(tool({QStringLiteral("api"), QStringLiteral("saldo"), QStringLiteral("--v2")}).exitCode, 2);
    EXPECT_EQ(tool({QStringLiteral("api"), QStringLiteral("senha")}).exitCode, 2);
}

// The differences, then the save as the form's "&Gravar" does it.
TEST_F(MakerTool, RegistryUpdatePrintsDifferencesAndSaves) {
    // Without --gravar the tool only prints the differences and writes nothing.
    const TProgramRun diff =
        tool({QStringLiteral("registry-update"), QStringLiteral("--cliente"), QStringLiteral("10")});
    ASSERT_EQ(diff.exitCode, 0) << diff.errors.toStdString();
    EXPECT_EQ(campos(diff), (QStringList{QStringLiteral("NOME=CALCADOS AVILA LTDA>CALçADOS ÁVILA LTDA"),
                                         QStringLiteral("CIDADE=SAO BENTO>SAO BENTO DO SUL")}));

    // --gravar saves the answer's values; its last line reports the update.
    const TProgramRun gravar = tool({QStringLiteral("registry-update"), QStringLiteral("--cliente"),
                                     QStringLiteral("10"), QStringLiteral("--gravar")});
    ASSERT_EQ(gravar.exitCode, 0) << gravar.errors.toStdString();
    EXPECT_EQ(gravar.lines.last(), (QJsonObject{{"updated", true}}));

    // After the save, a new consultation finds nothing that differs.
    const TProgramRun depois =
        tool({QStringLiteral("registry-update"), QStringLiteral("--cliente"), QStringLiteral("10")});
    ASSERT_EQ(depois.exitCode, 0) << depois.errors.toStdString();
    EXPECT_EQ(campos(depois), QStringList());

    // Three consultations took the three credits.
    const TProgramRun semCredito =
        tool({QStringLiteral("registry-update"), QStringLiteral("--cliente"), QStringLiteral("10")});
    // A failure while running gives exit code 1, unlike the 2 of a refused command line.
    EXPECT_EQ(semCredito.exitCode, 1);
    EXPECT_TRUE(semCredito.errors.contains(QStringLiteral("Saldo insuficiente")))
        << semCredito.errors.toStdString();

    // Supplier 5 does not exist, so the run stops with exit code 1 and a not-found message.
    const TProgramRun nenhum =
        tool({QStringLiteral("registry-update"), QStringLiteral("--fornecedor"), QStringLiteral("5")});
    EXPECT_EQ(nenhum.exitCode, 1);
    EXPECT_TRUE(nenhum.errors.contains(QStringLiteral("Fornecedor 5 não encontrado.")))
        << nenhum.errors.toStdString();
    EXPECT_EQ(tool({QStringLiteral("registry-update"), QStringLiteral("--cliente"), QStringLiteral("10"),
                    QStringLiteral("--fornecedor"), QStringLiteral("7")})
                  .exitCode,
              2);
}
