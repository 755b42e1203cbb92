#pragma once

#include <QDateTime>
#include <QVariant>

// Conversions shared by fields and parameters. A null value (an invalid
// QVariant) reads as empty text, 0, false or an invalid date; text that is
// not a number raises EConvertError when read as one.
namespace ValueConversion {

QString toString(const QVariant& value);
int toInteger(const QVariant& value);
qint64 toInt64(const QVariant& value);
double toFloat(const QVariant& value);
bool toBoolean(const QVariant& value);
QDateTime toDateTime(const QVariant& value);
QByteArray toBytes(const QVariant& value);

// Shortest text that reads back as the same double ("12.5", "0.1", "3").
QString formatFloat(double value);

} // namespace ValueConversion
