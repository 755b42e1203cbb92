/*
 * Converts QVariant values from fields and parameters into text, numbers, booleans, date-times and
 * bytes. Each reader first checks for null, then switches on the stored type. Native types convert
 * directly. Text is parsed leniently: it is trimmed, a decimal comma is accepted, dates are read
 * day/month/year, and several boolean spellings are allowed. Anything unreadable goes to notA,
 * which throws EConvertError showing the value as toString renders it. toInteger narrows toInt64
 * with a range check, and toBytes falls back to toString's text.
 */
#include "db/ValueConversion.h"

#include "db/Exception.h"

#include <QLocale>

namespace ValueConversion {

namespace {

// Dates and times appear as the workstations show them: day/month/year.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");

// Never returns, so a branch that ends in a call to it needs no return value of its own.
[[noreturn]] void notA(const QString& what, const QVariant& value) {
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(toString(value), what));
}

QDateTime parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    // Tried longest first: text with hours and minutes but no seconds fails the first format and
    // matches the second.
    for (const QString& f : {QStringLiteral("dd/MM/yyyy hh:mm:ss"), QStringLiteral("dd/MM/yyyy hh:mm"),
                             QStringLiteral("dd/MM/yyyy")}) {
        const QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid())
            return dt;
    }
    // Then ISO; a bare ISO date becomes midnight, and text that is not even a date stays invalid,
    // which the caller turns into an error.
    QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!iso.isValid())
        iso = QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
    return iso;
}

} // namespace

QString formatFloat(double value) {
    // The fewest digits that read back as the same double: 0.1 gives "0.1", 3.0 gives "3".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString toString(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatFloat(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(kDateFormat);
    case QMetaType::QTime:
        return value.toTime().toString(kTimeFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A midnight date-time prints as the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(kDateFormat);
        return dt.toString(kDateFormat + QLatin1Char(' ') + kTimeFormat);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        // Byte arrays are read as UTF-8 text.
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

qint64 toInt64(const QVariant& value) {
    if (value.isNull())
        return 0;
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // static_cast truncates toward zero: 2.9 reads as 2 and -2.9 as -2.
        const double d = value.toDouble();
        // an integer read of a fractional number truncates, as the grids expect
        return static_cast<qint64>(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        // After trimming, the text must be a whole number: "12.0" or "1,5" raises.
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            notA(QStringLiteral("integer"), value);
        return v;
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default: {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok)
            notA(QStringLiteral("integer"), value);
        return v;
    }
    }
}

int toInteger(const QVariant& value) {
    const qint64 v = toInt64(value);
    // Out-of-range values raise instead of wrapping: 3000000000 exceeds the int maximum.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        notA(QStringLiteral("integer"), value);
    return static_cast<int>(v);
}

double toFloat(const QVariant& value) {
    if (value.isNull())
        return 0;
    if (value.userType() == QMetaType::QString) {
        bool ok = false;
        QString t = value.toString().trimmed();
        // Tried as written first, then with commas turned into points: "12,5" gives 12.5, while
        // "1.234,5" becomes "1.234.5" and raises.
        double d = t.toDouble(&ok);
        if (!ok) // the workstations write decimals with a comma
            d = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            notA(QStringLiteral("floating point"), value);
        return d;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        notA(QStringLiteral("floating point"), value);
    return d;
}

bool toBoolean(const QVariant& value) {
    if (value.isNull())
        return false;
    if (value.userType() == QMetaType::QString) {
        const QString t = value.toString().trimmed().toUpper();
        // Spellings are matched after trimming and upper-casing; empty text reads as false, and
        // any other word raises.
        if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("FALSE") || t == QLatin1String("F") || t == QLatin1String("0") || t.isEmpty())
            return false;
        notA(QStringLiteral("boolean"), value);
    }
    // Values that are not text use QVariant's own boolean reading.
    return value.toBool();
}

QDateTime toDateTime(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.userType()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A bare time is placed on the fixed base day given here, so only its time part carries
        // meaning.
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString: {
        const QDateTime dt = parseDateTime(value.toString());
        if (!dt.isValid())
            notA(QStringLiteral("date and time"), value);
        return dt;
    }
    default:
        // Any other stored type raises.
        notA(QStringLiteral("date and time"), value);
    }
}

QByteArray toBytes(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.userType() == QMetaType::QByteArray)
        return value.toByteArray();
    // Other values are encoded as toString's text in UTF-8, so 12.5 gives "12.5" and a date gives
    // its dd/MM/yyyy text.
    return toString(value).toUtf8();
}

} // namespace ValueConversion
