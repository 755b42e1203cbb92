/*
 * Serves a client dataset in two directions. GetData opens the query, builds field definitions and
 * rows from its result, then closes the query. ApplyUpdates walks the change set, asks
 * TSQLResolver for one statement per change, and runs each on the query's connection inside a
 * transaction scope. When the scope does not own the transaction, a savepoint wraps the work. The
 * savepoint or the skipped commit then drops everything unless the loop runs to its end.
 */
#include "db/DataSetProvider.h"

#include "db/SQLConnection.h"
#include "db/SQLQuery.h"
#include "db/SQLResolver.h"

#include <QSet>
#include <optional>

namespace {

// Applies the changes inside a savepoint of a transaction someone else
// owns, so that a failed apply takes back only its own statements.
class TSavepoint {
public:
    // A null connection pointer means no savepoint was opened, and the destructor and Release then
    // issue nothing.
    TSavepoint(TSQLConnection& connection, bool needed) : m_connection(needed ? &connection : nullptr) {
        if (m_connection)
            m_connection->ExecuteDirect(QStringLiteral("savepoint SORVANE_APPLY"));
    }
    ~TSavepoint() {
        if (!m_connection)
            return;
        // Reached on every exit that skipped Release, including exceptions. An error here is
        // swallowed so that it cannot replace the error already propagating.
        try {
            m_connection->ExecuteDirect(QStringLiteral("rollback to savepoint SORVANE_APPLY"));
        } catch (const EDatabaseError&) {
            // the owner of the transaction rolls it back as a whole
        }
    }
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    void Release() {
        if (m_connection)
            m_connection->ExecuteDirect(QStringLiteral("release savepoint SORVANE_APPLY"));
        // Clearing the pointer disarms the destructor's rollback.
        m_connection = nullptr;
    }

private:
    TSQLConnection* m_connection;
};

} // namespace

TDataSetProvider::TDataSetProvider(QObject* parent) : QObject(parent) {}

TSQLQuery& TDataSetProvider::query() const {
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("%1: Missing DataSet property").arg(objectName()));
    return *m_dataSet;
}

QStringList TDataSetProvider::ParamNames() {
    TParams& params = query().Params();
    QStringList names;
    for (int i = 0; i < params.Count(); ++i)
        names << params[i].Name();
    return names;
}

TDataPacket TDataSetProvider::GetData(const TParams& params) {
    TSQLQuery& q = query();
    if (m_beforeGetRecords)
        m_beforeGetRecords();
    // Only bound client parameters whose name exists in the query are copied; others are ignored
    // silently.
    for (int i = 0; i < params.Count(); ++i)
        if (params[i].IsBound())
            if (TParam* target = q.Params().FindParam(params[i].Name()))
                *target = params[i];
    q.Open();
    const TSQLResult& result = q.Result();
    const QString table = TSQLResolver::TableFromSQL(q.SQLText());
    TDataPacket packet;
    QSet<QString> names;
    for (const TColumn& column : result.columns) {
        TFieldDef def;
        def.Name = column.name;
        // Two columns with one name (A.ID, B.ID) become ID and ID_1.
        for (int n = 1; names.contains(def.Name.toUpper()); ++n)
            def.Name = column.name + QStringLiteral("_%1").arg(n);
        names.insert(def.Name.toUpper());
        def.DataType = column.type;
        def.Size = column.size;
        def.Scale = column.scale;
        def.Origin = column.relation;
        // Columns from another table, and expressions (no relation), lose all provider flags, so
        // the resolver neither writes nor compares them.
        if (column.relation.isEmpty() || column.relation.compare(table, Qt::CaseInsensitive) != 0)
            def.ProviderFlags = {};
        packet.FieldDefs.Items().push_back(std::move(def));
    }
    packet.Rows.reserve(size_t(result.rows.size()));
    for (const TRow& row : result.rows)
        packet.Rows.push_back({row, TUpdateStatus::usUnmodified, {}});
    // The rows are already copied into the packet, so closing the query does not empty it.
    q.Close();
    return packet;
}

TDataSetProvider::TApplyResult TDataSetProvider::ApplyUpdates(const TDataPacket& delta, int maxErrors) {
    TSQLQuery& q = query();
    const QString source = TSQLResolver::TableFromSQL(q.SQLText());
    const QString table = m_updateTableName.isEmpty() ? source : m_updateTableName;
    if (table.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: Unable to resolve the update table").arg(objectName()));
    if (!q.SQLConnection())
        throw EDatabaseError(QStringLiteral("%1: no connection").arg(objectName()));
    TSQLConnection& connection = *q.SQLConnection();
    const TSQLResolver resolver(table, source, delta.FieldDefs);

    TTransactionScope transaction(connection);
    // A savepoint is needed only inside a transaction someone else opened; a transaction this
    // scope owns is undone by skipping Commit.
    TSavepoint savepoint(connection, !transaction.OwnsTransaction());
    TApplyResult result;
    const std::vector<TPacketRow>& rows = delta.Rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TPacketRow& row = rows[i];
        TResolverStatement statement;
        TUpdateStatus kind = row.Status;
        if (row.Status == TUpdateStatus::usInserted) {
            statement = resolver.Insert(row);
        } else if (row.Status == TUpdateStatus::usDeleted) {
            statement = resolver.Delete(row);
        } else if (row.Status == TUpdateStatus::usUnmodified && i + 1 < rows.size() &&
                   rows[i + 1].Status == TUpdateStatus::usModified) {
            kind = TUpdateStatus::usModified;
            statement = resolver.Update(row, rows[++i]);
        } else {
            continue; // a row of no change
        }
        // An empty statement counts as one row affected, so it passes as success.
        qint64 affected = 1; // a change that writes no column needs no statement
        std::optional<EDatabaseError> failure;
        try {
            if (!statement.sql.isEmpty())
                affected = connection.Execute(statement.sql, statement.params).rowsAffected;
        } catch (const EDatabaseError& error) {
            failure = error;
        }
        // This throws regardless of maxErrors, before OnUpdateError is told, and the savepoint
        // destructor then rolls back.
        if (affected > 1) // the WHERE does not identify one row: stop before more damage
            throw EDatabaseError(QStringLiteral("Update error: %1 records changed in %2 instead of one")
                                     .arg(affected)
                                     .arg(table));
        // Zero rows without an exception means the WHERE found no matching row, and that is
        // treated as a failure.
        if (!failure && affected == 0)
            failure = EDatabaseError(QStringLiteral("Record not found or changed by another user"));
        // Applied gets one entry per change, so an update pair adds a single entry.
        result.Applied.push_back(!failure);
        if (!failure)
            continue;
        ++result.ErrorCount;
        if (m_onUpdateError)
            m_onUpdateError(*failure, kind);
        if (maxErrors == 0)
            throw *failure;
        // With maxErrors 2, the third failure makes ErrorCount 3 > 2. Every entry becomes false,
        // and the function returns without Release or Commit. With -1 this branch is never taken.
        if (maxErrors > 0 && result.ErrorCount > maxErrors) {
            result.Applied.assign(result.Applied.size(), false);
            return result; // the savepoint or the transaction takes everything back
        }
    }
    // The savepoint is released before the commit, so the destructor finds nothing left to roll
    // back.
    savepoint.Release();
    transaction.Commit();
    return result;
}
