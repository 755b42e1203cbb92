// Feeds one input to the readers of the tax-code table's downloaded files:
// the decoding into lines and both line readers. Every code taken is 4 or 8
// digits with a description, every unit line fits its columns.
#include "services/taxcodes/ImportacaoTIPI.h"

#include <cstdint>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool digitos(const QString& texto) {
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    for (const QString& linha : TabelaTIPI::Linhas(bytes)) {
        check(!linha.contains(QLatin1Char('\n')));
        if (const auto r = TabelaTIPI::LinhaNCM(linha)) {
            check((r->codigo.size() == 4 || r->codigo.size() == 8) && digitos(r->codigo));
            check(!r->descCompleta.isEmpty() && !r->descCompleta.contains(QLatin1Char('"')));
            check(r->descCompleta.startsWith(r->desc) && r->desc.size() <= 200);
        }
        if (const auto u = TabelaTIPI::LinhaUnidade(linha)) {
            check(!u->ncm.isEmpty() && u->ncm.size() <= 8);
            check(!u->unidade.isEmpty() && u->unidade.size() <= 10 && u->descricao.size() <= 30);
        }
    }
    return 0;
}
