// sorvane-tool search as a process on the demo installation.
#include "app/DemoInstallation.h"
#include "tests/fixtures/ProgramRun.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the sorvane-tool executable's search command as a separate process on a demo installation
// created in a temporary folder. search puts "search" before the given arguments, and RunProgram
// returns the exit code, the error output and each output line as a JSON object. The checks cover
// rows, the trailing total line and exit code 2 for bad arguments.
TProgramRun search(const QString& folder, const QStringList& arguments) {
    return RunProgram(QStringLiteral(SORVANE_TOOL_PATH), folder,
                      QStringList{QStringLiteral("search")} + arguments);
}

} // namespace

TEST(SearchTool, CatalogueSearchesPrintTheGridsColumnsAndTheTotal) {
    QTemporaryDir dir;
    DemoInstallation demo(dir.filePath(QStringLiteral("demo")));
    demo.Create();

    // Entry 9 searched by the caption "nome" in lower case with the prefix "pesp" gives two rows
    // and then the total.
    TProgramRun run = search(demo.Folder(), {"9", "--field", "nome", "--text", "pesp"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 3);
    EXPECT_EQ(run.lines[0], (QJsonObject{{"COD_SE", "02"}, {"NOME_SE", "PESPONTO"}}));
    EXPECT_EQ(run.lines[0].keys(), (QStringList{"COD_SE", "NOME_SE"}));
    EXPECT_EQ(run.lines[1]["NOME_SE"].toString(), "PESPONTO TERCEIRIZADO");
    EXPECT_EQ(run.lines[2], (QJsonObject{{"total", 2}}));

    // --sub turns the search into a substring search.
    run = search(demo.Folder(), {"9", "--field", "Nome", "--text", "embalagem", "--sub"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines.last(), (QJsonObject{{"total", 2}}));

    // An apostrophe is data: no rows, no database error.
    run = search(demo.Folder(), {"9", "--field", "Nome", "--text", "d'avila"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines.last(), (QJsonObject{{"total", 0}}));

    // Exit code 2 for: no arguments, a non-numeric entry, 99, the gap 5, an unknown caption, and a
    // stray positional argument.
    for (const QStringList& wrong : {QStringList{}, QStringList{"x"}, QStringList{"99"}, QStringList{"5"},
                                     QStringList{"9", "--field", "Outro"}, QStringList{"9", "10"}})
        EXPECT_EQ(search(demo.Folder(), wrong).exitCode, 2) << wrong.join(' ').toStdString();
}
