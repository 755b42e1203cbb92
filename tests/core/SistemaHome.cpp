/*
 * Sets up and tears down a per-test installation. SistemaHome points SORVANE_HOME at a temporary
 * folder and restores the earlier value when it goes. SistemaOnDatabase builds a started system
 * context over temporary ERP and access databases.
 */
#include "SistemaHome.h"

#include "SchemaScripts.h"
#include "Sistema.h"

#include <QFile>

namespace {

// Runs both when a home is made and when it goes, so no context, connection manager factory or
// exit handler set by one test reaches the next.
void resetContext() {
    TSistema::Reset();
    TSistema::SetConnectionManagerFactory({});
    TSistema::SetExitHandler({});
}

} // namespace

SistemaHome::SistemaHome(const QString& parametros) : m_previousHome(qgetenv("SORVANE_HOME")) {
    resetContext();
    qputenv("SORVANE_HOME", m_dir.path().toUtf8());
    if (!parametros.isNull())
        write(QStringLiteral("Parametros.ini"), parametros);
}

SistemaHome::~SistemaHome() {
    resetContext();
    if (m_previousHome.isNull())
        qunsetenv("SORVANE_HOME");
    else
        qputenv("SORVANE_HOME", m_previousHome);
}

void SistemaHome::write(const QString& name, const QString& text) const {
    QFile file(m_dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
}

QString AccessScript() {
    return SchemaScripts::Read(QStringLiteral("access.sql"));
}

// erp and access are declared before home, so both databases exist and have paths when this
// settings text is formatted.
SistemaOnDatabase::SistemaOnDatabase(const QString& extraSettings)
    : access(AccessScript(), QStringLiteral("access"))
    , home(QStringLiteral("[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n"
                          "[Paths]\nDB=%1\nACESSO=%2\nUSER=%2\n")
               .arg(erp.path(), access.path()) +
           extraSettings) {
    // The order is required: connections are created, then configured, and only then are the data
    // modules built on them.
    TSistema& sistema = GetSistema();
    sistema.CreateConnections();
    sistema.ConfigureConnections();
    sistema.CreateDataModules();
}
