// Feeds one input to the readers of the maker API's answers: the token
// answer, the tracker-user list and the registry consultation. Each either
// reads or raises the program's Exception; what the consultation yields
// passes through the edits' cleaning, whose results keep their promises.
#include "db/Exception.h"
#include "services/maker/MakerReplies.h"
#include "services/registry/ConsultaReceita.h"

#include <cstdint>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    try {
        // A token always comes with a positive validity.
        const TRespostaToken token = LerRespostaToken(bytes);
        check(token.accessToken.isEmpty() || token.expiresIn > 0);
    } catch (const Exception&) {
    }
    try {
        LerUsuariosTracker(bytes);
    } catch (const Exception&) {
    }
    TDadosReceita dados;
    try {
        LerConsulta(bytes, dados);
    } catch (const Exception&) {
    }
    for (const QChar c : SomenteDigitos(dados.ie))
        check(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    const QString cep = FormatarCep(dados.cep);
    check(dados.cep.size() == 8 ? cep.size() == 9 && cep[5] == QLatin1Char('-') : cep == dados.cep);
    for (const QChar c : dados.cidade)
        check(c.unicode() >= 32 && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')));
    check(LimparCidade(dados.cidade) == dados.cidade);
    // The company key of whatever text came is one line of Base64.
    const QString chave =
        MontarChaveEmpresa(dados.nome, dados.uf, QString::fromUtf8(bytes), QDate(2026, 1, 1));
    check(!chave.contains(QLatin1Char('\n')) &&
          QByteArray::fromBase64(chave.toLatin1()).startsWith("{\"chave\":\""));
    return 0;
}
