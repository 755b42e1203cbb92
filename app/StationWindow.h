#pragma once

class TfrmPrinc;

// Creates the station window, the main window's one MDI child, right after
// the main window. The station window (a TfMdiChild) is not built yet;
// until it is, the main window opens empty.
void CreateStationWindow(TfrmPrinc& frmPrinc);
