// Feeds one input to every reader of the issue tracker's and the e-mail
// service's answers. Each either reads or raises the program's Exception;
// what GravarTicket keeps holds its promises (no notes without text, no
// screen picture among the files, no id twice).
#include "db/Exception.h"
#include "services/tracker/TrackerReplies.h"

#include <QSet>
#include <cstdint>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

template <class F> void tentar(F f) {
    try {
        f();
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    tentar([&] {
        TTicket t;
        GravarTicket(t, bytes);
        GravarTicket(t, bytes);
        QSet<qint64> notas, anexos;
        for (const TNotaTicket& n : t.notas) {
            check(!n.texto.trimmed().isEmpty());
            check(!notas.contains(n.id));
            notas.insert(n.id);
        }
        for (const TAnexoTicket& a : t.anexos) {
            check(a.nome != kNomeImagemTela);
            check(!anexos.contains(a.id));
            anexos.insert(a.id);
        }
    });
    tentar([&] { LerIssueCriada(bytes); });
    tentar([&] { LerPaginaTickets(bytes); });
    tentar([&] { LerProjetos(bytes); });
    tentar([&] { LerUsuarioAtual(bytes); });
    tentar([&] { LerMembros(bytes); });
    tentar([&] { LerPrioridades(bytes); });
    tentar([&] { check(!LerTokenUpload(bytes).isEmpty()); });
    tentar([&] { LerErros(bytes); });
    tentar([&] { LerRespostaEmail(bytes); });
    return 0;
}
