#include "app/StationWindow.h"

#include "app/frmPrinc.h"
#include "components/Application.h"
#include "components/uKxEdit.h"
#include "station/UfrmAtuEtiqCxCol.h"

#include <QLabel>
#include <QStatusBar>

void CreateStationWindow(TfrmPrinc& frmPrinc) {
    // Shown as the main window's MDI child. What its start-up raises (a
    // database that went away) is shown, and the main window opens without
    // the station.
    TApplication::Guard([&frmPrinc] {
        auto* estacao = new TfrmAtuEtiqCxCol(&frmPrinc);
        // The last scan's latency, discreetly, at the right of the status bar.
        auto* latencia = frmPrinc.findChild<QLabel*>(QStringLiteral("lbLatenciaLeitura"));
        if (!latencia) {
            latencia = new QLabel(&frmPrinc);
            latencia->setObjectName(QStringLiteral("lbLatenciaLeitura"));
            frmPrinc.statusBar()->addPermanentWidget(latencia);
        }
        QObject::connect(estacao, &TfrmAtuEtiqCxCol::LeituraRegistrada, latencia, [latencia](qint64 ms) {
            latencia->setText(QStringLiteral("Última leitura: %1 ms").arg(ms));
        });
        estacao->show();
    });
}

void ShowStationWindow(TfrmPrinc& frmPrinc) {
    // One whose settings failed is on its way out and has no sub-window.
    if (TfrmAtuEtiqCxCol* frm = TfMdiChild::TrazerAberta<TfrmAtuEtiqCxCol>(&frmPrinc)) {
        frm->edCodBar->setFocus();
        return;
    }
    CreateStationWindow(frmPrinc);
}
