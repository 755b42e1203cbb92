#pragma once

#include "db/DataPacket.h"
#include "db/SQLParams.h"

#include <QString>

// A statement the resolver composed, with its values as parameters.
struct TResolverStatement {
    QString sql; // empty: the change writes nothing
    TParams params;
};

// Composes the INSERT, UPDATE and DELETE statements that apply the rows of a
// change set to one table (see TDataSetProvider for the rules).
class TSQLResolver {
public:
    // sourceTable: the table the query read first; its columns belong to
    // the update table too (a view's, say), unlike those of joined tables.
    TSQLResolver(const QString& table, const QString& sourceTable, const TFieldDefs& fields);

    TResolverStatement Insert(const TPacketRow& row) const;
    TResolverStatement Update(const TPacketRow& before, const TPacketRow& after) const;
    TResolverStatement Delete(const TPacketRow& row) const;

    // The first table of a select's FROM (as the server names it: an
    // unquoted name in upper case); empty when there is none.
    static QString TableFromSQL(const QString& sql);
    // A name as it can stand in a statement: quoted unless it is a plain
    // upper-case identifier.
    static QString QuoteName(const QString& name);

private:
    bool written(int field) const;
    QString where(const TPacketRow& row, TResolverStatement& st) const;
    static QString bind(TResolverStatement& st, const QVariant& value, TFieldType type);

    QString m_table;
    QString m_sourceTable;
    const TFieldDefs& m_fields;
};
