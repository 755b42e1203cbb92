/*
 * Tests decimal rounding and the Portuguese amount-in-words writer against fixed tables, and each
 * failing row prints its inputs. Rounding must treat values that binary representation leaves just
 * under a half as halves. AmountInWords must refuse with EConvertError anything it cannot write.
 */
#include "core/AmountInWords.h"
#include "core/Rounding.h"
#include "db/Exception.h"

#include <gtest/gtest.h>
#include <limits>

// 2.675 is stored just below the half, yet at two decimals it must give 2.68, and -2.675 must give
// -2.68. Because 1.0049 stays 1 and 2.0004999 stays 2, only values very close to a half count as
// one.
TEST(Rounding, HalvesGoAwayFromZeroAfterTheRepresentationError) {
    struct Case {
        int decimals;
        double value, expected;
    };
    const Case cases[] = {
        {2, 2.675, 2.68}, {2, -2.675, -2.68}, {0, 0.5, 1},    {0, -0.5, -1},
        {0, 0.49, 0},     {2, 1.005, 1.01},   {2, 1.0049, 1}, {8, 0.123456785, 0.12345679},
        {2, 0, 0},        {3, 2.0004999, 2},  {1, 0.05, 0.1}, {2, 1234567.125, 1234567.13},
        {0, 2.5, 3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundDecimal(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
    // RoundIfFractional passes whole values through and rounds values with a fraction the way
    // RoundDecimal does, so 2.675 gives 2.68.
    EXPECT_DOUBLE_EQ(RoundIfFractional(2, 7), 7);
    EXPECT_DOUBLE_EQ(RoundIfFractional(0, 1e20), 1e20) << "whole values come back untouched";
    EXPECT_DOUBLE_EQ(RoundIfFractional(2, 2.675), 2.68);
}

// Mode M starts with a blank, uses Real and Centavo for exactly one, and puts de before Reais
// after whole millions and when the integer part is zero. It joins the last group with e only when
// that group is under a hundred or a whole hundred, so 1001 and 1200 get e and 1234 does not.
// Cents are rounded first, so 2.675 gives Sessenta e Oito.
TEST(AmountInWords, CurrencyMode) {
    struct Case {
        double value;
        const char* words;
    };
    const Case cases[] = {
        {1, " Um Real"},
        {1.01, " Um Real e Um Centavo"},
        {21, " Vinte e Um Reais"},
        {100, " Cem Reais"},
        {115, " Cento e Quinze Reais"},
        {1000, " Um Mil Reais"},
        {1001, " Um Mil e Um Real"},
        {1200, " Um Mil e Duzentos Reais"},
        {1234.56, " Um Mil Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos"},
        {1000000, " Um Milhão de Reais"},
        {2000000, " Dois Milhões de Reais"},
        {1100000, " Um Milhão e Cem Mil Reais"},
        {0.5, " de Reais e Cinquenta Centavos"},
        {0, " de Reais"},
        {0.01, " de Reais e Um Centavo"},
        {10.10, " Dez Reais e Dez Centavos"},
        {111111, " Cento e Onze Mil Cento e Onze Reais"},
        {2000001.99, " Dois Milhões e Um Real e Noventa e Nove Centavos"},
        {1000000000, " Um Bilhão de Reais"},
        {300000000000000, " Trezentos Trilhões de Reais"},
        {2.675, " Dois Reais e Sessenta e Oito Centavos"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInWords(QStringLiteral("M"), c.value), QString::fromUtf8(c.words)) << c.value;
}

// Mode N leaves out the currency words but keeps the blanks around them, so 12.5 has two spaces
// before e.
TEST(AmountInWords, BareNumberMode) {
    struct Case {
        double value;
        const char* words;
    };
    const Case cases[] = {
        {1234, " Um Mil Duzentos e Trinta e Quatro "},
        {1, " Um "},
        {3000000, " Três Milhões de "},
        {12.5, " Doze  e Cinquenta "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInWords(QStringLiteral("N"), c.value), QString::fromUtf8(c.words)) << c.value;
}

TEST(AmountInWords, RefusesWhatItCannotWrite) {
    // Negative, infinite and NaN values throw, and so do values from 1e18 up. -0.0 and fifteen
    // nines are still written.
    for (const double v : {-0.01, -1.0, 1e18, 1e300, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(AmountInWords(QStringLiteral("M"), v), EConvertError) << v;
    EXPECT_NO_THROW(AmountInWords(QStringLiteral("M"), -0.0));
    EXPECT_EQ(AmountInWords(QStringLiteral("M"), 999999999999999.0).left(54),
              QStringLiteral(" Novecentos e Noventa e Nove Trilhões Novecentos e Nov"));
}
