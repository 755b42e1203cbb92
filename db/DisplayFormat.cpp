/*
 * Formats numbers and date-times with masks. A number mask splits on unquoted ';' into positive,
 * negative and zero sections. Each section is parsed into a NumberMask of prefix, digit counts,
 * grouping and suffix, then applied to the rounded digits of the absolute value. FormatDateTime
 * walks the mask in runs of one letter, with quoted text copied literally.
 */
#include "db/DisplayFormat.h"

#include <QLocale>
#include <cmath>

namespace DisplayFormat {

namespace {

bool isQuote(QChar c) {
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Index just past the quoted text that starts at i (an unclosed quote runs
// to the end).
int skipQuoted(const QString& s, int i) {
    // Only the same quote character closes the text, so "it's" inside double quotes stays whole.
    const int close = s.indexOf(s[i], i + 1);
    return close < 0 ? s.size() : close + 1;
}

QString unquoted(const QString& text) {
    QString out;
    for (int i = 0; i < text.size();) {
        if (isQuote(text[i])) {
            const int end = skipQuoted(text, i);
            // For 'abc' starting at 0, end is 5, and the three characters between the quotes are
            // kept.
            out += text.mid(i + 1, std::max(0, end - i - 2));
            i = end;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// A ';' inside quotes does not split: "#,##0;(#,##0);'none'" yields three sections.
QStringList splitSections(const QString& mask) {
    QStringList sections;
    int start = 0;
    for (int i = 0; i < mask.size();) {
        if (isQuote(mask[i])) {
            i = skipQuoted(mask, i);
        } else if (mask[i] == QLatin1Char(';')) {
            sections << mask.mid(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    sections << mask.mid(start);
    return sections;
}

struct NumberMask {
    QString prefix;
    QString suffix;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool grouped = false;
};

bool isPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

NumberMask parseNumberMask(const QString& section) {
    NumberMask m;
    int first = -1;
    int last = -1;
    for (int i = 0; i < section.size();) {
        if (isQuote(section[i])) {
            i = skipQuoted(section, i);
            continue;
        }
        if (isPlaceholder(section[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
        ++i;
    }
    // A minInt of -1 marks a literal section, and formatWithMask then returns only the prefix.
    if (first < 0) { // no digits at all: the section is a fixed text
        m.prefix = unquoted(section);
        m.minInt = -1;
        return m;
    }
    m.prefix = unquoted(section.left(first));
    m.suffix = unquoted(section.mid(last + 1));
    bool decimals = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('.')) {
            decimals = true;
        } else if (c == QLatin1Char(',')) {
            // A comma anywhere before the decimal point turns on grouping; commas after it do
            // nothing.
            m.grouped = m.grouped || !decimals;
        } else if (c == QLatin1Char('0')) {
            if (decimals) {
                // A '0' after the point makes every decimal up to it mandatory. "0.0#" gives
                // minInt 1, minDec 1 and maxDec 2.
                m.minDec = ++m.maxDec;
            } else {
                ++m.minInt;
            }
        } else if (c == QLatin1Char('#') && decimals) {
            ++m.maxDec;
        }
    }
    return m;
}

// The digits of |value| rounded half away from zero to the given decimals,
// as integer part and decimal part.
QPair<QString, QString> roundedDigits(double value, int decimals) {
    const double scaled = value * std::pow(10.0, decimals);
    // Below 9e15 the scaled value fits a qint64, so it can be rounded as an integer; larger values
    // fall back to fixed-point text.
    if (scaled < 9e15) {
        // Reading the product back from 15 significant digits drops the
        // binary representation error (2.675 * 100 = 267.4999...).
        const double clean = QString::number(scaled, 'g', 15).toDouble();
        // The input is never negative here, so floor(x + 0.5) rounds half away from zero: 2.675 at
        // 2 decimals becomes 268, giving "2" and "68".
        QString digits = QString::number(qint64(std::floor(clean + 0.5)));
        // 0.05 at 2 decimals gives "5", which is padded to "005" so that the integer part is "0"
        // and the fraction is "05".
        if (digits.size() <= decimals)
            digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
        return {digits.left(digits.size() - decimals), digits.right(decimals)};
    }
    const QString text = QString::number(value, 'f', decimals);
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? qMakePair(text, QString()) : qMakePair(text.left(dot), text.mid(dot + 1));
}

QString formatWithMask(const NumberMask& m, double value) {
    if (m.minInt < 0)
        return m.prefix;
    auto [integer, fraction] = roundedDigits(std::fabs(value), m.maxDec);
    while (fraction.size() > m.minDec && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Leading zeros are stripped and then restored up to minInt, so mask "#" shows 0 as an empty
    // integer part.
    while (!integer.isEmpty() && integer[0] == QLatin1Char('0'))
        integer.remove(0, 1);
    if (integer.size() < m.minInt)
        integer = QString(m.minInt - integer.size(), QLatin1Char('0')) + integer;
    const QLocale locale;
    if (m.grouped)
        for (int i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, locale.groupSeparator());
    QString text = m.prefix + integer;
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    return text + m.suffix;
}

bool isZeroText(const QString& text) {
    for (QChar c : text)
        if (c.isDigit() && c != QLatin1Char('0'))
            return false;
    return true;
}

int runLength(const QString& s, int i) {
    const QChar c = s[i].toLower();
    int end = i;
    while (end < s.size() && s[end].toLower() == c)
        ++end;
    return end - i;
}

QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString FormatFloat(const QString& mask, double value) {
    if (mask.isEmpty()) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value, 'g', QLocale::FloatingPointShortest);
    }
    const QStringList sections = splitSections(mask);
    // The negative section formats the absolute value and adds no minus sign; its own text must
    // show the sign.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return formatWithMask(parseNumberMask(sections[1]), value);
    const NumberMask positive = parseNumberMask(sections[0]);
    const QString text = formatWithMask(positive, value);
    // The zero section applies when the positive result shows only zeros, for instance 0.001 under
    // "0.00".
    if (sections.size() > 2 && !sections[2].isEmpty() && isZeroText(text))
        return formatWithMask(parseNumberMask(sections[2]), 0);
    // A minus sign is added only to a nonzero text, so -0.001 under "0.00" gives "0.00".
    if (value < 0 && !isZeroText(text))
        return QLatin1Char('-') + text;
    return text;
}

QString FormatDateTime(const QString& mask, const QDateTime& value) {
    const QDate date = value.date();
    const QTime time = value.time();
    const QLocale locale;
    QString out;
    bool afterHour = false;
    for (int i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        if (isQuote(mask[i])) {
            const int end = skipQuoted(mask, i);
            out += mask.mid(i + 1, std::max(0, end - i - 2));
            i = end;
            continue;
        }
        const int n = runLength(mask, i);
        bool hour = false;
        // A run of one or two d's gives the day number; three gives the short weekday name and
        // four or more the long name.
        if (c == QLatin1Char('d')) {
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += padded(date.day(), 2);
            else
                out += locale.dayName(date.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (c == QLatin1Char('m') && afterHour) {
            out += n == 1 ? QString::number(time.minute()) : padded(time.minute(), 2);
        } else if (c == QLatin1Char('m')) {
            if (n <= 2)
                out += n == 1 ? QString::number(date.month()) : padded(date.month(), 2);
            else
                out += locale.monthName(date.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (c == QLatin1Char('y')) {
            // One or two y's give the year modulo 100 padded to two digits; longer runs give the
            // year padded to four.
            out += n <= 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4);
        } else if (c == QLatin1Char('h')) {
            out += n == 1 ? QString::number(time.hour()) : padded(time.hour(), 2);
            hour = true;
        } else if (c == QLatin1Char('n')) {
            out += n == 1 ? QString::number(time.minute()) : padded(time.minute(), 2);
        } else if (c == QLatin1Char('s')) {
            out += n == 1 ? QString::number(time.second()) : padded(time.second(), 2);
        } else if (c == QLatin1Char('z')) {
            out += n < 3 ? QString::number(time.msec()) : padded(time.msec(), 3);
        } else {
            out += mask.mid(i, n);
            i += n;
            // Skipping the reset of afterHour lets "hh:mm" treat mm as minutes across the colon.
            continue; // separators keep an hour's claim on the next "m"
        }
        // Any letter other than h clears the claim, so in "hh dd mm" the mm is the month.
        afterHour = hour;
        i += n;
    }
    return out;
}

} // namespace DisplayFormat
