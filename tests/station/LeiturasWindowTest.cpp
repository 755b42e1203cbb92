// The scan journal at the window: the main window's status bar shows the
// last scan's latency, and "Leituras" lists the day's readings with their
// filters, figures, highlights and CSV export.
#include "StationFixture.h"
#include "app/StationWindow.h"
#include "app/frmPrinc.h"
#include "components/uKxButton.h"
#include "components/uKxEdit.h"
#include "station/ScanJournal.h"
#include "station/UfrmAtuEtiqCxCol.h"
#include "station/UfrmLeituras.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Collects the text of one column from top to bottom; every row must have an item in that column,
// because the cell is read without a null check.
QStringList Column(const QTableWidget& grid, int column) {
    QStringList values;
    for (int row = 0; row < grid.rowCount(); ++row)
        values << grid.item(row, column)->text();
    return values;
}

} // namespace

// Two scans are typed at the station, then one pending record is appended straight to the journal,
// so the listing must show three rows: the accepted scan, the refused scan and the waiting record.
TEST(LeiturasWindow, ReadingsOfTheDayAreListedFilteredMeasuredAndExported) {
    Station station;
    TfrmPrinc frmPrinc;
    frmPrinc.resize(1000, 700);
    CreateStationWindow(frmPrinc);
    frmPrinc.show();
    frmPrinc.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frmPrinc));
    auto* frm = frmPrinc.findChild<TfrmAtuEtiqCxCol*>();
    ASSERT_NE(frm, nullptr);
    // Keys go to whichever widget has focus, so each barcode and its Return reach the field that
    // is active at that moment; the first code is expected to be accepted and the second refused.
    frm->edCodBar->setFocus();
    for (const char* barcode : {"1412010202", "ABCDEFGHIJ"}) {
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(barcode));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    auto* latencia = frmPrinc.findChild<QLabel*>(QStringLiteral("lbLatenciaLeitura"));
    ASSERT_NE(latencia, nullptr);
    EXPECT_TRUE(latencia->text().startsWith(QStringLiteral("Última leitura: ")))
        << latencia->text().toStdString();

    // A reading that waits for the database, whose text a spreadsheet would take for a formula.
    TJournalRecord pendente;
    pendente.time = Clock::Now();
    pendente.barcode = QStringLiteral("=1+2;\"x\"");
    pendente.outcome = TJournalRecord::Pending;
    pendente.verdict = QStringLiteral("Sem conexão com o banco de dados");
    pendente.id = QStringLiteral("p1");
    // The record is written through a separate TScanJournal on the default folder, so it only
    // shows up if the listing reads the journal from that folder.
    TScanJournal(TScanJournal::DefaultFolder()).Append(pendente);

    TfrmLeituras::Abrir(&frmPrinc);
    auto* leituras = frmPrinc.findChild<TfrmLeituras*>();
    ASSERT_NE(leituras, nullptr);
    QTableWidget& grid = *leituras->gdLeituras;
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(Column(grid, 2),
              (QStringList{QStringLiteral("1412010202"), QStringLiteral("ABCDEFGHIJ"), pendente.barcode}));
    EXPECT_EQ(Column(grid, 4), (QStringList{QStringLiteral("Aceita"), QStringLiteral("Recusada"),
                                            QStringLiteral("Pendente")}));
    // Column 8 holds the action for each row, and it is empty for an accepted reading.
    EXPECT_EQ(Column(grid, 8), (QStringList{QString(), QStringLiteral("Retirar da esteira"),
                                            QStringLiteral("Aguardando o banco")}));
    // The refused and the waiting stand out, each its own way; the accepted does not.
    const QColor aceita = grid.item(0, 0)->background().color();
    const QColor recusada = grid.item(1, 0)->background().color();
    const QColor aguardando = grid.item(2, 0)->background().color();
    EXPECT_EQ(grid.item(0, 0)->background().style(), Qt::NoBrush);
    EXPECT_NE(recusada, aceita);
    EXPECT_NE(aguardando, recusada);
    // Only the two scans count toward the latency figure; the pending record is left out.
    EXPECT_TRUE(leituras->lbLatencia->text().contains(QStringLiteral("(2 leituras)")))
        << leituras->lbLatencia->text().toStdString();

    leituras->cbResultado->setCurrentIndex(leituras->cbResultado->findText(QStringLiteral("Recusadas")));
    EXPECT_EQ(Column(grid, 2), QStringList{QStringLiteral("ABCDEFGHIJ")});
    leituras->cbResultado->setCurrentIndex(0);
    // "atualizada" matches only the accepted row, so the search also looks past the barcode
    // column.
    leituras->edPesquisa->setText(QStringLiteral("atualizada"));
    EXPECT_EQ(Column(grid, 2), QStringList{QStringLiteral("1412010202")});
    leituras->edPesquisa->clear();

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("leituras.csv"));
    // The save dialog is answered with this path, so the export goes to a file in the temporary
    // folder.
    station.dialogs.ExpectFile(TDialogKind::SaveFile, csv);
    leituras->btExportar->click();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Rows end in CRLF. Four lines are one header plus all three readings, since both filters were
    // cleared before the export.
    const QStringList linhas =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Hora;Esteira;Código;Caixa;Resultado")));
    // The formula-like code is written with a leading apostrophe and quoted, with its quotes
    // doubled, because it holds ';' and '"': =1+2;"x" becomes "'=1+2;""x""".
    EXPECT_TRUE(linhas[3].contains(QStringLiteral(";\"'=1+2;\"\"x\"\"\";"))) << linhas[3].toStdString();
    // Resets the MDI area that child forms use, before frmPrinc goes out of scope.
    TfMdiChild::SetMdiArea(nullptr);
}
