#include "app/StationWindow.h"

#include "app/frmPrinc.h"
#include "components/Application.h"
#include "station/UfrmAtuEtiqCxCol.h"

void CreateStationWindow(TfrmPrinc& frmPrinc) {
    // Shown as the main window's MDI child. What its start-up raises (a
    // database that went away) is shown, and the main window opens without
    // the station.
    TApplication::Guard([&frmPrinc] { (new TfrmAtuEtiqCxCol(&frmPrinc))->show(); });
}
