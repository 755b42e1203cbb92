#include "StationWindow.h"

#include "frmPrinc.h"

void CreateStationWindow(TfrmPrinc& frmPrinc) {
    // The station window goes here: created with the main window as owner
    // and shown, which places it in the main window's MDI area.
    Q_UNUSED(frmPrinc)
}
