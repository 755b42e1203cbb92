#pragma once

#include <QString>

class TSQLConnection;

// The driver set-ups of the database kinds. The strings are those the
// installations have always carried; the connection keeps them verbatim and
// reads Database, User_Name, Password, SQLDialect, the isolation line and
// WaitOnLocks from the parameter list.

enum class TDatabaseKind { InterBase, FireBird, Devart, Unknown };

// "InterBase" and "FireBird" exactly; "DevartFireBird..." in any case.
TDatabaseKind DatabaseKindOf(const QString& banco);

// One row of the driver table of the InterBase and FireBird kinds.
struct TDriverSetup {
    const char* connectionName;
    const char* driverName;
    const char* getDriverFunc;
    const char* libraryName;
    const char* vendorLib;
    const char* driverNameLine;
};

namespace DriverSetups {
extern const TDriverSetup InterBaseMain;
extern const TDriverSetup InterBaseFabrica;
extern const TDriverSetup InterBaseCons;
extern const TDriverSetup FireBirdMain;
extern const TDriverSetup FireBirdCons;
// The access data module's InterBase connections.
extern const TDriverSetup InterBaseAcesso;
extern const TDriverSetup InterBaseUser;
} // namespace DriverSetups

// The InterBase/FireBird parameter list. The main connections use dialect 3
// and "CommitRetain= False"; the access connections dialect 1 and
// "CommitRetain=False".
struct TDialectSetup {
    int dialect;
    const char* commitRetainLine;
};
extern const TDialectSetup kMainDialect;
extern const TDialectSetup kAccessDialect;

void ConfigureDriverConnection(TSQLConnection& connection, const TDriverSetup& driver,
                               const TDialectSetup& dialect, const QString& path, const QString& password);

// The Devart driver: Firebird 3 driver files when firebird3, else the older
// generation; the parameter list is replaced.
void ConfigureDevartConnection(TSQLConnection& connection, const QString& path, const QString& password,
                               bool firebird3);
