#include "app/frmPrinc.h"

#include "components/Application.h"
#include "core/Sistema.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "framework/DmIcones.h"
#include "framework/UFMdiChild.h"

#include <QMdiArea>

TfrmPrinc::TfrmPrinc(QWidget* parent)
    : QMainWindow(parent), mdiArea(new QMdiArea(this)), sqlConfig(new TSQLQuery(this)) {
    setObjectName(QStringLiteral("frmPrinc"));
    setWindowTitle(QString::fromUtf8(Titulo));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(234, 255, 234));
    setCentralWidget(mdiArea);
    TfMdiChild::SetMdiArea(mdiArea);
    sqlConfig->setObjectName(QStringLiteral("sqlConfig"));
    sqlConfig->SetSQL(QStringLiteral("SELECT NOME_EMPRESA FROM CONFIG"));
    // What creation raises is shown, and the window still opens.
    TApplication::Guard([this] { FormCreate(); });
}

void TfrmPrinc::FormCreate() {
    TSistema& sistema = GetSistema();
    sistema.CreateConnections();
    sistema.ConfigureConnections();
    sistema.CreateDataModules();
    sistema.SetMainForm(this);
    dmIcones = new TdmIcones(this);
    sqlConfig->Close();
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
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    qInfo("sorvane: main window brought to the front at a second copy's request");
}
