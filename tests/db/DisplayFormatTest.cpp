/*
 * Checks DisplayFormat's number and date-time masks under a Brazilian locale. The number masks
 * cover grouping, fixed and optional digits, literal text, and separate sections for positive,
 * negative and zero. The fixture sets the default locale in its constructor and restores the saved
 * one when each test ends.
 */
#include "db/DisplayFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The workstations run with Brazilian settings: "." groups, "," decimals.
class DisplayFormatTest : public ::testing::Test {
protected:
    // m_previous is built before this body runs, so it holds the default locale that was in force
    // before Brazil is set.
    DisplayFormatTest() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~DisplayFormatTest() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

TEST_F(DisplayFormatTest, NumberMasks) {
    struct Case {
        const char* mask;
        double value;
        const char* text;
    };
    // The mask always writes "," and "."; the output takes the locale's separators. A # digit
    // drops the leading zero, so 0.5 under #.## is ",5". An empty mask prints the plain number.
    const Case cases[] = {
        {"#,###,##0.00", 1234567.891, "1.234.567,89"},
        {"#,###,##0.00", 0, "0,00"},
        {"#,###,##0.00", -1500.5, "-1.500,50"},
        {"#,###,##0.00", 2.675, "2,68"},  // halves away from zero, in decimal
        {"#,###,##0.00", -0.004, "0,00"}, // no minus on a rounded zero
        {"0.00", 1234.5, "1234,50"},
        {"0.##", 3.1, "3,1"},
        {"0.##", 3, "3"},
        {"000", 7, "007"},
        {"#.##", 0.5, ",5"},
        {"R$ #,##0.00", 1234, "R$ 1.234,00"},
        {"0.00' kg'", 3, "3,00 kg"},
        {"0.00;(0.00)", -2, "(2,00)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"#,##0", 999999999999.0, "999.999.999.999"},
        {"", 12.5, "12,5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayFormat::FormatFloat(QLatin1String(c.mask), c.value), QString::fromUtf8(c.text))
            << c.mask << " " << c.value;
}

TEST_F(DisplayFormatTest, DateAndTimeMasks) {
    // 30 milliseconds shows as 030 under zzz; single-digit hour, minute, second, day and month
    // test padding.
    const QDateTime t(QDate(2024, 3, 9), QTime(7, 5, 4, 30));
    struct Case {
        const char* mask;
        const char* text;
    };
    // mm after an hour is minutes and otherwise the month: "dd/mm/yyyy hh:mm" gives 03 and then
    // 05. Upper-case letters act the same, quoted text is copied as is, and mmmm gives the
    // locale's month name.
    const Case cases[] = {
        {"dd/mm/yyyy hh:mm", "09/03/2024 07:05"},
        {"d/m/yy", "9/3/24"},
        {"hh:nn:ss.zzz", "07:05:04.030"},
        {"h:mm", "7:05"},
        {"DD/MM/YYYY", "09/03/2024"},
        {"yyyy-mm-dd 'às' hh'h'", "2024-03-09 às 07h"},
        {"mmmm", "março"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayFormat::FormatDateTime(QString::fromUtf8(c.mask), t), QString::fromUtf8(c.text))
            << c.mask;
}
