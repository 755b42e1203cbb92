#include "station/BarcodeDecoder.h"

namespace {

bool allDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Box numbers are plain digits; the signs, separators, blanks and
// exponents a number conversion takes would let malformed labels through.
qint64 digitsValue(const QString& digits) {
    return digits.isEmpty() || !allDigits(digits) ? 0 : digits.toLongLong();
}

} // namespace

TBarcode DecodificarCodigoBarras(const QString& text, bool codBarra12DigComSetor) {
    TBarcode barcode;
    const int length = text.size();
    QString digits;
    if (length == 10) {
        digits = text.mid(1, 7);
        barcode.DezDigitos = true;
    } else if (length == 12 && codBarra12DigComSetor) {
        digits = text.mid(1, 9);
    } else if (length == 12) {
        digits = text.mid(1, 11);
    } else {
        digits = text.mid(1, length - 2);
    }
    barcode.Numero = digitsValue(digits);
    // A garbled read must not hand the station a sector for the rest of its
    // run: only a label that reads whole carries one.
    if (length == 12 && codBarra12DigComSetor && barcode.Numero != 0 && allDigits(text))
        barcode.Setor = text.mid(10, 2);
    return barcode;
}
