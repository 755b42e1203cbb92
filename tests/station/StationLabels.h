#pragma once

#include <QString>

// Labels of the demo's boxes as the shop floor prints them.

// A 12-digit label with the packing sector 06 in its last two digits.
inline QString Label12(qint64 box) {
    return QStringLiteral("2%1").arg(box, 9, 10, QLatin1Char('0')) + QStringLiteral("06");
}

// A 10-digit sub-ticket label: the box number in positions 2 to 8.
inline QString Label10(qint64 box) {
    return QStringLiteral("1%1").arg(box, 7, 10, QLatin1Char('0')) + QStringLiteral("01");
}
