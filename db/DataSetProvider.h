#pragma once

#include "db/DataPacket.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

// Feeds a client dataset from a query and applies its change set back.
//
// GetData opens the query (with the client's parameters), copies its whole
// result into a packet and closes it. Columns of other tables than the one
// the query reads first, and expressions, arrive neither written nor
// compared by the resolver.
//
// ApplyUpdates turns the change set into INSERT / UPDATE / DELETE statements
// on the update table (UpdateTableName, or the first table of the query's
// FROM), with every value as a parameter:
// - INSERT writes the fields in update that hold a value;
// - UPDATE writes the fields in update that the change touched;
// - the WHERE of UPDATE and DELETE holds the key fields (flag in key) when
//   there are any, otherwise every field in where except blobs, each with
//   its value as loaded; NULL is matched with IS NULL.
// A statement that finds no row (changed or removed by someone else since
// it was read) is an error, never a silent success; one that touches more
// than one row ends the apply. The apply joins the connection's explicit
// transaction when one is open (behind a savepoint), otherwise it runs in a
// transaction of its own; either way it is all or nothing.
class TDataSetProvider : public QObject {
    Q_OBJECT
public:
    explicit TDataSetProvider(QObject* parent = nullptr);

    TSQLQuery* DataSet() const { return m_dataSet; }
    void SetDataSet(TSQLQuery* query) { m_dataSet = query; }
    const QString& UpdateTableName() const { return m_updateTableName; }
    void SetUpdateTableName(const QString& name) { m_updateTableName = name; }

    // Runs before the query opens for GetData.
    void SetBeforeGetRecords(std::function<void()> handler) { m_beforeGetRecords = std::move(handler); }
    // Hears every failed statement of an apply before it is counted; a
    // handler that raises ends the apply with its error.
    using TUpdateErrorEvent = std::function<void(const EDatabaseError& error, TUpdateStatus kind)>;
    void SetOnUpdateError(TUpdateErrorEvent handler) { m_onUpdateError = std::move(handler); }

    TDataPacket GetData(const TParams& params = {});
    QStringList ParamNames();

    struct TApplyResult {
        int ErrorCount = 0;
        std::vector<bool> Applied; // one per change of the change set, in its order
    };
    // maxErrors: 0 raises the first failure; -1 tolerates any number; n
    // tolerates up to n. A failed change stays unapplied; past the
    // tolerance nothing is applied.
    TApplyResult ApplyUpdates(const TDataPacket& delta, int maxErrors);

private:
    TSQLQuery& query() const;

    QPointer<TSQLQuery> m_dataSet;
    QString m_updateTableName;
    std::function<void()> m_beforeGetRecords;
    TUpdateErrorEvent m_onUpdateError;
};
