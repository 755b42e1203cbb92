/*
 * Maps a database kind name to a TDatabaseKind and fills a TSQLConnection with driver names and a
 * full parameter list. The settings come either from a TDriverSetup row plus a dialect for
 * InterBase/FireBird, or from fixed Devart settings. Each configure call assigns the whole
 * parameter list, so earlier parameters are lost; the user is always sysdba (SYSDBA for Devart).
 */
#include "core/ConnectionSetup.h"

#include "db/SQLConnection.h"

TDatabaseKind DatabaseKindOf(const QString& banco) {
    if (banco == QLatin1String("InterBase"))
        return TDatabaseKind::InterBase;
    if (banco == QLatin1String("FireBird"))
        return TDatabaseKind::FireBird;
    // Only the first 14 characters are compared, upper-cased, so "devartfirebird3" is Devart;
    // "firebird" in lower case is Unknown because the two names above are matched exactly.
    if (banco.left(14).toUpper() == QLatin1String("DEVARTFIREBIRD"))
        return TDatabaseKind::Devart;
    return TDatabaseKind::Unknown;
}

namespace DriverSetups {
// InterBaseMain and InterBaseCons differ only in the letter case of the driver name, the vendor
// library and the DriverName line.
const TDriverSetup InterBaseMain = {"IBLocal",      "interbase", "getSQLDriverINTERBASE",
                                    "dbexpint.dll", "GDS32.dll", "DriverName=interbase"};
// The only row named IBRemoto; it also uses a different vendor library and otherwise matches
// InterBaseMain.
const TDriverSetup InterBaseFabrica = {"IBRemoto",     "interbase",          "getSQLDriverINTERBASE",
                                       "dbexpint.dll", "firebirdclient.dll", "DriverName=interbase"};
const TDriverSetup InterBaseCons = {"IBLocal",      "Interbase", "getSQLDriverINTERBASE",
                                    "dbexpint.dll", "gds32.dll", "DriverName=Interbase"};
// FireBirdMain and FireBirdCons differ only in the letter case of the DriverName line.
const TDriverSetup FireBirdMain = {"FBLocal",
                                   "firebird",
                                   "getSQLDriverINTERBASE",
                                   "dbexpuibfire15.dll",
                                   "fbclient.dll",
                                   "DriverName=interbase"};
const TDriverSetup FireBirdCons = {"FBLocal",
                                   "firebird",
                                   "getSQLDriverINTERBASE",
                                   "dbexpuibfire15.dll",
                                   "fbclient.dll",
                                   "DriverName=Interbase"};
// InterBaseAcesso and InterBaseUser are InterBaseCons with a different connection name.
const TDriverSetup InterBaseAcesso = {"ACESSO",       "Interbase", "getSQLDriverINTERBASE",
                                      "dbexpint.dll", "gds32.dll", "DriverName=Interbase"};
const TDriverSetup InterBaseUser = {"USER",         "Interbase", "getSQLDriverINTERBASE",
                                    "dbexpint.dll", "gds32.dll", "DriverName=Interbase"};
} // namespace DriverSetups

const TDialectSetup kMainDialect = {3, "CommitRetain= False"};
const TDialectSetup kAccessDialect = {1, "CommitRetain=False"};

void ConfigureDriverConnection(TSQLConnection& connection, const TDriverSetup& driver,
                               const TDialectSetup& dialect, const QString& path, const QString& password) {
    connection.SetConnectionName(QLatin1String(driver.connectionName));
    connection.SetDriverName(QLatin1String(driver.driverName));
    connection.SetGetDriverFunc(QLatin1String(driver.getDriverFunc));
    connection.SetLibraryName(QLatin1String(driver.libraryName));
    connection.SetVendorLib(QLatin1String(driver.vendorLib));
    // With the login prompt off, the credentials come only from the parameter list.
    connection.SetLoginPrompt(false);
    // The list is assigned whole, and the dialect number is formatted into it: kMainDialect gives
    // "SQLDialect=3", kAccessDialect "SQLDialect=1".
    connection.Params() = QStringList{
        QStringLiteral("BlobSize=-1"),
        QLatin1String(dialect.commitRetainLine),
        QStringLiteral("Database=") + path,
        QLatin1String(driver.driverNameLine),
        QStringLiteral("LocaleCode=0000"),
        QStringLiteral("Password=") + password,
        QStringLiteral("RoleName=RoleName"),
        QStringLiteral("SQLDialect=%1").arg(dialect.dialect),
        QStringLiteral("Interbase TransIsolation=ReadCommited"),
        QStringLiteral("User_Name=sysdba"),
        QStringLiteral("WaitOnLocks=True"),
    };
}

void ConfigureDevartConnection(TSQLConnection& connection, const QString& path, const QString& password,
                               bool firebird3) {
    // Only the driver names and files depend on firebird3; both branches get the same parameter
    // list below, including DriverName=DevartInterBase and dialect 3.
    if (firebird3) {
        connection.SetConnectionName(QStringLiteral("DevartFirebird"));
        connection.SetDriverName(QStringLiteral("DevartFirebird"));
        connection.SetGetDriverFunc(QStringLiteral("getSQLDriverFirebird"));
        connection.SetLibraryName(QStringLiteral("dbexpida_V5.dll"));
        connection.SetVendorLib(QStringLiteral("fbclient_V3.dll"));
    } else {
        connection.SetConnectionName(QStringLiteral("Devart InterBase"));
        connection.SetDriverName(QStringLiteral("DevartInterBase"));
        connection.SetGetDriverFunc(QStringLiteral("getSQLDriverInterBase"));
        connection.SetLibraryName(QStringLiteral("dbexpida.dll"));
        connection.SetVendorLib(QStringLiteral("fbclient.dll"));
    }
    connection.SetLoginPrompt(false);
    connection.Params() = QStringList{
        QStringLiteral("DriverName=DevartInterBase"),
        QStringLiteral("Database=") + path,
        QStringLiteral("User_Name=SYSDBA"),
        QStringLiteral("Password=") + password,
        QStringLiteral("SQLDialect=3"),
        QStringLiteral("BlobSize=-1"),
        QStringLiteral("LocaleCode=0000"),
        QStringLiteral("DevartInterBase TransIsolation=ReadCommited"),
        QStringLiteral("WaitOnLocks=True"),
        QStringLiteral("OptimizedNumerics=False"),
        QStringLiteral("CharLength=0"),
        QStringLiteral("EnableBCD=True"),
        QStringLiteral("LongStrings=True"),
        QStringLiteral("UseQuoteChar=False"),
        QStringLiteral("FetchAll=False"),
    };
}
