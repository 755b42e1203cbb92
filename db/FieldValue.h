#pragma once

#include "db/FieldType.h"

#include <QVariant>

// Values as client dataset fields hold them: text types as QString, integer
// types as int or qint64, floats and BCD as double, dates, times and
// timestamps as QDate, QTime and QDateTime, booleans as bool, blobs as
// QByteArray; NULL is an invalid QVariant.
namespace FieldValue {

bool IsText(TFieldType type);
bool IsNumeric(TFieldType type);
bool IsBlob(TFieldType type);

// The value converted to what a field of this type holds; text longer than
// a string field's size is cut to it, blank text in a field that is not
// text is NULL. Raises EConvertError when the value does not convert.
QVariant Coerce(const QVariant& value, TFieldType type, int size = 0);

// Orders two values of a field of this type: NULL first, then by value.
int Compare(const QVariant& a, const QVariant& b, TFieldType type,
            Qt::CaseSensitivity cs = Qt::CaseSensitive);

} // namespace FieldValue
