// A report of N rows pre-rendered and written to PDF by the report manager
// (script check, our data source with its sort, the document drawn from a
// copy) against KReport doing the same from a plain in-memory source that
// is already in order: the engine itself is the floor.
//
//   report_bench [--rows N]... [--runs R]     (default 2500, 5000, 10000; 3 runs)
//
// Times are CPU milliseconds, the best of the runs.

#include "services/reports/ReportDocument.h"

#include <KReportDataSource>
#include <KReportPreRenderer>
#include <KReportRenderObjects>
#include <KReportRendererBase>
#include <QApplication>
#include <QDomDocument>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Grouped by order, three fields a row: the shape of the station's report.
const char* const kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<report:content xmlns:report="http://kexi-project.org/report/2.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0">
 <report:title>Caixas</report:title>
 <report:page-style report:print-orientation="portrait" fo:margin-bottom="1cm" fo:margin-top="1cm" fo:margin-left="1cm" fo:margin-right="1cm" report:page-size="A4">predefined</report:page-style>
 <report:body>
  <report:section svg:height="1cm" report:section-type="header-page-any">
   <report:label report:name="lTitulo" report:caption="Caixas" svg:x="0cm" svg:y="0cm" svg:width="8cm" svg:height="0.7cm" report:z-index="0">
    <report:text-style fo:font-family="DejaVu Sans" fo:font-size="12" fo:foreground-color="#000000" fo:background-color="#ffffff" fo:background-opacity="0%"/>
   </report:label>
  </report:section>
  <report:detail>
   <report:group report:group-column="PEDIDO" report:group-sort="ascending" report:group-page-break="none">
    <report:section svg:height="0.6cm" report:section-type="group-header">
     <report:field report:name="fPedido" report:item-data-source="PEDIDO" svg:x="0cm" svg:y="0cm" svg:width="4cm" svg:height="0.5cm" report:z-index="0">
      <report:text-style fo:font-family="DejaVu Sans" fo:font-size="10" fo:foreground-color="#000000" fo:background-color="#ffffff" fo:background-opacity="0%"/>
     </report:field>
    </report:section>
   </report:group>
   <report:section svg:height="0.5cm" report:section-type="detail">
    <report:field report:name="fCaixa" report:item-data-source="CAIXA" svg:x="1cm" svg:y="0cm" svg:width="4cm" svg:height="0.45cm" report:z-index="0">
     <report:text-style fo:font-family="DejaVu Sans" fo:font-size="9" fo:foreground-color="#000000" fo:background-color="#ffffff" fo:background-opacity="0%"/>
    </report:field>
    <report:field report:name="fPares" report:item-data-source="PARES" svg:x="6cm" svg:y="0cm" svg:width="2cm" svg:height="0.45cm" report:z-index="0">
     <report:text-style fo:font-family="DejaVu Sans" fo:font-size="9" fo:foreground-color="#000000" fo:background-color="#ffffff" fo:background-opacity="0%"/>
    </report:field>
   </report:section>
  </report:detail>
 </report:body>
</report:content>
)";

// Orders of twelve boxes, in order already.
std::shared_ptr<const TReportTable> tabela(int rows) {
    // Builds the rows already sorted by PEDIDO, twelve to an order: i = 0 to 11 give order 10000,
    // i = 12 gives 10001, so the ascending group needs no reordering; CAIXA is 1000000 + i and
    // PARES is always 12.
    auto t = std::make_shared<TReportTable>();
    t->campos = QStringList{QStringLiteral("PEDIDO"), QStringLiteral("CAIXA"), QStringLiteral("PARES")};
    for (int i = 0; i < rows; ++i)
        t->linhas << QVector<QVariant>{10000 + i / 12, 1000000 + i, 12};
    return t;
}

// The floor's source: rows by index, no sorting, no copies.
class TPlainSource : public KReportDataSource {
public:
    // The table is shared and read-only, so the same rows can feed both paths of one size without
    // a copy.
    explicit TPlainSource(std::shared_ptr<const TReportTable> t) : m_t(std::move(t)) {}
    bool open() override { return true; }
    bool close() override { return true; }
    // The position is increased first, so stepping past the last row leaves m_pos equal to the row
    // count and returns false; value() then answers an empty QVariant.
    bool moveNext() override { return ++m_pos < m_t->linhas.size(); }
    // At the first row this returns false without moving; otherwise it steps back one row.
    bool movePrevious() override { return m_pos > 0 && --m_pos >= 0; }
    bool moveFirst() override { return (m_pos = 0) < m_t->linhas.size(); }
    // On an empty table m_pos becomes -1 and the call returns false.
    bool moveLast() override { return (m_pos = m_t->linhas.size() - 1) >= 0; }
    qint64 at() const override { return m_pos; }
    qint64 recordCount() const override { return m_t->linhas.size(); }
    // An unknown field gives -1, which value(int) turns into an empty QVariant through its pos >=
    // 0 check.
    int fieldNumber(const QString& field) const override { return m_t->campos.indexOf(field); }
    QStringList fieldNames() const override { return m_t->campos; }
    QVariant value(int pos) const override {
        return m_pos < m_t->linhas.size() && pos >= 0 ? m_t->linhas[int(m_pos)].value(pos) : QVariant();
    }
    QVariant value(const QString& field) const override { return value(fieldNumber(field)); }
    QStringList dataSourceNames() const override { return {QStringLiteral("plain")}; }

private:
    std::shared_ptr<const TReportTable> m_t;
    qint64 m_pos = 0;
};

// The returned element belongs to `dom`, so the caller must keep the document alive while the
// element is used.
QDomElement conteudo(QDomDocument& dom) {
    dom.setContent(QByteArray(kLayout));
    return dom.documentElement();
}

// The floor: KReport pre-renders from the plain source, then the print renderer draws the pages
// into a high-resolution PDF printer. The page count is written out so that main can check both
// paths produced the same document.
void pdfDireto(const std::shared_ptr<const TReportTable>& t, const QString& arquivo, int& paginas) {
    QDomDocument dom;
    KReportPreRenderer pre(conteudo(dom));
    pre.setName(QStringLiteral("rep"));
    pre.setDataSource(new TPlainSource(t));
    pre.generateDocument();
    paginas = pre.document()->pageCount();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(arquivo);
    QPainter painter;
    KReportRendererContext ctx;
    ctx.setPrinter(&printer);
    ctx.setPainter(&painter);
    QScopedPointer<KReportRendererBase> r(KReportRendererFactory().createInstance(QStringLiteral("print")));
    r->render(ctx, pre.document(), -1);
}

// The manager's path, fed the same layout text and the same shared table; the page count is read
// before the export.
void pdfGerenciador(const std::shared_ptr<const TReportTable>& t, const QString& arquivo, int& paginas) {
    const TVariaveisRelatorio variaveis{QStringLiteral("Caixas"), QStringLiteral("Empresa"),
                                        QStringLiteral("01"), 1};
    TRelatorioGerado r(TLeiauteRelatorio::Ler(QByteArray(kLayout), QStringLiteral("bench")), t, variaveis,
                       QStringLiteral("bench"));
    paginas = r.Paginas();
    r.ExportarPdf(arquivo, true); // as the floor: Qt draws glyph outlines when fonts are not embedded
}

// Process CPU time counts every thread of the process, in milliseconds; for example 2 s and 500
// 000 000 ns give 2500 ms.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The best of the runs, in milliseconds of CPU time: the machine is shared,
// and waiting for a core is not the report's cost.
double melhor(int runs, const std::function<void()>& f) {
    // Starting this high lets the first run always set the figure; main never passes fewer than
    // one run.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuMs();
        f();
        best = std::min(best, cpuMs() - start);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before QApplication is built, so painting and fonts work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    int runs = 3;
    const QStringList args = app.arguments().mid(1);
    // Arguments are read in pairs, such as "--rows 5000 --runs 5"; an unknown flag is skipped
    // together with the value after it.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows"))
            sizes << args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    // An odd count leaves a flag without its value, and toInt gives 0 for text that is not a
    // number; both end with the usage line and exit code 2.
    if (args.size() % 2 != 0 || sizes.contains(0)) {
        std::fprintf(stderr, "usage: report_bench [--rows N]... [--runs R]\n");
        return 2;
    }
    // The default sizes apply only when no --rows was given.
    if (sizes.isEmpty())
        sizes = {2500, 5000, 10000};
    // Both PDFs go into this folder, and every run overwrites the file of its path.
    QTemporaryDir dir;
    std::printf("%8s %6s %12s %12s %7s %14s %14s\n", "rows", "pages", "manager ms", "KReport ms", "ratio",
                "manager us/row", "KReport us/row");
    for (const int rows : sizes) {
        const auto t = tabela(rows);
        int paginasDireto = 0, paginas = 0;
        // Each path keeps only its fastest run, the direct one measured first.
        const double direto =
            melhor(runs, [&] { pdfDireto(t, dir.filePath(QStringLiteral("direto.pdf")), paginasDireto); });
        const double gerenciador = melhor(
            runs, [&] { pdfGerenciador(t, dir.filePath(QStringLiteral("gerenciador.pdf")), paginas); });
        // Figures are printed only when both paths made the same number of pages; otherwise the
        // program exits with 1.
        if (paginas != paginasDireto) {
            std::fprintf(stderr, "page counts differ: %d and %d\n", paginas, paginasDireto);
            return 1;
        }
        // The ratio is manager over KReport, and the per-row figure is ms × 1000 / rows: 500 ms
        // for 5000 rows gives 100 µs per row.
        std::printf("%8d %6d %12.0f %12.0f %7.2f %14.1f %14.1f\n", rows, paginas, gerenciador, direto,
                    gerenciador / direto, gerenciador * 1000 / rows, direto * 1000 / rows);
        // Flushed so that each size's line appears as soon as it is measured.
        std::fflush(stdout);
    }
    return 0;
}
