#pragma once

#include "db/FieldType.h"

#include <QString>
#include <QVariant>
#include <QVector>

// Description of one column of a result, as the server declared it.
struct TColumn {
    QString name;     // alias, as the select list names it
    QString relation; // table the column comes from, empty for expressions
    TFieldType type = TFieldType::ftUnknown;
    int size = 0;  // characters for text, 0 otherwise
    int scale = 0; // decimals of NUMERIC/DECIMAL
    bool nullable = true;
};

using TRow = QVector<QVariant>; // an invalid QVariant is NULL

// Everything one execution produced: the rows of a select (fetched whole, so
// no cursor outlives its transaction), the output row of EXECUTE PROCEDURE or
// RETURNING, and the rows an insert, update or delete touched.
struct TSQLResult {
    QVector<TColumn> columns;
    QVector<TRow> rows;
    qint64 rowsAffected = 0;
};
