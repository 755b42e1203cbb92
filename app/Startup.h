#pragma once

#include <memory>

class QObject;
class TSingleInstance;
class TfrmPrinc;

// The station program's start-up, the one place where it is put together.
// Dialogs and forms that a lower folder opens by class name (DialogRegistry)
// get their factories registered here, by explicit calls before the system
// starts: the linker drops static initialisers from static libraries.
namespace Startup {

// The system under the main window: settings, connections and data modules
// (TSistema::Iniciar), then the window as the system's main form. The main
// window's creation calls it first.
void StartSystem(QObject& mainForm);

// The program's windows once its single-instance guard is held: the main
// window (whose creation starts the system), brought to the front when a
// second copy asks, with the station window as its MDI child, shown
// maximized. The caller runs the event loop while it lives.
std::unique_ptr<TfrmPrinc> OpenWindows(TSingleInstance& instance);

} // namespace Startup
