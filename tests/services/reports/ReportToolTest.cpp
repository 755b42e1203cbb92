// sorvane-tool report render as a process on a test installation.

#include "db/Statements.h"
#include "tests/fixtures/ProgramRun.h"
#include "tests/fixtures/SistemaHome.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Renames the box table's columns to the fields pedidos.xml uses, casts the order text to an
// integer and adds a constant CNPJ. Ordering by box gives the rows in a fixed order.
const QString kLinhas =
    QStringLiteral("select cast(PEDIDO_CX as integer) as PEDIDO, CODIGO_CX as CAIXA, QTDEPAR_CX as PARES, "
                   "'11222333000181' as CNPJ from CODCXCOLET order by CODIGO_CX");

// Every call runs the tool binary with "report render" before the given arguments.
TProgramRun render(const QStringList& arguments) {
    return RunProgram(QStringLiteral(SORVANE_TOOL_PATH), {},
                      QStringList{QStringLiteral("report"), QStringLiteral("render")} + arguments);
}

// An unreadable file gives an empty string, so the later startsWith and contains checks fail
// instead of throwing.
QString lerArquivo(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ReportTool : public ::testing::Test {
protected:
    // Stores pedidos.xml as report 5 of form frmCaixas. Single quotes are doubled so the XML can
    // sit inside the SQL literal.
    ReportTool() {
        exec(QStringLiteral(
                 "insert into REPORTS (CODIGO_RP, DESCRICAO_RP, FORMULARIO_RP, PADRAO_RP, ARQUIVO_RP) "
                 "values (5, 'Caixas por pedido', 'frmCaixas', 1, '%1')")
                 .arg(lerArquivo(QStringLiteral(REPORTS_TEST_DATA "/pedidos.xml")).replace('\'', "''")));
        // Six boxes, 1000 to 1005, spread over orders 20, 10 and 30 in turn with 12 pairs each:
        // the same rows the render test builds in memory.
        for (int i = 0; i < 6; ++i)
            exec(QStringLiteral(
                     "insert into CODCXCOLET (CODIGO_CX, PEDIDO_CX, QTDEPAR_CX) values (%1, '%2', 12)")
                     .arg(1000 + i)
                     .arg(QList<int>{20, 10, 30}[i % 3]));
        // A select that would write through the procedure it calls.
        exec(QStringLiteral("create procedure P_GRAVA returns (N integer) as begin "
                            "insert into CODCXCOLET (CODIGO_CX) values (999); N = 1; suspend; end"));
        db.erp.connection().Close(); // the tool opens the database on its own
    }
    void exec(const QString& sql) { TOneShotQuery(&db.erp.connection(), sql).ExecSQL(); }

    SistemaOnDatabase db;
    QTemporaryDir dir;
};

TEST_F(ReportTool, RendersAStoredOrAFileLayoutOverTheStatementsRows) {
    const QString pdf = dir.filePath(QStringLiteral("r.pdf")), html = dir.filePath(QStringLiteral("r.html")),
                  csv = dir.filePath(QStringLiteral("r.csv"));
    // A stored-layout run writes the three exports and prints exactly one JSON line with the page
    // and row counts.
    const TProgramRun stored = render(
        {"--form", "frmCaixas", "--code", "5", "--sql", kLinhas, "--pdf", pdf, "--html", html, "--csv", csv});
    ASSERT_EQ(stored.exitCode, 0) << stored.errors.toStdString();
    ASSERT_EQ(stored.lines.size(), 1);
    EXPECT_EQ(stored.lines[0], (QJsonObject{{"pages", 1}, {"rows", 6}}));
    EXPECT_TRUE(lerArquivo(pdf).startsWith(QStringLiteral("%PDF")));
    EXPECT_TRUE(lerArquivo(html).contains(QStringLiteral(">Caixas por pedido</div>")));
    EXPECT_TRUE(lerArquivo(csv).contains(QStringLiteral("1000;12;11.222.333/0001-81\r\n")));

    // The layout comes from a file instead of the database, and the statement's "rows 4" clause
    // limits the result to four rows.
    const TProgramRun file = render({"--form", "frmCaixas", "--layout", REPORTS_TEST_DATA "/pedidos.xml",
                                     "--sql", kLinhas + QStringLiteral(" rows 4")});
    ASSERT_EQ(file.exitCode, 0) << file.errors.toStdString();
    EXPECT_EQ(file.lines.value(0), (QJsonObject{{"pages", 1}, {"rows", 4}}));
}

TEST_F(ReportTool, RefusesWhatItMustNotRunAndWritesNothing) {
    const struct {
        const char* caso;
        QStringList arguments;
        int exitCode;
        const char* error;
    } casos[] = {
        {"another screen's layout",
         {"--form", "frmOutra", "--code", "5", "--sql", kLinhas},
         1,
         "O formulário \"frmOutra\" não tem o relatório 5."},
        {"a write",
         {"--form", "frmCaixas", "--code", "5", "--sql", "  /* */ delete from CODCXCOLET"},
         2,
         "--sql takes a SELECT statement"},
        {"a select whose procedure writes",
         {"--form", "frmCaixas", "--code", "5", "--sql", "select N from P_GRAVA"},
         1,
         "read-only"},
        {"no statement", {"--form", "frmCaixas", "--code", "5"}, 2, "--sql"},
        {"code and layout",
         {"--form", "frmCaixas", "--code", "5", "--layout", "x.xml", "--sql", kLinhas},
         2,
         "--sql"},
        {"a layout file that is not one",
         {"--form", "frmCaixas", "--layout", SORVANE_TOOL_PATH, "--sql", kLinhas},
         1,
         "não está no formato deste programa"},
    };
    // A refused run must print no JSON lines. In this table, exit code 2 goes with rejected
    // arguments or statements, and 1 with refusals made after the arguments were accepted. The
    // tool binary itself serves as a file that is not a layout.
    for (const auto& c : casos) {
        const TProgramRun run = render(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.caso << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.error)))
            << c.caso << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.lines.isEmpty()) << c.caso;
    }
    // After every case the box table still has its six rows, so neither the delete nor P_GRAVA's
    // insert of box 999 was written.
    TOneShotQuery count(&db.erp.connection(), QStringLiteral("select count(*) from CODCXCOLET"));
    count.Open();
    EXPECT_EQ(count.Fields(0).AsInteger(), 6);
}

} // namespace
