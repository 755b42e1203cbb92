#pragma once

#include "db/IConnectable.h"
#include "db/SQLConnection.h" // the inline connection setter needs the complete type
#include "db/SQLParams.h"

#include <QObject>
#include <QPointer>

// An executable stored procedure. Its parameters (inputs first, then
// outputs) are read from the database the first time they are needed;
// ExecProc runs it with the inputs and fills the outputs.
class TSQLStoredProc : public QObject, public IConnectable {
    Q_OBJECT
public:
    explicit TSQLStoredProc(QObject* parent = nullptr, TSQLConnection* connection = nullptr);

    TSQLConnection* SQLConnection() const { return m_connection; }
    void SetSQLConnection(TSQLConnection* connection) override { m_connection = connection; }
    const QString& StoredProcName() const { return m_name; }
    void SetStoredProcName(const QString& name);

    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }
    int InputCount();
    void ExecProc();

private:
    TSQLConnection& connection() const;
    void describe();

    QPointer<TSQLConnection> m_connection;
    QString m_name;
    TParams m_params;
    int m_inputs = 0;
    bool m_described = false;
    QString m_statement;
};
