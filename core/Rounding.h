#pragma once

// Decimal rounding with halves away from zero, after dropping the binary
// representation error of the scaled value (2.675 * 100 is 267.4999...):
// RoundDecimal(2, 2.675) is 2.68, RoundDecimal(2, -2.675) is -2.68.
double RoundDecimal(int decimals, double value);

// Whole values come back unchanged; others go through RoundDecimal.
double RoundIfFractional(int decimals, double value);
