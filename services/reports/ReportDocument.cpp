/*
 * Runs a layout over a table once and turns the resulting page document into printouts, PDF, HTML,
 * CSV, plain text and page images. The constructor checks the script, wires the data source and
 * the script objects into KReport's pre-renderer and generates the document, throwing EReportError
 * on any failure. Printer, PDF and image output draw a deep copy made by copia, while HTML reads
 * the document directly. CSV and text output take the texts from Textos and group them through
 * linesOf, and every text file is written by writeText.
 */
#include "services/reports/ReportDocument.h"

#include "core/URotinas.h"

#include <KReportPreRenderer>
#include <KReportRenderObjects>
#include <KReportRendererBase>
#include <KReportScriptSource>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextStream>

namespace {

// The layout's script, whatever name its <report:script> gives it.
class TFonteScript : public KReportScriptSource {
public:
    explicit TFonteScript(QString code) : m_code(std::move(code)) {}
    QStringList scriptList() const override { return {QStringLiteral("script")}; }
    QString scriptCode(const QString&) const override { return m_code; }

private:
    QString m_code;
};

// The folder is created first. QSaveFile writes to a temporary file and replaces the target only
// on commit, so a failed write leaves an earlier file untouched; each failing step throws with the
// file's error text.
void writeText(const QString& arquivo, const QString& text) {
    const QFileInfo info(arquivo);
    QDir().mkpath(info.absolutePath());
    QSaveFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw EReportError(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, file.errorString()));
}

// The texts of a page by line (same top), each line left to right.
QMap<int, QMap<int, QString>> linesOf(const QVector<TTextoRelatorio>& textos, int pagina) {
    // QMap keeps its keys sorted, so lines come out top to bottom and cells left to right. Only
    // equal tops share a line (y 100 and y 101 are two lines), and a second text at the same x and
    // y on one page replaces the first.
    QMap<int, QMap<int, QString>> lines;
    for (const TTextoRelatorio& t : textos)
        if (t.pagina == pagina)
            lines[t.y][t.x] = t.texto;
    return lines;
}

} // namespace

TRelatorioGerado::TRelatorioGerado(const TLeiauteRelatorio& leiaute,
                                   std::shared_ptr<const TReportTable> tabela,
                                   const TVariaveisRelatorio& variaveis, const QString& nome)
    : m_objetos(new QObject) {
    // The check comes first, so a script error is thrown here instead of reaching KReport.
    VerificarScript(leiaute, nome);
    m_pre.reset(new KReportPreRenderer(leiaute.Conteudo()));
    if (!m_pre->isValid())
        throw EReportError(
            QStringLiteral(
                "O leiaute do relatório %1 não está no formato deste programa e não pode ser aberto.")
                .arg(nome));
    // Read before the table is moved into the source.
    m_linhas = tabela->linhas.size();
    auto* source = new TTableSource(std::move(tabela)); // owned and deleted by the pre-renderer
    // Parented to m_objetos, so it lives as long as this object.
    auto* registro = new TRegistroAtual(m_objetos.get());
    registro->SetSource(source);
    TFonteScript script(leiaute.Script());
    m_pre->setName(kNomeObjetoRelatorio);
    m_pre->setDataSource(source);
    m_pre->setScriptSource(&script);
    // Script objects need a parent: the engine deletes parentless ones.
    m_pre->registerScriptObject(new TReportFunctions(m_objetos.get()), QStringLiteral("Oru"));
    m_pre->registerScriptObject(new TReportVariables(variaveis, m_objetos.get()), QStringLiteral("Var"));
    m_pre->registerScriptObject(registro, QStringLiteral("Rec"));
    // Runs the layout and its script against the source, which is why the source and the script
    // objects are registered above.
    const bool ok = m_pre->generateDocument();
    registro->SetSource(nullptr); // the source is gone with the run
    // A throw here still frees m_pre and m_objetos, since they are members that were already
    // built.
    if (!ok || !m_pre->document())
        throw EReportError(QStringLiteral("Não foi possível gerar o relatório %1.").arg(nome));
}

TRelatorioGerado::~TRelatorioGerado() = default;

ORODocument* TRelatorioGerado::Documento() const {
    return m_pre->document();
}

int TRelatorioGerado::Paginas() const {
    return Documento()->pageCount();
}

QVector<TTextoRelatorio> TRelatorioGerado::Textos() const {
    QVector<TTextoRelatorio> out;
    const ORODocument* doc = Documento();
    for (int p = 0; p < doc->pageCount(); ++p) {
        const OROPage* page = doc->page(p);
        // Only text boxes are taken, since lines, rectangles and images carry no text. Positions
        // are rounded to whole pixels.
        for (int i = 0; i < page->primitiveCount(); ++i)
            if (const auto* text = dynamic_cast<const OROTextBox*>(page->primitive(i)))
                out << TTextoRelatorio{p, qRound(text->position().x()), qRound(text->position().y()),
                                       text->text()};
    }
    return out;
}

std::unique_ptr<ORODocument> TRelatorioGerado::copia() const {
    const ORODocument* doc = Documento();
    // Each primitive is cloned into pages the copy owns, so drawing the copy never touches m_pre's
    // document.
    auto copy = std::make_unique<ORODocument>(doc->title());
    copy->setPageLayout(doc->pageLayout());
    for (int p = 0; p < doc->pageCount(); ++p) {
        auto* page = new OROPage(copy.get());
        copy->addPage(page);
        const OROPage* original = doc->page(p);
        for (int i = 0; i < original->primitiveCount(); ++i)
            page->insertPrimitive(original->primitive(i)->clone());
    }
    return copy;
}

void TRelatorioGerado::renderPrinter(QPrinter& printer) const {
    std::unique_ptr<ORODocument> doc = copia();
    // The printer takes the document's page size and orientation before anything is drawn.
    printer.setPageLayout(doc->pageLayout());
    QPainter painter; // the renderer begins and ends it
    KReportRendererContext context;
    context.setPrinter(&printer);
    context.setPainter(&painter);
    std::unique_ptr<KReportRendererBase> renderer(
        KReportRendererFactory().createInstance(QStringLiteral("print")));
    // A missing "print" renderer and a failed render both throw.
    if (!renderer || !renderer->render(context, doc.get(), -1))
        throw EReportError(QStringLiteral("Não foi possível imprimir o relatório."));
}

void TRelatorioGerado::ExportarPdf(const QString& arquivo, bool embutirFontes) const {
    // The folder is made here because QPrinter writes the file itself rather than through
    // writeText.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(arquivo);
    printer.setFontEmbeddingEnabled(embutirFontes);
    renderPrinter(printer);
    // Success is judged by the file existing after rendering.
    if (!QFileInfo(arquivo).isFile())
        throw EReportError(QStringLiteral("Não foi possível gravar %1.").arg(arquivo));
}

void TRelatorioGerado::Imprimir(QPrinter& printer) const {
    renderPrinter(printer);
}

void TRelatorioGerado::ExportarHtml(const QString& arquivo) const {
    // KReport places at 100 pixels an inch; CSS at 96.
    constexpr double kCss = 96.0 / 100.0;
    const ORODocument* doc = Documento();
    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << doc->title().toHtmlEscaped() << "</title>\n</head>\n<body style=\"background:#ccc\">\n";
    // The page size is taken at 100 pixels an inch, to match the primitives' positions.
    const QSizeF pageSize = doc->pageLayout().fullRectPixels(100).size();
    for (int p = 0; p < doc->pageCount(); ++p) {
        out << "<div class=\"pagina\" style=\"position:relative;background:#fff;margin:8px auto;width:"
            << qRound(pageSize.width() * kCss) << "px;height:" << qRound(pageSize.height() * kCss)
            << "px\">\n";
        const OROPage* page = doc->page(p);
        for (int i = 0; i < page->primitiveCount(); ++i) {
            const auto* text = dynamic_cast<const OROTextBox*>(page->primitive(i));
            // Only text reaches the HTML; other primitives are left out.
            if (!text)
                continue;
            const KReportTextStyleData style = text->textStyle();
            const Qt::Alignment h = Qt::Alignment(text->flags()) & Qt::AlignHorizontal_Mask;
            // Right wins over centre. Any other alignment, justified included, is written as left.
            const char* align = h & Qt::AlignRight ? "right" : (h & Qt::AlignHCenter ? "center" : "left");
            out << "<div style=\"position:absolute;left:" << qRound(text->position().x() * kCss)
                << "px;top:" << qRound(text->position().y() * kCss)
                << "px;width:" << qRound(text->size().width() * kCss)
                << "px;height:" << qRound(text->size().height() * kCss) << "px;font-family:'"
                << style.font.family().toHtmlEscaped() << "';font-size:" << style.font.pointSizeF()
                << "pt;font-weight:" << (style.font.bold() ? "bold" : "normal")
                << ";color:" << style.foregroundColor.name() << ";text-align:" << align
                << ";white-space:pre\">" << text->text().toHtmlEscaped() << "</div>\n";
        }
        out << "</div>\n";
    }
    out << "</body>\n</html>\n";
    out.flush();
    writeText(arquivo, html);
}

void TRelatorioGerado::ExportarCsv(const QString& arquivo) const {
    const QVector<TTextoRelatorio> textos = Textos();
    QString csv;
    // Pages run in order with no separator between them, and an empty page adds nothing.
    for (int p = 0; p < Paginas(); ++p) {
        const auto lines = linesOf(textos, p);
        for (const auto& line : lines) {
            QStringList cells;
            for (const QString& cell : line)
                cells << CampoCsv(cell);
            // The x positions only set the order of the cells, so columns line up only when every
            // line has the same cells. Each line ends in CR LF.
            csv += cells.join(QLatin1Char(';')) + QLatin1String("\r\n");
        }
    }
    writeText(arquivo, csv);
}

void TRelatorioGerado::ExportarTexto(const QString& arquivo) const {
    // A character is about 8 of KReport's pixels wide at the usual sizes.
    constexpr int kColuna = 8;
    const QVector<TTextoRelatorio> textos = Textos();
    QString text;
    for (int p = 0; p < Paginas(); ++p) {
        // The form feed goes between pages, never before the first one.
        if (p > 0)
            text += QLatin1Char('\f');
        const auto lines = linesOf(textos, p);
        for (const auto& line : lines) {
            QString row;
            for (auto it = line.begin(); it != line.end(); ++it) {
                // With texts "Nome" at x 0 and "Total" at x 80, "Nome" starts the row; 80/8 gives
                // column 10, so the row is padded to 10 characters and becomes "Nome      Total".
                // A text whose column is already taken is set after a single space.
                const int column = it.key() / kColuna;
                if (row.size() < column)
                    row = row.leftJustified(column);
                else if (!row.isEmpty())
                    row += QLatin1Char(' ');
                // Line breaks inside a text become spaces, so one text stays on one output line.
                row += QString(it.value()).replace(QLatin1Char('\n'), QLatin1Char(' '));
            }
            text += row + QLatin1Char('\n');
        }
    }
    writeText(arquivo, text);
}

QImage TRelatorioGerado::Pagina(int pagina) const {
    std::unique_ptr<ORODocument> doc = copia();
    // The image is sized at 100 pixels an inch, the resolution the document is laid out at.
    const QSize size = doc->pageLayout().fullRectPixels(100).size();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    KReportRendererContext context;
    context.setPainter(&painter);
    std::unique_ptr<KReportRendererBase> renderer(
        KReportRendererFactory().createInstance(QStringLiteral("screen")));
    // The message counts pages from 1, while pagina counts from 0.
    if (!renderer || !renderer->render(context, doc.get(), pagina))
        throw EReportError(QStringLiteral("Não foi possível desenhar a página %1.").arg(pagina + 1));
    return image;
}
