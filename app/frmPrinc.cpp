/*
 * Builds the main window: the MDI area, the Ferramentas menu with the station entry and the
 * registered tools, and a query on CONFIG. The constructor ends with FormCreate under
 * TApplication::Guard, which starts the system, binds the query to the main connection and opens
 * it. When the open fails, the error is shown and the window still opens.
 */
#include "app/frmPrinc.h"

#include "app/Startup.h"
#include "app/StationWindow.h"
#include "components/Application.h"
#include "core/Sistema.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"
#include "framework/DmIcones.h"
#include "framework/ToolsMenu.h"
#include "framework/UFMdiChild.h"

#include <QMdiArea>
#include <QMenuBar>

namespace {

const QString kConfig = QStringLiteral("SELECT NOME_EMPRESA FROM CONFIG");

} // namespace

// Members are initialized in declaration order, which this list relies on: mmAtuEtiqCxCol is added
// to mmFerramentas, so mmFerramentas must be declared first.
TfrmPrinc::TfrmPrinc(QWidget* parent)
    : QMainWindow(parent)
    , mdiArea(new QMdiArea(this))
    , mmFerramentas(menuBar()->addMenu(QStringLiteral("&Ferramentas")))
    , mmAtuEtiqCxCol(
          mmFerramentas->addAction(QStringLiteral("Atualização de Código de Barras Caixas Coletivas")))
    , sqlConfig(NewQuery(*this, "sqlConfig", kConfig)) {
    setObjectName(QStringLiteral("frmPrinc"));
    setWindowTitle(QString::fromUtf8(Titulo));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(234, 255, 234));
    setCentralWidget(mdiArea);
    // Set before any child window is created.
    TfMdiChild::SetMdiArea(mdiArea);
    mmFerramentas->setObjectName(QStringLiteral("mmFerramentas"));
    mmAtuEtiqCxCol->setObjectName(QStringLiteral("mmAtuEtiqCxCol"));
    connect(mmAtuEtiqCxCol, &QAction::triggered, this, [this] { ShowStationWindow(*this); });
    // Registered tools follow the station entry in the menu.
    addRegisteredTools();
    // What creation raises is shown, and the window still opens.
    TApplication::Guard([this] { FormCreate(); });
}

void TfrmPrinc::addRegisteredTools() {
    for (const ToolsMenu::TEntry& entry : ToolsMenu::Entries()) {
        QAction* action = mmFerramentas->addAction(entry.caption);
        action->setObjectName(entry.objectName);
        // The opener is copied into the lambda, so the action does not depend on the entry list
        // afterwards.
        const ToolsMenu::Opener open = entry.open;
        connect(action, &QAction::triggered, this,
                [this, open] { TApplication::Guard([&] { open(this); }); });
    }
}

void TfrmPrinc::FormCreate() {
    Startup::StartSystem(*this);
    TSistema& sistema = GetSistema();
    dmIcones = new TdmIcones(this);
    sqlConfig->SetSQLConnection(&sistema.MainConnection());
    try {
        sqlConfig->Open();
    } catch (const EDatabaseError& e) {
        sistema.ShowError(QStringLiteral("Ocorreu um erro ao conectar com o Banco de Dados.\r\r") +
                          e.message());
        throw;
    }
}

void TfrmPrinc::TrazerParaFrente() {
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    qInfo("sorvane: main window brought to the front at a second copy's request");
}
