/*
 * Rounds to a number of decimals with halves going away from zero. RoundIfFractional passes whole
 * values through unchanged.
 */
#include "core/Rounding.h"

#include <QString>
#include <cmath>

double RoundDecimal(int decimals, double value) {
    const double p = std::pow(10.0, decimals);
    // Fifteen significant digits, as the general format writes them.
    const double y = QString::number(value * p, 'g', 15).toDouble();
    double i = std::trunc(y);
    const double f = y - i;
    // Example: -267.5 truncates to -267 with a fraction of -0.5, giving -268.
    if (f >= 0.5)
        i += 1;
    else if (f <= -0.5)
        i -= 1;
    return i / p;
}

double RoundIfFractional(int decimals, double value) {
    if (value == std::trunc(value))
        return value;
    return RoundDecimal(decimals, value);
}
