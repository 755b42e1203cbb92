/*
 * Holds the process-wide system object: settings from Parametros.ini, the database password, six
 * SQL connections and the ERP data modules. Get builds it lazily through create. create reads the
 * settings and then takes the database either from an access server, when [ORUSERVER] HOST is set,
 * or from the local paths and the secrets file. Iniciar must then run CreateConnections,
 * ConfigureConnections and CreateDataModules in that order. The hooks for the connection manager,
 * the exit handling and the database choice are module globals that take effect in create only if
 * set before the first Get.
 */
#include "core/Sistema.h"

#include "core/AppFolder.h"
#include "core/ConnectionSetup.h"
#include "core/Dialogs.h"
#include "core/DmIbAcesso.h"
#include "core/ErpDataModules.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Secrets.h"
#include "db/SQLConnection.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>

namespace {

// Reset empties this, and the next Get builds a fresh system.
std::unique_ptr<TSistema> g_sistema;
// Left empty, there is no access-server client, and chooseOnAccessServer throws.
TSistema::ConnectionManagerFactory g_managerFactory;

void endProcess(int code) {
    std::exit(code);
}

// SetExitHandler with an empty function restores this default.
std::function<void(int)> g_exitHandler = endProcess;

// Left empty, chooseOnAccessServer uses takeFirst.
TDatabaseChooser g_databaseChooser;

std::optional<int> takeFirst(const QStringList& descriptions) {
    // Picks the first entry, or no choice when the list is empty.
    return descriptions.isEmpty() ? std::nullopt : std::optional<int>(0);
}

const QString kPaths = QStringLiteral("Paths");

// Why [Banco] Banco was not found: the settings file as it was found.
QString settingsFileState(const QString& fileName) {
    // The checks go from the folder down to the file's content, so the first one that fails names
    // the cause. A readable, non-empty file is reported as missing the key.
    const QFileInfo info(fileName);
    if (!info.dir().exists())
        return QStringLiteral("A pasta da instalação %1 não existe.").arg(info.absolutePath());
    if (info.isDir())
        return QStringLiteral("%1 é uma pasta.").arg(fileName);
    if (!info.exists())
        return QStringLiteral("%1 não existe.").arg(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 não pode ser lido: %2.").arg(fileName, file.errorString());
    if (file.size() == 0)
        return QStringLiteral("%1 está vazio.").arg(fileName);
    return QStringLiteral("%1 não tem a chave Banco na seção [Banco].").arg(fileName);
}

// The [Paths] key of each connection, in creation order.
const char* const kPathKeys[TSistema::ConnectionCount] = {"DB",         "DBCons",      "DBCEP",
                                                          "DB_FABRICA", "DB_CATALOGO", "DB_XML"};

} // namespace

TSistema& GetSistema() {
    return TSistema::Get();
}

TSistema& TSistema::Get() {
    if (!g_sistema) {
        // g_sistema is set only after create returns. If create throws, g_sistema stays empty and
        // the next Get tries again.
        std::unique_ptr<TSistema> sistema(new TSistema);
        sistema->create();
        g_sistema = std::move(sistema);
        // Connections and modules go while the application object still
        // exists, not among the static destructors after it.
        if (QCoreApplication::instance())
            qAddPostRoutine(&TSistema::Reset);
    }
    return *g_sistema;
}

void TSistema::Reset() {
    g_sistema.reset();
}

QString TSistema::IniFileName() {
    return QDir(AppFolder::Path()).filePath(QStringLiteral("Parametros.ini"));
}

void TSistema::SetConnectionManagerFactory(ConnectionManagerFactory factory) {
    g_managerFactory = std::move(factory);
}

void TSistema::SetExitHandler(std::function<void(int)> handler) {
    g_exitHandler = handler ? std::move(handler) : endProcess;
}

void TSistema::SetDatabaseChooser(TDatabaseChooser chooser) {
    g_databaseChooser = std::move(chooser);
}

TSistema::TSistema() = default;
TSistema::~TSistema() = default;

void TSistema::create() {
    // The manager exists before the settings are read only when a factory was registered.
    if (g_managerFactory)
        m_manager = g_managerFactory();

    // Every key at once; the strict integers of [OBS] fail here, before the
    // access server is asked anything.
    m_settings.Read(TIniFile(IniFileName()));

    // A non-empty HOST means the password and the DB paths come from the server. The secrets file
    // and path expansion are then skipped.
    const QString host = m_settings.Text(QStringLiteral("ORUSERVER"), QStringLiteral("HOST"));
    if (!host.isEmpty()) {
        takeDatabaseFromAccessServer(host);
    } else {
        // [Banco] CHAVE selects the password. A selector outside "1" to "8" gives empty text.
        m_password =
            Secrets::DatabasePassword(m_settings.Text(QStringLiteral("Banco"), QStringLiteral("CHAVE")));
        // Only these four paths are expanded. Cons and Fabrica keep the text as written.
        for (Connection c : {Main, Catalogo, Cep, Xml}) {
            const QString key = QLatin1String(kPathKeys[c]);
            m_settings.SetText(kPaths, key, AppFolder::ExpandMonoPath(m_settings.Text(kPaths, key)));
        }
    }

    m_settings.ConvertIntervals();
    // ERRO is treated as the [Banco] Banco key being absent. The exception's detail describes the
    // settings file as it was found.
    if (Banco() == QLatin1String("ERRO"))
        throw ESistemaError(QStringLiteral("Banco de dados não configurado no arquivo INI"),
                            settingsFileState(IniFileName()));
}

void TSistema::takeDatabaseFromAccessServer(const QString& host) {
    // failure stays empty when the user cancelled. Any thrown type, even a non-standard one,
    // becomes a message.
    std::optional<QString> failure;
    try {
        if (chooseOnAccessServer(host) == ServerChoice::Taken)
            return;
    } catch (const Exception& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Erro desconhecido ao consultar o servidor de acesso %1.").arg(host);
    }
    // A cancel exits without a dialog. A failure is shown in a box first and then exits with the
    // same text.
    if (!failure)
        exitProcess(QStringLiteral("Seleção do banco de dados cancelada."));
    Dialogs::MessageBox(*failure, QStringLiteral("Falha ao conectar."), TMsgIcon::Error);
    exitProcess(*failure);
}

TSistema::ServerChoice TSistema::chooseOnAccessServer(const QString& host) {
    if (!m_manager)
        throw ESistemaError(
            QStringLiteral("Este programa não tem cliente para o servidor de acesso %1.").arg(host));
    m_manager->SetHost(host);
    m_manager->LoadDatabases();
    // No companies is fatal. The server's own error goes only to the warning log, not to the user.
    if (m_manager->CompanyCount() == 0) {
        // The user sees the start fail; why goes to the administrator.
        if (!m_manager->LastError().isEmpty())
            qWarning().noquote()
                << QStringLiteral("Servidor de acesso %1: %2").arg(host, m_manager->LastError());
        throw ESistemaError(
            QStringLiteral("O servidor de acesso %1 não informou nenhuma empresa.").arg(host));
    }

    std::optional<TDatabaseInfo> selected;
    // The chooser is offered only when there is more than one kind-G database. With a single one,
    // FindDatabase below takes it directly.
    if (m_manager->DatabasesOfKind(0, TDatabaseInfoKind::G, 0).size() > 1) {
        if (!m_manager->ChooseDatabase(TDatabaseInfoKind::G,
                                       g_databaseChooser ? g_databaseChooser : takeFirst))
            return ServerChoice::Cancelled;
        selected = m_manager->Selected();
    }
    if (!selected)
        selected = m_manager->FindDatabase(0, TDatabaseInfoKind::G, 0, false);
    if (!selected)
        throw ESistemaError(
            QStringLiteral("O servidor de acesso %1 não informou nenhum banco de dados da empresa.")
                .arg(host));

    m_settings.SetText(kPaths, QStringLiteral("DB"), selected->host);
    // DB_CATALOGO is overwritten only when the server reports a kind-C database. Otherwise it
    // keeps the value from the settings file.
    if (const auto catalogue = m_manager->FindDatabase(0, TDatabaseInfoKind::C, 0, false))
        m_settings.SetText(kPaths, QStringLiteral("DB_CATALOGO"), catalogue->host);
    m_password = selected->password;
    return ServerChoice::Taken;
}

void TSistema::exitProcess(const QString& reason) {
    // Exits with code 0 and then throws. With the default handler the process ends before the
    // throw. A handler that returns gets the ESistemaError, so create never completes after a
    // cancel or a failure.
    g_exitHandler(0);
    throw ESistemaError(reason);
}

QString TSistema::Banco() const {
    return m_settings.Text(QStringLiteral("Banco"), QStringLiteral("Banco"));
}

QString TSistema::CodEmpresa() const {
    return m_settings.Text(QStringLiteral("CodigoDaEmpresa"), QStringLiteral("CodEmpresa"));
}

QString TSistema::TituloRel() const {
    return m_settings.Text(QStringLiteral("CabecPad"), QStringLiteral("TituloRel"));
}

QString TSistema::DatabasePath(Connection which) const {
    return m_settings.Text(kPaths, QLatin1String(kPathKeys[which]));
}

bool TSistema::IsFirebird3() const {
    // Only the exact text "3" counts; "3.0" does not.
    return m_settings.Text(QStringLiteral("Banco"), QStringLiteral("VersaoFirebird")) == QLatin1String("3");
}

QString TSistema::SettingsProblem() const {
    // Empty text when Banco names a known kind; otherwise a message naming the value and the file.
    if (DatabaseKindOf(Banco()) != TDatabaseKind::Unknown)
        return QString();
    return QStringLiteral("[Banco] Banco=%1 em %2 não é um tipo de banco de dados conhecido "
                          "(InterBase, FireBird ou DevartFireBird).")
        .arg(Banco(), IniFileName());
}

void TSistema::Iniciar() {
    CreateConnections();
    ConfigureConnections();
    CreateDataModules();
}

void TSistema::CreateConnections() {
    for (Connection c : {Main, Cons, Cep, Fabrica, Catalogo, Xml}) {
        // Calling this again replaces each connection, deleting the previous one.
        delete m_connections[c];
        m_connections[c] = new TSQLConnection(this);
        m_connections[c]->setObjectName(QLatin1String(kPathKeys[c]));
    }
}

void TSistema::ConfigureConnections() {
    // Throws when CreateConnections has not run yet.
    MainConnection(); // the connections must exist
    const auto configure = [this](Connection c, const TDriverSetup& driver) {
        ConfigureDriverConnection(*m_connections[c], driver, kMainDialect, DatabasePath(c), m_password);
    };
    const QString outdated =
        QStringLiteral("A versão da biblioteca de acesso ao banco de dados está desatualizada.\r"
                       "Solicite ao suporte a atualização de seu sistema para versão DEVART.");
    // InterBase configures five connections and FireBird four, leaving Xml (and, for FireBird,
    // Fabrica) as created. Cep and Catalogo reuse the main driver setup. Unknown configures
    // nothing; SettingsProblem gives the reason.
    switch (DatabaseKindOf(Banco())) {
    case TDatabaseKind::InterBase:
        Dialogs::Warning(outdated);
        configure(Main, DriverSetups::InterBaseMain);
        configure(Fabrica, DriverSetups::InterBaseFabrica);
        configure(Cons, DriverSetups::InterBaseCons);
        configure(Cep, DriverSetups::InterBaseMain);
        configure(Catalogo, DriverSetups::InterBaseMain);
        break;
    case TDatabaseKind::FireBird:
        Dialogs::Warning(outdated);
        configure(Main, DriverSetups::FireBirdMain);
        configure(Cep, DriverSetups::FireBirdMain);
        configure(Catalogo, DriverSetups::FireBirdMain);
        configure(Cons, DriverSetups::FireBirdCons);
        break;
    case TDatabaseKind::Devart:
        for (Connection c : {Main, Cons, Cep, Fabrica, Catalogo, Xml})
            ConfigureDevartConnection(*m_connections[c], DatabasePath(c), m_password);
        break;
    case TDatabaseKind::Unknown:
        break;
    }
}

void TSistema::ConfigureDevartConnection(TSQLConnection& connection, const QString& path,
                                         const QString& password) const {
    ::ConfigureDevartConnection(connection, path, password, IsFirebird3());
}

void TSistema::CreateDataModules() {
    // The old modules are deleted and m_dmIbAcesso is cleared first, so a throw partway through
    // leaves no pointer to a deleted module.
    qDeleteAll(m_dataModules);
    m_dataModules.clear();
    m_dmIbAcesso = nullptr;
    const auto erpModule = [this](const char* name) {
        auto* module = new TErpDataModule(this, QLatin1String(name));
        m_dataModules << module;
        ConnectDataModule(*module);
    };
    erpModule("dmIBCadastros");
    erpModule("dmIBTipos");
    erpModule("dmIBProducao");
    erpModule("dmIBFinanceiro");
    // Created in sequence so that DataModules lists it between dmIBFinanceiro and dmIBTProd. It is
    // not passed to ConnectDataModule.
    m_dmIbAcesso = new TdmIbAcesso(this);
    m_dataModules << m_dmIbAcesso;
    erpModule("dmIBTProd");
    erpModule("dmIBFatur");
}

QList<QObject*> TSistema::DataModules() const {
    return m_dataModules;
}

TSQLConnection& TSistema::MainConnection() const {
    if (!m_connections[Main])
        throw ESistemaError(QStringLiteral("As conexões com o banco de dados ainda não foram criadas."));
    return *m_connections[Main];
}

TSQLConnection* TSistema::SQLConnection(Connection which) const {
    // Gives a null pointer before CreateConnections, whereas MainConnection throws.
    return m_connections.at(which);
}

TdmIbAcesso& TSistema::dmIbAcesso() const {
    if (!m_dmIbAcesso)
        throw ESistemaError(QStringLiteral("O módulo de acesso ainda não foi criado."));
    return *m_dmIbAcesso;
}
