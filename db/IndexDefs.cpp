/*
 * Keeps a list of index definitions whose names are unique without regard to letter case.
 */
#include "db/IndexDefs.h"

#include "db/Exception.h"

// Add refuses a name that Find already knows, in any letter case. The returned reference, like
// Find's pointer, becomes invalid when a later Add grows the vector.
TIndexDef& TIndexDefs::Add(const QString& name, const QString& fields, TIndexOptions options) {
    if (Find(name))
        throw EDatabaseError(QStringLiteral("Duplicate index name '%1'").arg(name));
    m_items.push_back({name, fields, options, {}, {}});
    return m_items.back();
}

const TIndexDef* TIndexDefs::Find(const QString& name) const {
    for (const TIndexDef& def : m_items)
        if (def.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}
