#include "app/Startup.h"

#include "app/Assembly.h"
#include "app/SingleInstance.h"
#include "app/StationWindow.h"
#include "app/frmPrinc.h"
#include "components/Application.h"
#include "core/Sistema.h"
#include "framework/FLogAtuAplic.h"
#include "framework/frmSelecionarBanco.h"

#include <QApplication>

namespace {

const QString kApplicationTitle = QStringLiteral("Atualização de Código de Barras");

// The dialogs of the caption menu that this program carries.
void registerDialogs() {
    TfrmLogAtuAplic::Registrar();
}

} // namespace

namespace Startup {

void StartSystem(QObject& mainForm) {
    TSistema& sistema = GetSistema();
    sistema.Iniciar();
    sistema.SetMainForm(&mainForm);
}

std::unique_ptr<TfrmPrinc> OpenWindows(TSingleInstance& instance) {
    TApplication::SetTitle(kApplicationTitle);
    registerDialogs();
    Assembly::RegisterServices();
    TSistema::SetDatabaseChooser(&TfrmSelecionarBanco::Escolher);
    auto frmPrinc = std::make_unique<TfrmPrinc>();
    QObject::connect(&instance, &TSingleInstance::raiseRequested, frmPrinc.get(),
                     &TfrmPrinc::TrazerParaFrente);
    CreateStationWindow(*frmPrinc);
    frmPrinc->showMaximized();
    return frmPrinc;
}

} // namespace Startup
