#include "app/Startup.h"

#include "app/SingleInstance.h"
#include "app/StationWindow.h"
#include "app/frmPrinc.h"
#include "components/Application.h"
#include "core/Sistema.h"

#include <QApplication>

namespace {

const QString kApplicationTitle = QStringLiteral("Atualização de Código de Barras");

} // namespace

namespace Startup {

void StartSystem(QObject& mainForm) {
    TSistema& sistema = GetSistema();
    sistema.Iniciar();
    sistema.SetMainForm(&mainForm);
}

std::unique_ptr<TfrmPrinc> OpenWindows(TSingleInstance& instance) {
    TApplication::SetTitle(kApplicationTitle);
    auto frmPrinc = std::make_unique<TfrmPrinc>();
    QObject::connect(&instance, &TSingleInstance::raiseRequested, frmPrinc.get(),
                     &TfrmPrinc::TrazerParaFrente);
    CreateStationWindow(*frmPrinc);
    frmPrinc->showMaximized();
    return frmPrinc;
}

} // namespace Startup
