#include "core/DmIbAcesso.h"

#include "core/AppFolder.h"
#include "core/ConnectionSetup.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "core/URotinas.h"
#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "db/SQLQuery.h"

namespace {

TSQLQuery* makeQuery(QObject* owner, TSQLConnection* connection, const char* name, const QString& sql) {
    auto* q = new TSQLQuery(owner, connection);
    q->setObjectName(QLatin1String(name));
    q->SetSQL(sql);
    return q;
}

} // namespace

TdmIbAcesso::TdmIbAcesso(QObject* owner)
    : QObject(owner)
    , connLogin(new TSQLConnection(this))
    , connUser(new TSQLConnection(this))
    , sqlUsu(makeQuery(this, connLogin, "sqlUsu",
                       QStringLiteral("Select * from Usuarios where NOME_US =:NOME order by NOME_US")))
    , sqlFilialUsu(makeQuery(this, connLogin, "sqlFilialUsu",
                             QStringLiteral("Select * from filial_usuarios\norder by usuario_fu")))
    , sqlCodGrupoUsuario(
          makeQuery(this, connLogin, "sqlCodGrupoUsuario",
                    QStringLiteral("Select CODIGO_GR \nfrom Grupos\nwhere DESC_GR = :DESC_GRUPO"))) {
    setObjectName(QStringLiteral("dmIbAcesso"));
    connLogin->setObjectName(QStringLiteral("connLogin"));
    connUser->setObjectName(QStringLiteral("connUser"));
    try {
        setUpConnections();
    } catch (const Exception& e) {
        Dialogs::Error(e.message());
    }
}

void TdmIbAcesso::setUpConnections() {
    const TIniFile ini(TSistema::IniFileName());
    const QString acesso = AppFolder::ExpandMonoPath(
        ini.ReadString(QStringLiteral("Paths"), QStringLiteral("ACESSO"), QStringLiteral("ERRO")));
    const QString user =
        ini.ReadString(QStringLiteral("Paths"), QStringLiteral("USER"), QStringLiteral("ERRO"));
    const QString banco =
        ini.ReadString(QStringLiteral("Banco"), QStringLiteral("Banco"), QStringLiteral("ERRO"));
    const TSistema& sistema = GetSistema();
    const QString& password = sistema.DatabasePassword();

    switch (DatabaseKindOf(banco)) {
    case TDatabaseKind::InterBase:
        ConfigureDriverConnection(*connLogin, DriverSetups::InterBaseAcesso, kAccessDialect, acesso,
                                  password);
        ConfigureDriverConnection(*connUser, DriverSetups::InterBaseUser, kAccessDialect, user, password);
        connLogin->Open();
        break;
    case TDatabaseKind::FireBird:
        ConfigureDriverConnection(*connLogin, DriverSetups::FireBirdMain, kMainDialect, acesso, password);
        ConfigureDriverConnection(*connUser, DriverSetups::FireBirdMain, kMainDialect, user, password);
        break;
    case TDatabaseKind::Devart:
        sistema.ConfigureDevartConnection(*connLogin, acesso, password);
        sistema.ConfigureDevartConnection(*connUser, user, password);
        break;
    case TDatabaseKind::Unknown:
        break;
    }
}

void TdmIbAcesso::UsuarioPorNome(const QString& nome) {
    sqlUsu->Close();
    sqlUsu->SetSQL(QStringLiteral("SELECT * FROM USUARIOS WHERE NOME_US = ") + QuotedStr(nome));
    sqlUsu->Open();
}
