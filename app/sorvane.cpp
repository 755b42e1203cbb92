// The station program: one copy per user, the main window with the station
// window, until the main window closes or SIGINT / SIGTERM asks it to stop.
// The exit code is 0 on every path but a stop signal, by which it ends once
// its windows and connections are closed.
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/frmPrinc.h"
#include "components/Application.h"
#include "components/QtDialogs.h"
#include "core/Dialogs.h"
#include "core/StopSignals.h"

#include <QGuiApplication>

namespace {

const QString kMutexName = QStringLiteral("Só Chama uma vez");

// Without a window system (offscreen, minimal) nobody can answer a box:
// boxes go to the log and are answered as Enter would.
bool hasWindowSystem() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The program up to its exit code; stopSignal is set when a signal ended it.
int run(int argc, char** argv, int& stopSignal) {
    TApplication app(argc, argv);
    // A stop signal waits for the scan in flight (the event loop runs one
    // scan at a time) and then closes everything as closing the window does.
    TStopSignals stop;
    QObject::connect(&stop, &TStopSignals::stopRequested, &app, &QCoreApplication::quit);
    TQtDialogs qtDialogs;
    if (hasWindowSystem())
        Dialogs::Install(&qtDialogs);

    TSingleInstance instance(kMutexName);
    if (!instance.Acquire()) {
        Dialogs::MessageBox(QStringLiteral("O programa \"%1\" já está sendo executado!")
                                .arg(QString::fromUtf8(TfrmPrinc::Titulo)),
                            QStringLiteral("PROGRAMA EM EXECUÇÃO"), TMsgIcon::Warning, mbOK);
        instance.AskRunningCopyToRaise();
        return 0;
    }

    try {
        const std::unique_ptr<TfrmPrinc> frmPrinc = Startup::OpenWindows(instance);
        if (!stop.Pending())
            QApplication::exec();
    } catch (...) {
        // An error that reaches here ends the program quietly.
    }
    stopSignal = stop.Received();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    TStopSignals::Block();
    int stopSignal = 0;
    const int status = run(argc, argv, stopSignal);
    TStopSignals::EndBy(stopSignal);
    return status;
}
