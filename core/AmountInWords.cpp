/*
 * Writes a non-negative amount in Portuguese words. The value is formatted with two decimals and
 * its digits split into a cents group and up to six three-digit groups. The groups are then
 * written from the highest down, each non-zero group followed by its singular or plural name.
 */
#include "core/AmountInWords.h"

#include "core/Rounding.h"
#include "db/Exception.h"

#include <cmath>

namespace {

const char* const kUnits[] = {"Um", "Dois", "Três", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};
const char* const kTens[] = {"Dez",      "Vinte",   "Trinta",  "Quarenta", "Cinquenta",
                             "Sessenta", "Setenta", "Oitenta", "Noventa"};
const char* const kHundreds[] = {"Cento",      "Duzentos",   "Trezentos",  "Quatrocentos", "Quinhentos",
                                 "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};
const char* const kTeens[] = {"Onze",      "Doze",      "Treze",   "Quatorze", "Quinze",
                              "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
// Group names, plural and singular: cents, reais, thousands, millions ...
const char* const kPlural[] = {"Centavos", "Reais", "Mil", "Milhões", "Bilhões", "Trilhões", "Quatrilhões"};
const char* const kSingular[] = {"Centavo", "Real", "Mil", "Milhão", "Bilhão", "Trilhão", "Quatrilhão"};

// Group 0 is cents, 1 reais, 2 thousands and so on; the same index picks the group's name in
// kPlural and kSingular.
const int kGroups = 7; // cents + six groups of three digits

struct Group {
    int hundreds = 0, tens = 0, units = 0;
    int value() const { return hundreds * 100 + tens * 10 + units; }
    bool wholeHundreds() const { return hundreds != 0 && tens == 0 && units == 0; }
};

QString word(const char* w) {
    return QString::fromUtf8(w);
}

void writeDigits(const Group& g, QString& text) {
    const auto put = [&text](const QString& w, bool hundredsPosition) {
        // Words after the first are joined with " e" except in the hundreds position: hundreds 1
        // with tens 2 gives " Cento e Vinte".
        if (!hundredsPosition && !text.trimmed().isEmpty())
            text += QStringLiteral(" e");
        text += QLatin1Char(' ') + w;
    };
    if (g.hundreds != 0)
        put(g.wholeHundreds() && g.hundreds == 1 ? QStringLiteral("Cem") : word(kHundreds[g.hundreds - 1]),
            true);
    // Tens 1 with units 1 to 9 is a single kTeens word, so the units are not written again; tens 1
    // with units 0 falls through to "Dez".
    if (g.tens == 1 && g.units != 0) {
        put(word(kTeens[g.units - 1]), false);
        return;
    }
    if (g.tens != 0)
        put(word(kTens[g.tens - 1]), false);
    if (g.units != 0)
        put(word(kUnits[g.units - 1]), false);
}

} // namespace

QString AmountInWords(const QString& mode, double value) {
    if (!std::isfinite(value) || value < 0)
        throw EConvertError(QStringLiteral("Valor inválido para escrever por extenso: %1").arg(value));
    // "##############0.00": the integer digits and two decimals (fabs turns
    // -0 into 0, which has no sign to write). Rounding may carry a value
    // just below the limit over it.
    const QString formatted =
        value < 1e18 ? QString::number(std::fabs(RoundDecimal(2, value)), 'f', 2) : QString();
    const QString integer = formatted.left(formatted.size() - 3);
    const QString cents = formatted.right(2);
    if (formatted.isEmpty() || integer.size() > 3 * (kGroups - 1))
        throw EConvertError(
            QStringLiteral("Valor grande demais para escrever por extenso: %1").arg(value, 0, 'f', 2));

    Group groups[kGroups];
    groups[0].tens = cents[0].digitValue();
    groups[0].units = cents[1].digitValue();
    // The number of integer groups, rounded up: 4 digits give 2, and 1 to 3 digits give 1.
    const int highest = int(integer.size() + 2) / 3;
    for (int i = 0; i < integer.size(); ++i) {
        const int fromRight = integer.size() - 1 - i;
        // Digits are placed counting from the right: in "1200" the '1' becomes the units of group
        // 2 and the '2' the hundreds of group 1.
        Group& g = groups[1 + fromRight / 3];
        const int digit = integer[i].digitValue();
        (fromRight % 3 == 0 ? g.units : fromRight % 3 == 1 ? g.tens : g.hundreds) = digit;
    }

    const bool currency = mode == QLatin1String("M");
    QString text;
    for (int n = highest; n >= 0; --n) {
        const Group& g = groups[n];
        writeDigits(g, text);
        // A zero group gets no name, except the reais group, which is always visited.
        if (g.value() == 0 && n != 1)
            continue;
        // Whole millions or more take " de" before the reais: 1 000 000.00 in mode M gives " Um
        // Milhão de Reais", with group 2 skipped as zero.
        const QString de =
            n == 1 && g.value() == 0 && groups[2].value() == 0 ? QStringLiteral(" de") : QString();
        // A following group of whole hundreds is joined with " e": 1200.00 gives " Um Mil e
        // Duzentos Reais".
        const QString following = n > 1 && groups[n - 1].wholeHundreds() ? QStringLiteral(" e") : QString();
        const QString name = word(g.value() == 1 ? kSingular[n] : kPlural[n]);
        if (currency || n > 1)
            text += de + QLatin1Char(' ') + name + following;
        else
            text += de + QLatin1Char(' ') + following;
    }
    return text;
}
