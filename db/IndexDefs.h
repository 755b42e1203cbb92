#pragma once

#include <QFlags>
#include <QString>
#include <vector>

enum class TIndexOption {
    ixDescending = 0x1,      // every field descending
    ixCaseInsensitive = 0x2, // every text field without regard to letter case
};
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

// A named local index of a client dataset. Fields, DescFields and
// CaseInsFields are ";"-separated field names; DescFields and CaseInsFields
// pick single fields out of Fields when the options do not apply to all.
struct TIndexDef {
    QString Name;
    QString Fields;
    TIndexOptions Options;
    QString DescFields;
    QString CaseInsFields;
};

class TIndexDefs {
public:
    TIndexDef& Add(const QString& name, const QString& fields, TIndexOptions options = {});
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    TIndexDef& operator[](int i) { return m_items[size_t(i)]; }
    const TIndexDef& operator[](int i) const { return m_items[size_t(i)]; }
    const TIndexDef* Find(const QString& name) const; // without regard to letter case

private:
    std::vector<TIndexDef> m_items;
};
