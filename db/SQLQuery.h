#pragma once

#include "db/IConnectable.h"
#include "db/SQLConnection.h" // the inline connection setter needs the complete type
#include "db/SQLParams.h"
#include "db/SQLResult.h"

#include <QObject>
#include <QPointer>
#include <vector>

class TSQLQuery;

// One column of an open query, reading the current row.
class TField {
public:
    TField(const TSQLQuery* query, int index, TColumn column);

    const QString& FieldName() const { return m_column.name; }
    TFieldType DataType() const { return m_column.type; }
    int Size() const { return m_column.size; }
    const TColumn& Column() const { return m_column; }
    int Index() const { return m_index; }

    const QVariant& Value() const;
    bool IsNull() const { return Value().isNull(); }
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;

private:
    const TSQLQuery* m_query;
    int m_index;
    TColumn m_column;
};

// A statement on a connection: a select whose rows are read with
// Open/Next/Eof/FieldByName, or a command run with ExecSQL. The statement text
// is a list of lines; ":NAME" markers in it become the query's parameters.
class TSQLQuery : public QObject, public IConnectable {
    Q_OBJECT
public:
    explicit TSQLQuery(QObject* parent = nullptr, TSQLConnection* connection = nullptr);

    TSQLConnection* SQLConnection() const { return m_connection; }
    void SetSQLConnection(TSQLConnection* connection) override { m_connection = connection; }

    QStringList& SQL() { return m_sql; }
    const QStringList& SQL() const { return m_sql; }
    QString SQLText() const { return m_sql.join(QLatin1Char('\n')); }
    void SetSQL(const QString& text);

    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }

    void Open();
    void Close();
    bool Active() const { return m_active; }
    int ExecSQL(); // rows affected
    QString Plan();

    bool Eof() const { return m_row >= m_result.rows.size(); }
    bool Bof() const { return m_row <= 0; }
    bool IsEmpty() const { return m_result.rows.isEmpty(); }
    int RecordCount() const { return m_result.rows.size(); }
    int RecNo() const { return m_row + 1; }
    void First() { m_row = 0; }
    void Next();

    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField& Fields(int i) { return m_fields.at(size_t(i)); }
    TField* FindField(const QString& name);
    TField& FieldByName(const QString& name); // EDatabaseError when missing

    // The whole result of the last Open, for providers that copy it.
    const TSQLResult& Result() const { return m_result; }
    const QVariant& CurrentValue(int column) const;

private:
    TSQLConnection& connection() const;

    QPointer<TSQLConnection> m_connection;
    QStringList m_sql;
    QString m_paramsFor; // the text the parameter list was built for
    TParams m_params;
    TSQLResult m_result;
    std::vector<TField> m_fields;
    int m_row = 0;
    bool m_active = false;
};
