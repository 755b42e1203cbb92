/*
 * Converts raw values into the form each field type holds and orders two such values. Coerce
 * settles NULL and blank text first, then hands each type to ValueConversion, letting its errors
 * propagate. Compare reads both sides by the field type, so they should already be coerced, as the
 * filter evaluator does.
 */
#include "db/FieldValue.h"

#include "db/ValueConversion.h"

#include <QDateTime>

namespace FieldValue {

namespace {

// Uses only operator<, so it serves QDate, QByteArray and other types without a three-way
// comparison.
template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

bool IsText(TFieldType type) {
    return type == TFieldType::ftString || type == TFieldType::ftFixedChar || type == TFieldType::ftMemo;
}

bool IsNumeric(TFieldType type) {
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return true;
    default:
        return false;
    }
}

bool IsBlob(TFieldType type) {
    return type == TFieldType::ftMemo || type == TFieldType::ftBlob;
}

QVariant Coerce(const QVariant& value, TFieldType type, int size) {
    if (value.isNull())
        return {};
    // Blank text in a field that is not text becomes NULL instead of failing: "  " into an integer
    // field gives NULL. Blob fields are excluded, so blank text there goes on to toBytes.
    if (!IsText(type) && type != TFieldType::ftBlob && value.userType() == QMetaType::QString &&
        value.toString().trimmed().isEmpty())
        return {};
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar: {
        QString text = ValueConversion::toString(value);
        // A size of 0 means no limit; with size 3, "abcde" is stored as "abc".
        if (size > 0 && text.size() > size)
            text.truncate(size);
        return text;
    }
    case TFieldType::ftMemo:
        return ValueConversion::toString(value);
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        return ValueConversion::toInteger(value);
    case TFieldType::ftLargeint:
        return ValueConversion::toInt64(value);
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return ValueConversion::toFloat(value);
    case TFieldType::ftDate:
        return ValueConversion::toDateTime(value).date();
    case TFieldType::ftTime:
        // A QTime is kept as given; any other value is read as a timestamp and only its time part
        // kept.
        return value.userType() == QMetaType::QTime ? value.toTime()
                                                    : ValueConversion::toDateTime(value).time();
    case TFieldType::ftDateTime:
        return ValueConversion::toDateTime(value);
    case TFieldType::ftBoolean:
        return ValueConversion::toBoolean(value);
    case TFieldType::ftBlob:
        return ValueConversion::toBytes(value);
    // Unknown and nested dataset fields keep the value as given.
    case TFieldType::ftUnknown:
    case TFieldType::ftDataSet:
        break;
    }
    return value;
}

int Compare(const QVariant& a, const QVariant& b, TFieldType type, Qt::CaseSensitivity cs) {
    const bool aNull = a.isNull();
    const bool bNull = b.isNull();
    // NULL sorts before every value; two NULLs are equal.
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        // All integer types compare as 64-bit, so an int and a qint64 holding the same number are
        // equal.
        return threeWay(a.toLongLong(), b.toLongLong());
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return threeWay(a.toDouble(), b.toDouble());
    case TFieldType::ftDate:
        return threeWay(a.toDate(), b.toDate());
    case TFieldType::ftTime:
        return threeWay(a.toTime(), b.toTime());
    case TFieldType::ftDateTime:
        return threeWay(a.toDateTime(), b.toDateTime());
    case TFieldType::ftBoolean:
        return threeWay(a.toBool(), b.toBool());
    case TFieldType::ftBlob:
        return threeWay(a.toByteArray(), b.toByteArray());
    default:
        // Two QStrings compare in place; anything else is first turned into text.
        if (a.userType() == QMetaType::QString && b.userType() == QMetaType::QString)
            return QString::compare(*static_cast<const QString*>(a.constData()),
                                    *static_cast<const QString*>(b.constData()), cs);
        return QString::compare(ValueConversion::toString(a), ValueConversion::toString(b), cs);
    }
}

} // namespace FieldValue
