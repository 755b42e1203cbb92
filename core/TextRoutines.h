#pragma once

#include <QString>
#include <QStringList>

// Text routines of URotinas that need nothing but the toolkit's core (the
// fuzz target compiles this unit on its own).

// Trims the ends, then keeps the first blank of every run of blanks.
QString RemoverEspacosDuplos(const QString& text);
// Accent map A: á→a, Á→A, â, ã, à, é, ê, í, ó, õ, ô, ú, ü, ç and their capitals.
QString RemoverAcentos(const QString& text);
// Map A, then every character above code 126 becomes a blank.
QString RemoverAcentosEspeciais(const QString& text);
// For printing: control characters go (a carriage return becomes one blank
// between words), no blank at the start or after another blank; then
// map B (°, º → o, ª → a, § → "Par.", ´ removed, and map A) and
// RemoverAcentosEspeciais.
QString LimparTexto(const QString& text);
// For HTML: trimmed and cleaned as LimparTexto cleans, map A, the five
// markup characters escaped, every character above 126 as "&#code;".
QString TextoParaHtml(const QString& text);
// "0" characters before the text until it has the length.
QString CompletarZeros(const QString& text, int length);
// Adds each trimmed, non-empty piece between separators to the list.
void SepararTexto(const QString& text, QChar separator, QStringList& list);

// The text's Windows-1252 bytes, which the maker's servers hash and decode.
QByteArray TextoWindows1252(const QString& text);
// MD5 of those bytes in lower-case hexadecimal; their Base64.
QString ResumoHex(const QString& text);
QString CodificarBase64(const QString& text);
// Pairs of hexadecimal digits as Windows-1252 character codes; any other
// character ends a pending half pair, which counts as one character; a half
// pair left at the end is dropped.
QString HexParaTexto(const QString& text);

// A text as an SQL literal: in single quotes, inner quotes doubled.
QString QuotedStr(const QString& text);
