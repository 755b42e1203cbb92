// sorvane-tool params as a process on the demo installation.
#include "app/DemoInstallation.h"
#include "tests/fixtures/ProgramRun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the tool binary in the given folder, with "params" as the first argument and the caller's
// arguments after it. The result carries the exit code, the standard-error text and the output
// lines, each parsed as a JSON object.
TProgramRun params(const QString& folder, const QStringList& arguments) {
    return RunProgram(QStringLiteral(SORVANE_TOOL_PATH), folder,
                      QStringList{QStringLiteral("params")} + arguments);
}

} // namespace

// The demo installation is created inside a temporary directory, so its parameter values come from
// the demo data only.
TEST(ParamsTool, PrintsAScreensParametersInTheDialogsOrderWithTheirValues) {
    QTemporaryDir dir;
    DemoInstallation demo(dir.filePath(QStringLiteral("demo")));
    demo.Create();

    // The screen is named in lower case; the output still reports it in upper case under
    // "screens".
    const TProgramRun run = params(demo.Folder(), {QStringLiteral("frmatuetiqcxcol")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 21);
    const QJsonObject& first = run.lines.first();
    EXPECT_EQ(first.keys().size(), 7);
    EXPECT_EQ(first["group"].toString(), "ATU_CAIXA_COLETIVA");
    EXPECT_EQ(first["key"].toString(), "ALERTA_SONORO");
    EXPECT_EQ(first["kind"].toString(), "switch");
    EXPECT_EQ(first["options"].toArray(), (QJsonArray{"S", "N"}));
    EXPECT_EQ(first["screens"].toString(), "FRMATUETIQCXCOL");
    EXPECT_EQ(first["value"].toString(), "S");
    EXPECT_EQ(run.lines[1]["key"].toString(), "ATU_DT_RETORNO_SERV_EXTERNO");
    EXPECT_EQ(run.lines[1]["value"].toString(), "") << "the demo does not set it";
    EXPECT_EQ(run.lines.last()["key"].toString(), "TOTAL_POR_ESTEIRA");
    EXPECT_EQ(run.lines.last()["value"].toString(), "S");
    const QJsonObject& filial = run.lines[10];
    EXPECT_EQ(filial["group"].toString() + '/' + filial["key"].toString(), "PRODUCAO_ESTOQUE/FILIAL_ESTOQUE");
    EXPECT_EQ(filial["kind"].toString(), "text");
    EXPECT_EQ(filial["options"].toArray(), QJsonArray());
    EXPECT_EQ(filial["value"].toString(), "1");
    EXPECT_EQ(filial["description"].toString(), "Define a Filial do controle de Estoque da Produção");

    const TProgramRun lista = params(demo.Folder(), {QStringLiteral("frmPedVenda")});
    ASSERT_EQ(lista.exitCode, 0) << lista.errors.toStdString();
    bool temLista = false;
    // For the second screen the test only needs at least one list parameter that has non-empty
    // options, wherever it falls in the order.
    for (const QJsonObject& line : lista.lines)
        temLista |= line["kind"].toString() == QLatin1String("list") && !line["options"].toArray().isEmpty();
    EXPECT_TRUE(temLista);
}

TEST(ParamsTool, SummarisesTheCatalogueAndRefusesAWrongCommandLine) {
    QTemporaryDir dir;
    // The summary needs no installation, so an empty temp folder is enough; it prints one line of
    // catalogue counts.
    const TProgramRun summary = params(dir.path(), {QStringLiteral("--summary")});
    ASSERT_EQ(summary.exitCode, 0) << summary.errors.toStdString();
    ASSERT_EQ(summary.lines.size(), 1);
    EXPECT_EQ(summary.lines[0], (QJsonObject{{"declarations", 1445}, {"groups", 252}, {"repeated", 34}}));

    // Each command line is wrong in its own way: no arguments, two screens, a summary plus a
    // screen, and an unknown flag. All of them must exit with status 2.
    for (const QStringList& wrong :
         {QStringList{}, QStringList{"a", "b"}, QStringList{"--summary", "a"}, QStringList{"--outro"}})
        EXPECT_EQ(params(dir.path(), wrong).exitCode, 2) << wrong.join(' ').toStdString();
}
