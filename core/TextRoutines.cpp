/*
 * Strips accents by two replacement maps, cleans control characters and blanks, escapes HTML, pads
 * with zeros, splits lists, and converts between text and Windows-1252 bytes for MD5, Base64 and
 * hex decoding. The public routines mostly chain the anonymous helpers. LimparTexto runs the
 * control and blank cleanup, then map B, then the blanking of characters above 126. TextoParaHtml
 * reuses the cleanup and map A before escaping. The Windows-1252 codec is looked up once and
 * shared by every byte conversion.
 */
#include "core/TextRoutines.h"

#include <QCryptographicHash>
#include <QTextCodec>

namespace {

// Map A, in the order it is applied.
const char16_t kMapAFrom[] = u"áÁâÂãÃàÀéÉêÊíÍóÓõÕôÔúÚüÜçÇ";
// Paired by index with kMapAFrom, so both must hold the same number of characters; the loop ends
// at this array's terminating zero.
const char kMapATo[] = "aAaAaAaAeEeEiIoOoOoOuUuUcC";

QString applyMapA(QString text) {
    for (int i = 0; kMapATo[i]; ++i)
        text.replace(QChar(kMapAFrom[i]), QLatin1Char(kMapATo[i]));
    return text;
}

QString applyMapB(QString text) {
    text.replace(QChar(0x00B0), QLatin1Char('o')); // degree sign
    text = applyMapA(text);
    text.replace(QChar(0x00BA), QLatin1Char('o'));
    text.replace(QChar(0x00AA), QLatin1Char('a'));
    text.replace(QChar(0x00A7), QStringLiteral("Par."));
    text.remove(QChar(0x00B4)); // acute accent
    return text;
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ');
}

// Control characters below 32 go, except the carriage return, which counts
// as a blank; a blank is kept only after a kept character that is not one.
QString cleanControlsAndBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // A line feed is below 32 and not a blank, so it is dropped outright; "a\r\n b" comes out
        // as "a b".
        const bool blank = isBlank(c) || c == QLatin1Char('\r');
        if (!blank && c.unicode() < 32)
            continue;
        if (blank) {
            // Blanks go in only after a non-blank, so leading blanks vanish and runs shrink to
            // one, but one trailing blank can stay.
            if (!out.isEmpty() && !isBlank(out.back()))
                out += QLatin1Char(' ');
            continue;
        }
        out += c;
    }
    return out;
}

int hexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QTextCodec* windows1252() {
    static QTextCodec* codec = QTextCodec::codecForName("Windows-1252");
    return codec;
}

} // namespace

QString RemoverEspacosDuplos(const QString& text) {
    const QString trimmed = text.trimmed();
    QString out;
    out.reserve(trimmed.size());
    for (const QChar c : trimmed)
        if (!(isBlank(c) && !out.isEmpty() && isBlank(out.back())))
            out += c;
    return out;
}

QString RemoverAcentos(const QString& text) {
    return applyMapA(text);
}

QString RemoverAcentosEspeciais(const QString& text) {
    QString out = applyMapA(text);
    // The test is made per UTF-16 unit, so a character outside the Basic Multilingual Plane
    // becomes two blanks.
    for (QChar& c : out)
        if (c.unicode() > 126)
            c = QLatin1Char(' ');
    return out;
}

QString LimparTexto(const QString& text) {
    return RemoverAcentosEspeciais(applyMapB(cleanControlsAndBlanks(text)));
}

QString TextoParaHtml(const QString& text) {
    QString s = applyMapA(cleanControlsAndBlanks(text.trimmed()));
    // The ampersand goes first so the entities added by the next lines are not escaped again.
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    s.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    QString out;
    out.reserve(s.size());
    // toUcs4 joins surrogate pairs, so each code point becomes one reference; "ñ" is left alone by
    // map A and becomes "&#241;".
    for (const uint code : s.toUcs4()) {
        if (code > 126)
            out += QStringLiteral("&#%1;").arg(code);
        else
            out += QChar(code);
    }
    return out;
}

QString CompletarZeros(const QString& text, int length) {
    // rightJustified does not cut, so text already at or beyond the length comes back unchanged.
    return text.rightJustified(length, QLatin1Char('0'));
}

void SepararTexto(const QString& text, QChar separator, QStringList& list) {
    const QStringList pieces = text.split(separator);
    for (const QString& piece : pieces) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            list << trimmed;
    }
}

QByteArray TextoWindows1252(const QString& text) {
    return windows1252()->fromUnicode(text);
}

QString ResumoHex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(TextoWindows1252(text), QCryptographicHash::Md5).toHex());
}

QString CodificarBase64(const QString& text) {
    return QString::fromLatin1(TextoWindows1252(text).toBase64());
}

QString HexParaTexto(const QString& text) {
    QByteArray bytes;
    // pending is -1 or the high half of a pair. "41 4 x" gives the bytes 0x41 and 0x04, because
    // the blank after the lone 4 flushes it.
    int pending = -1;
    for (const QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            if (pending >= 0)
                bytes += char(pending);
            pending = -1;
        } else if (pending < 0) {
            pending = digit;
        } else {
            bytes += char(pending * 16 + digit);
            pending = -1;
        }
    }
    return windows1252()->toUnicode(bytes);
}

QString QuotedStr(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}
