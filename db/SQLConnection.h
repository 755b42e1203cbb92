#pragma once

#include "db/SQLParams.h"
#include "db/SQLResult.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

enum class TTransIsolationLevel { ReadCommitted, RepeatableRead };

// An explicit transaction: the screens give their transactions identifier 1.
struct TTransactionDesc {
    int TransactionID = 1;
    TTransIsolationLevel IsolationLevel = TTransIsolationLevel::ReadCommitted;
    // Seconds a statement waits for a row another transaction holds before
    // it fails; 0 waits as the connection's WaitOnLocks says (for ever, or
    // not at all).
    int LockTimeout = 0;
    // Writes fail in it, also those of a procedure a select calls.
    bool ReadOnly = false;
};

// What the trace hook hears: every statement run, and every commit and
// rollback of a transaction that wrote (explicit or automatic).
struct TTraceEvent {
    enum Kind { Statement, Commit, Rollback };
    Kind kind = Statement;
    QString sql;                              // as written, with :NAME markers
    QVector<QPair<QString, QVariant>> params; // name and bound value
    qint64 rows = 0;                          // fetched or affected
    qint64 micros = 0;                        // prepare (if any) + execute + fetch
    bool explicitTransaction = false;
    QString error; // server message when it failed
};

struct TCreateDatabaseOptions {
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("UTF8");
    int pageSize = 8192;
    bool forcedWrites = true; // tests switch it off: every commit then skips the disk flush
};

// A connection to one Firebird database.
//
// The configuration strings (connection name, driver name, entry function,
// driver and client libraries, login prompt, parameter list) are kept exactly
// as set. Of the parameter list the connection reads Database, User_Name,
// Password, SQLDialect, the "... TransIsolation" line and WaitOnLocks.
// A Database that is a plain path opens the file embedded in this process;
// "host:path", "host/port:path" and "inet://..." go through a server.
//
// The connection opens on the first statement. Outside an explicit
// transaction every statement commits on its own: reads share one read-only
// read-committed transaction (it sees every committed change and costs
// nothing to keep), writes run in a transaction committed right after them.
class TSQLConnection : public QObject {
    Q_OBJECT
public:
    explicit TSQLConnection(QObject* parent = nullptr);
    ~TSQLConnection() override;

    const QString& ConnectionName() const { return m_connectionName; }
    void SetConnectionName(const QString& v) { m_connectionName = v; }
    const QString& DriverName() const { return m_driverName; }
    void SetDriverName(const QString& v) { m_driverName = v; }
    const QString& GetDriverFunc() const { return m_getDriverFunc; }
    void SetGetDriverFunc(const QString& v) { m_getDriverFunc = v; }
    const QString& LibraryName() const { return m_libraryName; }
    void SetLibraryName(const QString& v) { m_libraryName = v; }
    const QString& VendorLib() const { return m_vendorLib; }
    void SetVendorLib(const QString& v) { m_vendorLib = v; }
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool v) { m_loginPrompt = v; }
    QStringList& Params() { return m_params; }
    const QStringList& Params() const { return m_params; }
    // Value of a "Name=Value" line of Params (name without regard to case).
    QString ParamValue(const QString& name) const;

    void Open();
    void Close();
    bool Connected() const;

    void StartTransaction(const TTransactionDesc& desc = {});
    void Commit(const TTransactionDesc& desc = {});
    void Rollback(const TTransactionDesc& desc = {}); // no-op when none is active
    bool InTransaction() const;

    // Runs one statement (named parameters bound from params) and returns
    // what it produced. Every failure raises EDatabaseError.
    TSQLResult Execute(const QString& sql, const TParams& params = {});
    // Runs a statement without parameters and without keeping it prepared
    // (DDL, one-off maintenance). Returns the rows affected.
    qint64 ExecuteDirect(const QString& sql);
    // The server's access plan of a statement ("PLAN (T INDEX (...))").
    QString Plan(const QString& sql);
    // Next value of a generator; the name must be a plain identifier.
    qint64 GeneratorValue(const QString& generator, qint64 increment = 1);

    using TraceHook = std::function<void(const TTraceEvent&)>;
    void SetTraceHook(TraceHook hook);

    static void CreateDatabase(const QString& database, const TCreateDatabaseOptions& options = {});
    // Switches the synchronous disk writes of a database on or off (stored in
    // its header). A bulk load runs without them and switches them on after.
    static void SetForcedWrites(const QString& database, bool on, const TCreateDatabaseOptions& login = {});
    // Stops the client library's threads and the embedded engine; called once
    // when the process ends, after every connection is closed.
    static void ShutdownClient();
    // Drops the database this connection points at (tests clean up with it).
    void DropDatabase();

private:
    // Whether a statement waits for rows another transaction holds (WaitOnLocks).
    bool waitOnLocks() const;

    struct Impl;
    std::unique_ptr<Impl> d;

    QString m_connectionName;
    QString m_driverName;
    QString m_getDriverFunc;
    QString m_libraryName;
    QString m_vendorLib;
    bool m_loginPrompt = false;
    QStringList m_params;
};

// Runs a block of work in a transaction of the connection, joining the one
// already active or starting its own. Only a scope that started the
// transaction commits or rolls it back; leaving the scope without Commit()
// rolls back, so a failure inside never leaves a transaction dangling.
class TTransactionScope {
public:
    explicit TTransactionScope(TSQLConnection& connection, const TTransactionDesc& desc = {});
    ~TTransactionScope();
    TTransactionScope(const TTransactionScope&) = delete;
    TTransactionScope& operator=(const TTransactionScope&) = delete;

    bool OwnsTransaction() const { return m_owner; }
    void Commit();

private:
    TSQLConnection& m_connection;
    TTransactionDesc m_desc;
    bool m_owner = false;
    bool m_done = false;
};
