/*
 * Splits a search description's field list into TFindField entries, reading each
 * Caption[Column:TYPE|Width] piece from left to right and keeping only those with a column and a
 * known type.
 */
#include "search/FindDescription.h"

namespace Search {

namespace {

bool knownType(const QString& type) {
    return type == QLatin1String("STR") || type == QLatin1String("INT") || type == QLatin1String("TIM") ||
           type == QLatin1String("COT");
}

} // namespace

QVector<TFindField> ParseFieldList(const QString& fieldList) {
    QVector<TFindField> fields;
    int from = 0;
    while (from < fieldList.size()) {
        const int open = fieldList.indexOf(QLatin1Char('['), from);
        // The loop stops at the first piece without a bracket pair; e.g.
        // "Nome[NOME_CL:STR|200]=Código[COD_CL:INT]" gives Nome, NOME_CL, STR, 200, then Código,
        // COD_CL, INT, 0, and that last piece ends the text because it has no "=".
        const int close = open < 0 ? -1 : fieldList.indexOf(QLatin1Char(']'), open);
        if (close < 0)
            break;
        // An entry ends at its "=" (the last one may lack it).
        const int end = fieldList.indexOf(QLatin1Char('='), close);
        const QString inside = fieldList.mid(open + 1, close - open - 1);
        TFindField field;
        field.caption = fieldList.mid(from, open - from).trimmed();
        // The last colon splits column from type, and colon > 0 needs a non-empty part before it.
        const int colon = inside.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            field.column = inside.left(colon).trimmed();
            QString type = inside.mid(colon + 1);
            const int bar = type.indexOf(QLatin1Char('|'));
            if (bar >= 0) {
                field.width = qMax(0, type.mid(bar + 1).trimmed().toInt());
                type.truncate(bar);
            }
            field.type = type.trimmed().toUpper();
            if (!field.column.isEmpty() && knownType(field.type))
                fields.append(field);
        }
        from = end < 0 ? fieldList.size() : end + 1;
    }
    return fields;
}

} // namespace Search
