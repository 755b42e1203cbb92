/*
 * Sets up the access data module: two connections owned by the module, three look-up queries tied
 * to connLogin, and the driver set-up of both connections chosen from the INI file's [Paths] and
 * [Banco] entries. The constructor runs that set-up once and shows any Exception it raises in the
 * error box, so the object is still built even when the set-up fails. UsuarioPorNome later swaps
 * sqlUsu's text for a look-up with the name written into it and opens it on the same connection.
 */
#include "core/DmIbAcesso.h"

#include "core/AppFolder.h"
#include "core/ConnectionSetup.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "core/URotinas.h"
#include "db/Exception.h"
#include "db/IConnectable.h"
#include "db/SQLConnection.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"

namespace {

const QString kUsu = QStringLiteral("Select * from Usuarios where NOME_US =:NOME order by NOME_US");
const QString kFilialUsu = QStringLiteral("Select * from filial_usuarios\norder by usuario_fu");
const QString kCodGrupoUsuario =
    QStringLiteral("Select CODIGO_GR \nfrom Grupos\nwhere DESC_GR = :DESC_GRUPO");
// The look-up by name is composed with the name quoted in.
const QString kUsuPorNome = QStringLiteral("SELECT * FROM USUARIOS WHERE NOME_US = ");

} // namespace

// Members are initialised in their header order, so both connections exist before the three
// queries are created.
TdmIbAcesso::TdmIbAcesso(QObject* owner)
    : QObject(owner)
    , connLogin(new TSQLConnection(this))
    , connUser(new TSQLConnection(this))
    , sqlUsu(NewQuery(*this, "sqlUsu", kUsu))
    , sqlFilialUsu(NewQuery(*this, "sqlFilialUsu", kFilialUsu))
    , sqlCodGrupoUsuario(NewQuery(*this, "sqlCodGrupoUsuario", kCodGrupoUsuario)) {
    setObjectName(QStringLiteral("dmIbAcesso"));
    connLogin->setObjectName(QStringLiteral("connLogin"));
    connUser->setObjectName(QStringLiteral("connUser"));
    // The look-ups read the access database, not the ERP's.
    AttachConnection(*this, connLogin);
    // The queries are attached to connLogin before the set-up runs, so they already use it if it
    // is opened here. Only Exception is caught; any other error still leaves the constructor.
    try {
        setUpConnections();
    } catch (const Exception& e) {
        Dialogs::Error(e.message());
    }
}

void TdmIbAcesso::setUpConnections() {
    // A missing key falls back to the text ERRO, which is then used as the path or the database
    // kind as it stands.
    const TIniFile ini(TSistema::IniFileName());
    const QString acesso = AppFolder::ExpandMonoPath(
        ini.ReadString(QStringLiteral("Paths"), QStringLiteral("ACESSO"), QStringLiteral("ERRO")));
    const QString user =
        ini.ReadString(QStringLiteral("Paths"), QStringLiteral("USER"), QStringLiteral("ERRO"));
    const QString banco =
        ini.ReadString(QStringLiteral("Banco"), QStringLiteral("Banco"), QStringLiteral("ERRO"));
    const TSistema& sistema = GetSistema();
    // Both connections log in with the same password from the system context.
    const QString& password = sistema.DatabasePassword();

    switch (DatabaseKindOf(banco)) {
    // Only this branch opens a connection here, so only here can an unreachable access database
    // raise during construction. The other branches leave both connections closed.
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
    // Both connections stay as they were constructed.
    case TDatabaseKind::Unknown:
        break;
    }
}

// After this call sqlUsu no longer holds kUsu with its NOME parameter. Any later use of sqlUsu
// runs this literal look-up until its SQL is set again.
void TdmIbAcesso::UsuarioPorNome(const QString& nome) {
    sqlUsu->SetSQL(kUsuPorNome + QuotedStr(nome));
    sqlUsu->Open();
}
