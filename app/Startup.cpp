/*
 * Assembles the station program. OpenWindows registers dialogs and services, then creates the main
 * window, whose creation calls StartSystem. The order matters because the registrations must exist
 * before the system starts.
 */
#include "app/Startup.h"

#include "app/Assembly.h"
#include "app/SingleInstance.h"
#include "app/StationWindow.h"
#include "app/frmPrinc.h"
#include "components/Application.h"
#include "core/Sistema.h"
#include "framework/FLogAtuAplic.h"
#include "framework/FParametrosFormulario.h"
#include "framework/frmSelecionarBanco.h"
#include "sales/FReprocessaPrLiq.h"
#include "search/SearchRegistration.h"
#include "services/mail/FEnviarEmailPadrao.h"
#include "services/registry/uAtualizarCadClienteSintegra.h"
#include "services/reports/FPreviewRelatorio.h"
#include "services/taxcodes/FCadTabelaTIPI.h"
#include "services/tracker/Registro.h"
#include "station/UfrmLeituras.h"

#include <QApplication>

namespace {

const QString kApplicationTitle = QStringLiteral("Atualização de Código de Barras");

// What the feature folders register by name: the caption menu's dialogs,
// the search registry's screens and the Ferramentas menu's entries.
void registerDialogs() {
    TfrmLogAtuAplic::Registrar();
    Relatorios::Registrar();
    TfrmParametrosFormulario::Registrar();
    TfrmReprocessaPrLiq::Registrar();
    Search::Registrar();
    TfrmAtualizarCadClienteSintegra::Registrar();
    TfrmLeituras::Registrar();
    TfrmEnviarEmailPadrao::Registrar();
    Tickets::Registrar();
    TfrmCadTabelaTIPI::Registrar();
}

} // namespace

namespace Startup {

// Iniciar runs before the window becomes the main form.
void StartSystem(QObject& mainForm) {
    TSistema& sistema = GetSistema();
    sistema.Iniciar();
    sistema.SetMainForm(&mainForm);
}

std::unique_ptr<TfrmPrinc> OpenWindows(TSingleInstance& instance) {
    // Registrations, services and the database chooser are all set before TfrmPrinc is
    // constructed, because its constructor starts the system.
    TApplication::SetTitle(kApplicationTitle);
    registerDialogs();
    Assembly::RegisterServices();
    TSistema::SetDatabaseChooser(&TfrmSelecionarBanco::Escolher);
    auto frmPrinc = std::make_unique<TfrmPrinc>();
    // Connected before the window is shown, so a second copy's request is never missed.
    QObject::connect(&instance, &TSingleInstance::raiseRequested, frmPrinc.get(),
                     &TfrmPrinc::TrazerParaFrente);
    CreateStationWindow(*frmPrinc);
    frmPrinc->showMaximized();
    // The caller owns the window and must keep it alive while the event loop runs.
    return frmPrinc;
}

} // namespace Startup
