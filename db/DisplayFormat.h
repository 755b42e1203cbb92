#pragma once

#include <QDateTime>
#include <QString>

// The format masks the ERP's screens write in display formats and reports.
// Separators follow the workstation's locale (QLocale()).
namespace DisplayFormat {

// Number masks: "0" a digit always shown, "#" a digit shown when significant,
// "." the decimal point, "," anywhere before it switches thousands grouping
// on; up to three sections "positive;negative;zero"; quoted or other
// characters are copied. Rounds halves away from zero. An empty mask gives
// the shortest text of the number.
QString FormatFloat(const QString& mask, double value);

// Date and time masks: d dd ddd dddd, m mm mmm mmmm (minutes after h or
// before s), yy yyyy, h hh, n nn, s ss, z zzz, "/" and ":" as written, quoted
// texts copied.
QString FormatDateTime(const QString& mask, const QDateTime& value);

} // namespace DisplayFormat
