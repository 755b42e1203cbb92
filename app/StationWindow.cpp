#include "app/StationWindow.h"

#include "app/frmPrinc.h"
#include "components/Application.h"
#include "components/uKxEdit.h"
#include "framework/FFormJanelaMinimizada.h"
#include "station/UfrmAtuEtiqCxCol.h"

#include <QMdiArea>

void CreateStationWindow(TfrmPrinc& frmPrinc) {
    // Shown as the main window's MDI child. What its start-up raises (a
    // database that went away) is shown, and the main window opens without
    // the station.
    TApplication::Guard([&frmPrinc] { (new TfrmAtuEtiqCxCol(&frmPrinc))->show(); });
}

void ShowStationWindow(TfrmPrinc& frmPrinc) {
    const QList<TfrmAtuEtiqCxCol*> estacoes = frmPrinc.findChildren<TfrmAtuEtiqCxCol*>();
    for (TfrmAtuEtiqCxCol* frm : estacoes) {
        QMdiSubWindow* janela = frm->SubWindow();
        if (!janela)
            continue; // one whose settings failed, on its way out
        const QList<TfrmFormJanelaMinimizada*> barras = frmPrinc.findChildren<TfrmFormJanelaMinimizada*>();
        for (TfrmFormJanelaMinimizada* barra : barras)
            if (barra->Tela() == frm)
                barra->Restaurar();
        frmPrinc.mdiArea->setActiveSubWindow(janela);
        frm->edCodBar->setFocus();
        return;
    }
    CreateStationWindow(frmPrinc);
}
