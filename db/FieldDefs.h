#pragma once

#include "db/FieldType.h"

#include <QFlags>
#include <QString>
#include <vector>

// How the resolver uses a field: written by INSERT/UPDATE, compared in the
// WHERE of the where-all mode, part of the key that identifies the row.
enum class TProviderFlag {
    pfInUpdate = 0x1,
    pfInWhere = 0x2,
    pfInKey = 0x4,
};
Q_DECLARE_FLAGS(TProviderFlags, TProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TProviderFlags)

class TFieldDefs;

// The definition of one field of a client dataset: what a provider
// describes for a query column, or what a screen declares for a set made in
// memory. A nested dataset field (ftDataSet) lists its own fields in
// ChildDefs.
struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;  // characters of a string field
    int Scale = 0; // decimals of a BCD field
    // The table the value comes from; empty for sets made in memory and for
    // expressions. The resolver writes only fields of its update table.
    QString Origin;
    TProviderFlags ProviderFlags = TProviderFlag::pfInUpdate | TProviderFlag::pfInWhere;
    std::vector<TFieldDef> ChildDefs;
};

// An ordered list of field definitions; names are matched without regard to
// letter case.
class TFieldDefs {
public:
    TFieldDef& Add(const QString& name, TFieldType type, int size = 0);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    TFieldDef& operator[](int i) { return m_items[size_t(i)]; }
    const TFieldDef& operator[](int i) const { return m_items[size_t(i)]; }
    int IndexOf(const QString& name) const;
    TFieldDef* Find(const QString& name);

    std::vector<TFieldDef>& Items() { return m_items; }
    const std::vector<TFieldDef>& Items() const { return m_items; }

private:
    std::vector<TFieldDef> m_items;
};
