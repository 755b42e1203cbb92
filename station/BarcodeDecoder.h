#pragma once

#include <QString>

// What the label of a collective box says. The first character of a
// barcode is never part of the box number; how many characters at the end
// are not depends on the length:
//   10             positions 2-8, a 10-digit label (positions 9-10 ignored)
//   12 with sector positions 2-10, then a sector code in 11-12
//   12 without     positions 2-12
//   11, 13 to 20   positions 2 to the last but one
struct TBarcode {
    qint64 Numero = 0; // 0 when the text carries no number; at most 18 digits, so exact
    bool DezDigitos = false;
    // Positions 11-12 of a 12-character barcode with sector, when all twelve
    // are digits and the box number is not 0; empty otherwise.
    QString Setor;
};

// The edit takes at most this many characters.
constexpr int kMaxBarcodeLength = 20;
constexpr int kMinBarcodeLength = 10;

// Decodes a barcode of kMinBarcodeLength to kMaxBarcodeLength characters.
// Only decimal digits make a number: anything else (blanks, signs,
// separators, letters) leaves it 0.
TBarcode DecodificarCodigoBarras(const QString& text, bool codBarra12DigComSetor);
