#pragma once

class TfrmPrinc;

// Creates the station window, the main window's one MDI child, right after
// the main window. A station that cannot start says why and the main window
// opens without it.
void CreateStationWindow(TfrmPrinc& frmPrinc);

// The main window's menu entry: the station comes to the front, back from
// its minimized bar, or is created again when it was closed.
void ShowStationWindow(TfrmPrinc& frmPrinc);
