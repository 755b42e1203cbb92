#include "station/BarcodeDecoder.h"

namespace {

// Box numbers are plain digits; the signs, separators, blanks and
// exponents a number conversion takes would let malformed labels through.
qint64 digitsValue(const QString& digits) {
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    return digits.isEmpty() ? 0 : digits.toLongLong();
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
        barcode.Setor = text.mid(10, 2);
    } else if (length == 12) {
        digits = text.mid(1, 11);
    } else {
        digits = text.mid(1, length - 2);
    }
    barcode.Numero = digitsValue(digits);
    return barcode;
}
