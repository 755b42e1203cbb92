#pragma once

#include "core/ConnectionManager.h"
#include "core/SistemaSettings.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class TClientDataSet;
class TdmIbAcesso;
class TSQLConnection;
class TSQLQuery;

// The one object per process that every screen asks for what the whole ERP
// shares: the settings of Parametros.ini, the database password, the six
// database connections, the shared data modules, the main form and the
// current screen, the user, and small common services.
//
// GetSistema() creates it on the first call: it reads Parametros.ini, takes
// the database from the access server when [ORUSERVER] HOST is set, and
// fails with ESistemaError when [Banco] Banco is missing. A failed creation
// leaves no context; the next call tries again. Every program then starts it
// with Iniciar.
//
// The context owns its connections and modules (QObject children); it is
// freed when the application object goes.
class TSistema : public QObject {
    Q_OBJECT
public:
    // The six connections, in the order they are created.
    enum Connection { Main, Cons, Cep, Fabrica, Catalogo, Xml, ConnectionCount };

    static TSistema& Get();
    // Drops the context (tests): the next Get creates it again.
    static void Reset();
    // <application folder>/Parametros.ini
    static QString IniFileName();

    // The access-server client to use; without one, access-server mode
    // fails with the "Falha ao conectar." box.
    using ConnectionManagerFactory = std::function<std::unique_ptr<IConnectionManager>()>;
    static void SetConnectionManagerFactory(ConnectionManagerFactory factory);
    // How the process ends when the access-server steps fail or the user
    // cancels the database choice (default std::exit). A handler that
    // returns leaves the creation failed, with no context.
    static void SetExitHandler(std::function<void(int)> handler);
    // The database choice the access-server client shows when the first
    // company has several main databases; without one (headless programs)
    // the preselected first entry is taken.
    static void SetDatabaseChooser(TDatabaseChooser chooser);

    ~TSistema() override;

    // Settings.
    const TSistemaSettings& Settings() const { return m_settings; }
    QString Banco() const;
    QString CodEmpresa() const;
    QString TituloRel() const;
    QString DatabasePath(Connection which) const;
    bool IsFirebird3() const;
    // What in the settings leaves the connections unconfigured (a [Banco]
    // Banco of no known kind), for a start that failed; empty otherwise.
    QString SettingsProblem() const;
    // Never logged or shown.
    const QString& DatabasePassword() const { return m_password; }
    IConnectionManager* ConnectionManager() const { return m_manager.get(); }

    // Start-up: CreateConnections, ConfigureConnections and CreateDataModules,
    // in this order. The three steps stay callable on their own for tests
    // that look between them.
    void Iniciar();
    void CreateConnections();
    void ConfigureConnections();
    void CreateDataModules();

    TSQLConnection& MainConnection() const; // ESistemaError before CreateConnections
    TSQLConnection* SQLConnection(Connection which) const;
    void ConfigureDevartConnection(TSQLConnection& connection, const QString& path,
                                   const QString& password) const;
    // The shared data modules in creation order; the access module.
    QList<QObject*> DataModules() const;
    TdmIbAcesso* DmIbAcesso() const { return m_dmIbAcesso; }

    QObject* MainForm() const { return m_mainForm; }
    void SetMainForm(QObject* form) { m_mainForm = form; }
    QObject* CurrentScreen() const { return m_currentScreen; }
    void SetCurrentScreen(QObject* screen) { m_currentScreen = screen; }
    // The current user and the user's group codes ("01-07"); both empty in
    // the station, which logs nobody in.
    const QString& Usuario() const { return m_usuario; }
    void SetUsuario(const QString& usuario) { m_usuario = usuario; }
    const QString& GruposUsuario() const { return m_gruposUsuario; }
    void SetGruposUsuario(const QString& grupos) { m_gruposUsuario = grupos; }

    // Message boxes: "Alerta" with the exclamation icon, "Erro".
    void ShowAlert(const QString& text) const;
    void ShowError(const QString& text) const;

    // The PARAM store, on the main connection.
    QString ReadParam(const QString& group, const QString& key) const;
    int ReadParamInt(const QString& group, const QString& key) const;
    void WriteParam(const QString& group, const QString& key, const QString& value) const;
    // The account-code format: PARAM CONTA_CONTABIL/FORMATO, seeded from
    // [CODIGO DE CLASSIFICACAO] Formato when the row is missing; read once
    // per process unless it is empty.
    QString AccountFormat();
    QString FormatAccountCode(const QString& code);

    // The server's clock, read through the CONFIG row.
    QDateTime ServerDateTime() const;
    QDate ServerDate() const;
    // The generator's next value; the name must be a plain identifier.
    qint64 NextGeneratorValue(const QString& generator) const;
    QString EngineVersion() const;
    // CONFIG.SIGLAREP, read once per process (also when empty).
    QString RepresentativeAcronym();
    bool SupplierSynchronised(int supplier);
    // PARAM PRODUTO/QTDE_NUMEROS_GRADE, 15 when 0 or not a number.
    int GridSizeCount() const;
    int TransactionId() const { return 1; }

    // Client datasets (implemented with the client dataset).
    void LoadClientDataSet(TClientDataSet& dataSet, const QString& sql) const;
    int ActiveRecordCount(const TClientDataSet* dataSet) const;
    void SetKeyFields(TClientDataSet& dataSet, const QString& keyFields) const;

    // Replaces a typed character other than 0-9 and backspace by '\0'.
    void DigitKeyFilter(QChar& key) const;
    // Gives the main connection to every data component of a form or module.
    void ConnectForm(QObject& form) const;
    void ConnectDataModule(QObject& module) const;
    // The branches the current user may work in, in the access list's order.
    QStringList UserBranches() const;
    // Whether the group with this description is among the user's groups.
    bool UserInGroup(const QString& groupDescription) const;
    // The statement dump and join pruning, under the given name or the
    // query's own.
    void DumpQuerySql(TSQLQuery& query, const QString& name = {}) const;
    // Reads Parametros.ini again; "ERRO" when missing.
    QString ReadIniValue(const QString& section, const QString& key) const;
    double RoundIfFractional(int decimals, double value) const;
    double RoundDecimal(int decimals, double value) const;
    QString AmountInWords(const QString& mode, double value) const;

private:
    enum class ServerChoice { Taken, Cancelled };

    TSistema();
    void create();
    void takeDatabaseFromAccessServer(const QString& host);
    ServerChoice chooseOnAccessServer(const QString& host);
    [[noreturn]] void exitProcess(const QString& reason);
    TdmIbAcesso& dmIbAcesso() const;

    TSistemaSettings m_settings;
    QString m_password;
    std::unique_ptr<IConnectionManager> m_manager;
    std::array<TSQLConnection*, ConnectionCount> m_connections{};
    QList<QObject*> m_dataModules;
    TdmIbAcesso* m_dmIbAcesso = nullptr;
    QPointer<QObject> m_mainForm;
    QPointer<QObject> m_currentScreen;
    QString m_usuario;
    QString m_gruposUsuario;
    std::optional<QString> m_representativeAcronym;
    QString m_accountFormat;
};

TSistema& GetSistema();
