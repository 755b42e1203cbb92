// The station program: one copy per user, the main window with the station
// window, until the main window closes. The exit code is 0 on every path.
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/frmPrinc.h"
#include "components/Application.h"
#include "components/QtDialogs.h"
#include "core/Dialogs.h"

#include <QGuiApplication>

namespace {

const QString kMutexName = QStringLiteral("Só Chama uma vez");

// Without a window system (offscreen, minimal) nobody can answer a box:
// boxes go to the log and are answered as Enter would.
bool hasWindowSystem() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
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
        QApplication::exec();
    } catch (...) {
        // An error that reaches here ends the program quietly.
    }
    return 0;
}
