// The command-line programs in access-server mode, against the stand-in
// access server: sorvane-scan starting on the demo installation whose
// database path comes from the server, and sorvane-tool databases.
#include "app/DemoInstallation.h"
#include "core/IniFile.h"
#include "tests/fixtures/AccessServerPeer.h"
#include "tests/fixtures/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Two companies: 7 holds an ERP database, with a password, and a catalogue whose parent is 1; 8
// holds none. Each test swaps @ERP@ for the ERP host it needs.
const QString kList = AccessServerPeer::List(
    {AccessServerPeer::Company(
         7, "Calçados Passo Firme",
         {AccessServerPeer::Database(1, "G", QStringLiteral("@ERP@"), "ERP", 0, "senha-do-erp"),
          AccessServerPeer::Database(2, "C", QStringLiteral("srv:/cat.fdb"), "Catálogo", 1)}),
     AccessServerPeer::Company(8, "Outra", {})});

} // namespace

// The demo's ERP database is moved away from where Parametros.ini says it is:
// only the server knows the new place.
TEST(AccessServerPrograms, SorvaneScanStartsOnTheDatabaseTheServerNames) {
    QTemporaryDir dir;
    DemoInstallation demo(dir.filePath(QStringLiteral("demo")));
    demo.Create();
    const QString moved = dir.filePath(QStringLiteral("servidor/ERP.FDB"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("servidor"))));
    // With the file moved and Parametros.ini naming a file that does not exist, a scan can only
    // succeed on the path the server hands out.
    ASSERT_TRUE(QFile::rename(demo.Folder() + QStringLiteral("/bdados/SORVANE.FDB"), moved));
    TIniFile(demo.Folder() + QStringLiteral("/Parametros.ini"))
        .WriteString(QStringLiteral("Paths"), QStringLiteral("DB"), QStringLiteral("MONO:AUSENTE.FDB"));
    AccessServerPeer server(demo.Folder(), QString(kList).replace(QStringLiteral("@ERP@"), moved), QString());
    if (!server.peer().available())
        GTEST_SKIP() << server.peer().reason().toStdString();

    // a box the demo promises to accept
    QString printed;
    QTextStream out(&printed);
    demo.PrintBarcodes(out);
    QString barcode;
    // The first word of the first printed line with the verdict "Etiqueta Atualizada." is that
    // box's barcode.
    for (const QString& line : printed.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("Etiqueta Atualizada.")) && barcode.isEmpty())
            barcode = line.section(QLatin1Char(' '), 0, 0);
    ASSERT_FALSE(barcode.isEmpty());

    // The barcode goes in on standard input, ended by a line feed, and one JSON line is expected
    // back per reading.
    const TProgramRun run = RunProgram(QStringLiteral(SORVANE_SCAN_PATH), demo.Folder(), {},
                                       (barcode + QLatin1Char('\n')).toUtf8());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 1);
    EXPECT_EQ(run.lines[0][QStringLiteral("verdict")].toObject()[QStringLiteral("text")].toString(),
              QStringLiteral("Etiqueta Atualizada."))
        << QJsonDocument(run.lines[0]).toJson().toStdString();
    // One request to the server is enough for the whole start-up.
    EXPECT_EQ(server.peer().requests().size(), 1);
}

TEST(AccessServerPrograms, SorvaneToolListsTheDatabasesWithoutPasswords) {
    QTemporaryDir home;
    // Here the ERP host is a plain server path, so it is the value expected in the listing.
    AccessServerPeer server(home.path(),
                            QString(kList).replace(QStringLiteral("@ERP@"), QStringLiteral("srv:/erp.fdb")),
                            QStringLiteral("[Banco]\nBanco=DevartFireBird\n"));
    if (!server.peer().available())
        GTEST_SKIP() << server.peer().reason().toStdString();

    const TProgramRun run =
        RunProgram(QStringLiteral(SORVANE_TOOL_PATH), home.path(), {QStringLiteral("databases")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QStringList lines;
    for (const QJsonObject& line : run.lines)
        lines << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
    // One compact JSON object per line, in the server's order, companies before their databases;
    // no line carries the ERP password.
    EXPECT_EQ(lines,
              (QStringList{
                  QStringLiteral(R"({"codigo":7,"nome":"Calçados Passo Firme","type":"company"})"),
                  QStringLiteral(R"({"codigo":7,"description":"ERP","host":"srv:/erp.fdb","id":1,)"
                                 R"("kind":"G","parent":0,"type":"database"})"),
                  QStringLiteral(R"({"codigo":7,"description":"Catálogo","host":"srv:/cat.fdb","id":2,)"
                                 R"("kind":"C","parent":1,"type":"database"})"),
                  QStringLiteral(R"({"codigo":8,"nome":"Outra","type":"company"})"),
              }));
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

TEST(AccessServerPrograms, SorvaneToolFailuresGoToStandardError) {
    QTemporaryDir home;
    AccessServerPeer server(home.path(), kList, QStringLiteral("[Banco]\nBanco=DevartFireBird\n"),
                            {QStringLiteral("--fault"), QStringLiteral("401")});
    if (!server.peer().available())
        GTEST_SKIP() << server.peer().reason().toStdString();
    const TProgramRun refused =
        RunProgram(QStringLiteral(SORVANE_TOOL_PATH), home.path(), {QStringLiteral("databases")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.lines.isEmpty());
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("HTTP/1.1 401 Unauthorized")))
        << refused.errors.toStdString();
    // The refusal is reported on standard error without the system key the server is asked with.
    EXPECT_FALSE(refused.errors.contains(AccessServerPeer::SystemKey()));

    // An empty [ORUSERVER] HOST makes the tool fail with exit code 1 and name that setting.
    TIniFile(home.filePath(QStringLiteral("Parametros.ini")))
        .WriteString(QStringLiteral("ORUSERVER"), QStringLiteral("HOST"), QString());
    const TProgramRun unconfigured =
        RunProgram(QStringLiteral(SORVANE_TOOL_PATH), home.path(), {QStringLiteral("databases")});
    EXPECT_EQ(unconfigured.exitCode, 1);
    EXPECT_TRUE(unconfigured.errors.contains(QStringLiteral("[ORUSERVER] HOST")))
        << unconfigured.errors.toStdString();

    const TProgramRun unknown =
        RunProgram(QStringLiteral(SORVANE_TOOL_PATH), home.path(), {QStringLiteral("nada")});
    // Usage errors end with 2, unlike the failures above, which end with 1; an extra argument
    // after databases is a usage error too.
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.errors.contains(QStringLiteral("databases"))) << "the usage lists the commands";
    const TProgramRun extra = RunProgram(QStringLiteral(SORVANE_TOOL_PATH), home.path(),
                                         {QStringLiteral("databases"), QStringLiteral("x")});
    EXPECT_EQ(extra.exitCode, 2);
}
