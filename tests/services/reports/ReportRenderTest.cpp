// Layouts run over fixed rows: the document's texts against reference
// files, the exports read back, and the layouts that must not run.

#include "services/reports/ReportDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads a file from the REPORTS_TEST_DATA folder. A file that cannot be opened is recorded as a
// non-fatal failure naming it, and the function then returns the empty result of readAll, so the
// caller carries on with no data.
QByteArray readData(const QString& name) {
    QFile file(QStringLiteral(REPORTS_TEST_DATA "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Orders 20, 10, 30 read in that order; the layout groups by order.
std::shared_ptr<const TReportTable> boxes(int count = 6) {
    auto t = std::make_shared<TReportTable>();
    t->campos = QStringList{QStringLiteral("PEDIDO"), QStringLiteral("CAIXA"), QStringLiteral("PARES"),
                            QStringLiteral("CNPJ")};
    // The orders cycle by i % 3. With the default count of 6 the rows are orders 20, 10, 30, 20,
    // 10, 30 with boxes 1000 to 1005, so boxes 1001 and 1004 both belong to order 10, in that
    // order.
    const int orders[] = {20, 10, 30};
    for (int i = 0; i < count; ++i)
        t->linhas << QVector<QVariant>{orders[i % 3], 1000 + i, 12, QStringLiteral("11222333000181")};
    return t;
}

// The title checked in the texts and exports, a second text that the layout prints in upper case
// right after the title, and two further values these tests do not check.
const TVariaveisRelatorio kVariaveis{QStringLiteral("Caixas do dia"), QStringLiteral("Calçados Sorvane"),
                                     QStringLiteral("01"), 7};

// Writes one line per drawn text as "page x y text", in the order Textos returns them. Comparing
// this with a reference catches any change of page, position or drawing order.
QString textsOf(const TRelatorioGerado& r) {
    QString out;
    for (const TTextoRelatorio& t : r.Textos())
        out += QStringLiteral("%1 %2 %3 %4\n").arg(t.pagina).arg(t.x).arg(t.y).arg(t.texto);
    return out;
}

// Compares with the reference file; REPORTS_UPDATE_REFERENCES=1 rewrites it.
void expectReference(const QString& actual, const QString& name) {
    const QString path = QStringLiteral(REPORTS_TEST_DATA "/") + name;
    // With the variable set, the reference is rewritten and nothing is compared, so this check
    // always passes in such a run. A failed open stops only this helper, not the calling test.
    if (qEnvironmentVariableIsSet("REPORTS_UPDATE_REFERENCES")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(actual.toUtf8());
        return;
    }
    // The reference is decoded as UTF-8 to match the toUtf8 used when it is written, so accented
    // texts compare equal.
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(readData(name)).toStdString()) << name.toStdString();
}

TEST(ReportRender, TextsFollowTheGroupsAndMatchTheReference) {
    const TLeiauteRelatorio leiaute = TLeiauteRelatorio::Ler(readData(QStringLiteral("pedidos.xml")), "1");
    EXPECT_EQ(leiaute.TipoOrdenacao(), TTipoOrdenacao::OP);
    // Six rows fit on one page; the export test needs 90 to get a second page.
    TRelatorioGerado r(leiaute, boxes(), kVariaveis, QStringLiteral("1"));
    EXPECT_EQ(r.Paginas(), 1);
    EXPECT_EQ(r.Linhas(), 6);
    QStringList texts;
    for (const TTextoRelatorio& t : r.Textos())
        texts << t.texto;
    // The upper-cased text must be drawn directly after the title, so any change in the header's
    // drawing order fails this.
    const int title = texts.indexOf(QStringLiteral("Caixas do dia"));
    ASSERT_GE(title, 0);
    EXPECT_EQ(texts.value(title + 1), QStringLiteral("CALÇADOS SORVANE"));
    // Groups sorted by order, rows of a group in the table's order.
    const QString joined = texts.join(QLatin1Char('|'));
    // Joining with '|' makes "|10|" match only a text that is exactly 10, never a box number such
    // as 1000. The rows arrive with order 20 first, yet group 10 must come first. Inside group 10,
    // box 1001 must still come before box 1004.
    EXPECT_LT(joined.indexOf(QLatin1String("|10|")), joined.indexOf(QLatin1String("|20|")));
    EXPECT_LT(joined.indexOf(QLatin1String("|20|")), joined.indexOf(QLatin1String("|30|")));
    EXPECT_LT(joined.indexOf(QLatin1String("1001")), joined.indexOf(QLatin1String("1004")));
    // The 14 CNPJ digits must be drawn with the dots, slash and dash inserted.
    EXPECT_TRUE(texts.contains(QStringLiteral("11.222.333/0001-81")));
    expectReference(textsOf(r), QStringLiteral("pedidos.texts"));
}

TEST(ReportRender, ExportsAreDrawnFromTheSameDocument) {
    // The temporary folder and every export in it are removed when the test ends.
    QTemporaryDir dir;
    TRelatorioGerado r(TLeiauteRelatorio::Ler(readData(QStringLiteral("pedidos.xml")), "1"), boxes(90),
                       kVariaveis, QStringLiteral("1"));
    // 90 rows force at least two pages, so page breaks and page numbers appear in every export.
    ASSERT_GE(r.Paginas(), 2);
    // Snapshot taken before any export, to show that exporting leaves the texts already laid out
    // unchanged.
    const QString before = textsOf(r);
    r.ExportarPdf(dir.filePath(QStringLiteral("a.pdf")), true);
    // Printing rescales the document it draws; the pre-rendered one stays.
    EXPECT_EQ(textsOf(r), before);
    r.ExportarPdf(dir.filePath(QStringLiteral("b.pdf")), false);
    r.ExportarHtml(dir.filePath(QStringLiteral("r.html")));
    r.ExportarCsv(dir.filePath(QStringLiteral("r.csv")));
    r.ExportarTexto(dir.filePath(QStringLiteral("r.txt")));

    QFile csv(dir.filePath(QStringLiteral("r.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString csvText = QString::fromUtf8(csv.readAll());
    // The CSV opens with the title, the word Página and the page number, separated by semicolons;
    // lines end in CRLF.
    EXPECT_TRUE(csvText.startsWith(QStringLiteral("Caixas do dia;Página;1\r\n")))
        << csvText.left(80).toStdString();
    // Some row ends with box 1000, its 12 pairs and the formatted CNPJ. This shows the CSV carries
    // the same formatted values as the drawn texts.
    EXPECT_TRUE(csvText.contains(QStringLiteral("1000;12;11.222.333/0001-81\r\n")));

    QFile html(dir.filePath(QStringLiteral("r.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString htmlText = QString::fromUtf8(html.readAll());
    // Each page becomes one element with class "pagina", so the count must equal Paginas().
    EXPECT_EQ(htmlText.count(QStringLiteral("class=\"pagina\"")), r.Paginas());
    EXPECT_TRUE(htmlText.contains(QStringLiteral(">CALÇADOS SORVANE</div>")));

    // The PDF content is checked only when pdftotext is on the PATH. Otherwise the test is
    // skipped, after the CSV and HTML checks have already run.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const char* name : {"a.pdf", "b.pdf"}) {
        QProcess p;
        // -layout keeps the text in page order, and "-" sends it to standard output.
        p.start(pdftotext,
                {QStringLiteral("-layout"), dir.filePath(QLatin1String(name)), QStringLiteral("-")});
        // Waits at most 30 seconds for the conversion to finish.
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QStringLiteral("Caixas do dia"))) << name;
        EXPECT_TRUE(text.contains(QStringLiteral("CALÇADOS SORVANE"))) << name;
        // The first standalone 10 must come before a 20 that ends a line, which puts the order-10
        // group ahead of order 20 in both PDFs.
        EXPECT_LT(text.indexOf(QRegularExpression(QStringLiteral("\\b10\\b"))),
                  text.indexOf(QRegularExpression(QStringLiteral("\\b20\\n"))));
        // \s+ allows for the spacing pdftotext puts between Página and the second page's number.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Página\\s+2")))) << name;
    }
}

TEST(ReportRender, EachGroupFooterShowsItsOwnGroup) {
    // Uses the demo layout named by REPORTS_DEMO_LAYOUT. The table carries the order as text, a
    // read time and the order's pair total.
    QFile demo(QStringLiteral(REPORTS_DEMO_LAYOUT));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    auto t = std::make_shared<TReportTable>();
    t->campos = QStringList{QStringLiteral("PEDIDO"), QStringLiteral("CAIXA"), QStringLiteral("PARES"),
                            QStringLiteral("LIDA"), QStringLiteral("TOTAL_PEDIDO")};
    const QDateTime lida(QDate(2026, 3, 4), QTime(9, 5));
    // Order 000002 comes first in the table, yet its group must be drawn after 000001. 000001's
    // two boxes carry a total of 20 (12 + 8); 000002's single box carries 7.
    t->linhas << QVector<QVariant>{QStringLiteral("000002"), 201, 7, lida, 7}
              << QVector<QVariant>{QStringLiteral("000001"), 101, 12, lida, 20}
              << QVector<QVariant>{QStringLiteral("000001"), 102, 8, lida, 20};
    TRelatorioGerado r(TLeiauteRelatorio::Ler(demo.readAll(), "demo"), t, kVariaveis, QStringLiteral("demo"));
    QStringList texts;
    for (const TTextoRelatorio& x : r.Textos())
        texts << x.texto;
    // Only the end of the joined texts is compared, so the texts drawn before the groups go
    // unchecked. Each group must show its header, then each box with the time 09:05, the box and
    // its pairs, then a footer with that group's own total.
    const QString joined = texts.join(QLatin1Char('|'));
    // Texts come in the order KReport draws them (the script field first).
    EXPECT_TRUE(
        joined.endsWith(QStringLiteral("Pedido|000001|09:05|101|12|09:05|102|8|Total do pedido (pares)|20|"
                                       "Pedido|000002|09:05|201|7|Total do pedido (pares)|7")))
        << joined.toStdString();
}

TEST(ReportRender, LayoutsThatCannotRunSaySo) {
    const QByteArray good = readData(QStringLiteral("pedidos.xml"));
    // Each case gives a layout and the start of the message its EReportError must carry. The
    // messages name report 9, the code passed to Ler and to the document.
    const struct {
        const char* what;
        QByteArray layout;
        const char* message;
    } cases[] = {
        {"empty row", QByteArray(), "O relatório 9 não tem leiaute gravado."},
        {"another engine's template", QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"5\"/>"),
         "O leiaute do relatório 9 não está no formato deste programa e não pode ser aberto."},
        {"damaged XML", good.left(good.size() / 2),
         "O leiaute do relatório 9 não está no formato deste programa e não pode ser aberto."},
        {"script that does not compile",
         QByteArray(good).replace("function maiusculas(t) {", "function maiusculas(t) {{"),
         "Erro no script do relatório 9 (script)"},
        {"script that fails when it runs",
         QByteArray(good).replace("function maiusculas", "naoExiste(); function maiusculas"),
         "Erro no script do relatório 9 (script): ReferenceError"},
        {"expression that does not compile",
         QByteArray(good).replace("=Var.TITULO_RELATORIO", "=Var.(TITULO"),
         "Erro no script do relatório 9 (=Var.(TITULO)"},
    };
    // Every case must throw while the layout is read or the document is built; reaching
    // ADD_FAILURE means it ran. The broken variants are built from pedidos.xml: it is cut in half,
    // a brace is doubled, an undefined function is called before the script's own function, or an
    // expression is mangled. Any exception other than EReportError escapes and fails the test.
    for (const auto& c : cases) {
        try {
            TRelatorioGerado r(TLeiauteRelatorio::Ler(c.layout, QStringLiteral("9")), boxes(), kVariaveis,
                               QStringLiteral("9"));
            ADD_FAILURE() << c.what << ": ran";
        } catch (const EReportError& e) {
            // Only the prefix is compared, so engine detail after it, such as the ReferenceError
            // text, may vary.
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.message)))
                << c.what << ": " << e.Message().toStdString();
        }
    }
}

} // namespace
