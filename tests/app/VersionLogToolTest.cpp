// sorvane-tool version-log as a process against the stand-in version service.
#include "tests/fixtures/ProgramRun.h"
#include "tests/fixtures/SistemaHome.h"
#include "tests/fixtures/TestPeer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// SORVANE_HOME is the test installation's (SistemaHome sets it).
TProgramRun versionLog(const QStringList& arguments) {
    // Passes no working folder. The result carries the exit code, the standard-error text and one
    // JSON object per output line.
    return RunProgram(QStringLiteral(SORVANE_TOOL_PATH), {},
                      QStringList{QStringLiteral("version-log")} + arguments);
}

// One version entry as the service's file holds it; every entry carries the same description.
QJsonObject versao(int numero, const QString& data, const QString& empresa) {
    return QJsonObject{
        {"versao", numero}, {"data", data}, {"descricao", "<p>notas</p>"}, {"empresa", empresa}};
}

// What the lines say: "version date company newer".
QStringList resumo(const TProgramRun& run) {
    // An empty company leaves two spaces between the date and the flag, as in "9000 <date>
    // newer".
    QStringList out;
    for (const QJsonObject& line : run.lines)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(line["versao"].toInt())
                   .arg(line["data"].toString(), line["empresa"].toString(),
                        line["newer"].toBool() ? QStringLiteral("newer") : QStringLiteral("-"));
    return out;
}

} // namespace

TEST(VersionLogTool, ListsTheScreensVersionsForTheInstallationsUserOrTheOneNamed) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("versoes.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One screen with three versions: one with no company, one for another company and one for the
    // installation's company code.
    file.write(QJsonDocument(QJsonObject{{"FRMATUETIQCXCOL", QJsonArray{versao(9000, "10/06/2024", ""),
                                                                        versao(0, "05/03/2024", "OUTRA"),
                                                                        versao(0, "20/01/2024", "PARVIK")}}})
                   .toJson());
    file.close();
    TestPeer peer(QStringLiteral("version_service.py"), {QStringLiteral("--versions"), file.fileName()});
    // The peer may be unavailable; in that case the test is skipped with the peer's own reason.
    if (!peer.available())
        GTEST_SKIP() << peer.reason().toStdString();
    // The INI sets the installation's company code and the service address with a trailing slash.
    SistemaHome home(QStringLiteral("[Banco]\nBanco=DevartFireBird\n[CodigoDaEmpresa]\nCodEmpresa=PARVIK\n"
                                    "[Servicos]\nServicosFabricante=%1/\n")
                         .arg(peer.url()));

    const TProgramRun normal = versionLog({QStringLiteral("frmAtuEtiqCxCol")});
    EXPECT_EQ(normal.exitCode, 0) << normal.errors.toStdString();
    // Without --usuario, the other company's entry is left out; the dates come back in
    // year-month-day form and only the first entry is marked newer.
    EXPECT_EQ(resumo(normal), (QStringList{"9000 2024-06-10  newer", "0 2024-01-20 PARVIK -"}));
    EXPECT_EQ(peer.requests().value(0)["body"].toString(), "programa=ORU&form=FRMATUETIQCXCOL")
        << "the screen's name in upper case, as the caption menu sends it";

    // With a user named through --usuario, all three entries are listed and each line is typed
    // "version" with its description.
    const TProgramRun suporte = versionLog(
        {QStringLiteral("FRMATUETIQCXCOL"), QStringLiteral("--usuario"), QStringLiteral("ZUROVI")});
    EXPECT_EQ(suporte.exitCode, 0) << suporte.errors.toStdString();
    EXPECT_EQ(resumo(suporte).size(), 3);
    EXPECT_EQ(suporte.lines.value(0)["type"].toString(), "version");
    EXPECT_EQ(suporte.lines.value(0)["descricao"].toString(), "<p>notas</p>");

    // With no screen name, the tool reports a usage error and exits with 2.
    EXPECT_EQ(versionLog({}).exitCode, 2) << "a usage error";
}

TEST(VersionLogTool, AFailedListingIsTheMessageOnStandardErrorAndExitStatusOne) {
    // The peer is told to fail with this message for any listing; this time the INI gives the
    // address without a trailing slash.
    TestPeer peer(QStringLiteral("version_service.py"),
                  {QStringLiteral("--versions"), QStringLiteral("x"), QStringLiteral("--failure"),
                   QStringLiteral("Formulário não encontrado")});
    if (!peer.available())
        GTEST_SKIP() << peer.reason().toStdString();
    SistemaHome home(
        QStringLiteral("[Banco]\nBanco=DevartFireBird\n[Servicos]\nServicosFabricante=%1\n").arg(peer.url()));
    const TProgramRun run = versionLog({QStringLiteral("FRMATUETIQCXCOL")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lines.isEmpty());
    // The service's message is passed through as a single standard-error line, nothing is printed
    // to standard output and the exit status is 1.
    EXPECT_EQ(run.errors, QStringLiteral("Formulário não encontrado\n"));
}
