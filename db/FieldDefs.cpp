/*
 * Holds field definitions in a vector, rejecting a name that differs from an existing one only in
 * letter case, and finds names by a linear case-insensitive scan.
 */
#include "db/FieldDefs.h"

#include "db/Exception.h"

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size) {
    if (IndexOf(name) >= 0)
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    m_items.push_back(std::move(def));
    // The reference points into the vector, so a later Add may invalidate it.
    return m_items.back();
}

int TFieldDefs::IndexOf(const QString& name) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TFieldDef* TFieldDefs::Find(const QString& name) {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_items[size_t(i)];
}
