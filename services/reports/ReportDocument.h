#pragma once

#include "services/reports/ReportData.h"
#include "services/reports/ReportFunctions.h"
#include "services/reports/ReportLayout.h"

#include <QImage>
#include <memory>

class KReportPreRenderer;
class ORODocument;
class QPainter;
class QPrinter;

// A text of the pre-rendered document, in page order: what reference files
// compare.
struct TTextoRelatorio {
    int pagina; // from 0
    int x, y;   // KReport's pixels
    QString texto;
};

// A layout run over a table once: the pre-rendered document every output is
// drawn from. KReport's printing rescales a document in place, so each
// output draws a copy and the pre-rendered one stays as it was.
class TRelatorioGerado {
public:
    // Checks the script, runs the layout over the table with the variables
    // and the script objects. EReportError when the layout or its script
    // cannot run.
    TRelatorioGerado(const TLeiauteRelatorio& leiaute, std::shared_ptr<const TReportTable> tabela,
                     const TVariaveisRelatorio& variaveis, const QString& nome);
    ~TRelatorioGerado();

    int Paginas() const;
    int Linhas() const { return m_linhas; }
    // The document itself, for a preview that only shows it.
    ORODocument* Documento() const;
    QVector<TTextoRelatorio> Textos() const;

    // PDF through QPrinter, fonts embedded when asked (EMBUTIR_FONTES_PDF).
    void ExportarPdf(const QString& arquivo, bool embutirFontes) const;
    // Each page a block of absolutely placed texts, as CSS pixels.
    void ExportarHtml(const QString& arquivo) const;
    // A line per row of texts (same height on the page), cells split by ";".
    void ExportarCsv(const QString& arquivo) const;
    // A line per row of texts, placed by their column; pages split by a form feed.
    void ExportarTexto(const QString& arquivo) const;
    // The page (from 0) drawn at KReport's resolution.
    QImage Pagina(int pagina) const;
    // Prints on a configured printer (the print dialog's choice).
    void Imprimir(QPrinter& printer) const;

private:
    std::unique_ptr<ORODocument> copia() const;
    void renderPrinter(QPrinter& printer) const;

    std::unique_ptr<KReportPreRenderer> m_pre;
    std::unique_ptr<QObject> m_objetos; // parent of the script objects
    int m_linhas = 0;
};
