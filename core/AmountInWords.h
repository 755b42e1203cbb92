#pragma once

#include <QString>

// A value in Portuguese words with initial capitals. Mode "M" writes a
// currency amount ("Um Mil e Duzentos Reais"); any other mode the bare number
// words, reais and cents unnamed. The text begins with a blank. The value
// must lie between 0 and 999 999 999 999 999 999.99 (EConvertError outside).
QString AmountInWords(const QString& mode, double value);
