// Feeds one input to every routine that takes outside text, as UTF-8 and as
// Latin-1, and checks what must hold whatever the input. The first bytes
// also make a number for the rounding and the amount in words.
#include "core/AmountInWords.h"
#include "core/JoinPruning.h"
#include "core/Rounding.h"
#include "core/TaxpayerNumber.h"
#include "core/TextRoutines.h"
#include "db/Exception.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// check traps on the spot, so the fuzzer keeps the input that broke the claim as a crash, whatever
// the build's assert settings.
void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// True only when every character is in the ASCII range 32 to 126; an empty string passes.
bool printable(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string digits = TaxpayerNumber::Digits(bytes);
    // Formatting and the CPF and CNPJ forms may only add punctuation: taking the digits out again
    // must give the same digits, even for input that is no taxpayer number at all.
    check(TaxpayerNumber::Digits(TaxpayerNumber::Format(bytes)) == digits);
    // A number counts as valid only with 11 or 14 digits.
    check(!TaxpayerNumber::IsValid(bytes) || digits.size() == 11 || digits.size() == 14);
    check(TaxpayerNumber::Digits(TaxpayerNumber::CpfForm(digits)) == digits);
    check(TaxpayerNumber::Digits(TaxpayerNumber::CnpjForm(digits)) == digits);

    const QString utf8 = QString::fromUtf8(bytes.data(), int(bytes.size()));
    const QString latin1 = QString::fromLatin1(bytes.data(), int(bytes.size()));
    // The same bytes give different text in the two decodings, since UTF-8 replaces bad sequences
    // and Latin-1 takes one character per byte, so each property is checked on both.
    for (const QString& s : {utf8, latin1}) {
        PruneJoins(s);
        check(printable(LimparTexto(s).remove(QLatin1Char(' '))) || LimparTexto(s).isEmpty());
        const QString html = TextoParaHtml(s);
        // Besides being printable, the HTML must carry none of the four characters below, so every
        // one of them is escaped.
        check(printable(html.trimmed().remove(QLatin1Char(' '))) || html.trimmed().isEmpty());
        for (const QChar c : {QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('"'), QLatin1Char('\'')})
            check(!html.contains(c));
        check(!RemoverEspacosDuplos(s).contains(QStringLiteral("  ")));
        check(HexParaTexto(s).size() <= s.size());
        // The hex digest is 32 characters whatever the length of the text, the empty text
        // included.
        check(ResumoHex(s).size() == 32);
        CodificarBase64(s);
        RemoverAcentosEspeciais(s);
        QuotedStr(s);
        // size % 64 − 8 gives widths from −8 to 55, so negative widths are tried too; a 3-byte
        // input gives −5.
        CompletarZeros(s, int(size % 64) - 8);
        QStringList pieces;
        // The separator is the text's own first character, or ';' for the empty text, which has no
        // front() to take.
        SepararTexto(s, s.isEmpty() ? QLatin1Char(';') : s.front(), pieces);
    }

    // The first eight bytes become a double by memcpy, which also needs no alignment; any bit
    // pattern can come, NaN and infinities included.
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        RoundDecimal(int(data[0] % 12), value);
        RoundIfFractional(int(data[0] % 12), value);
        try {
            // AmountInWords may refuse a value with EConvertError; any result it does give starts
            // with a space.
            check(AmountInWords(size % 2 ? QStringLiteral("M") : QStringLiteral("N"), value)
                      .startsWith(QLatin1Char(' ')));
        } catch (const EConvertError&) {
        }
    }
    return 0;
}
