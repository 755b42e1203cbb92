// The customer's tickets in the issue tracker, as the ticket forms handle
// them: create one (with files), list them, add a note.

#include "app/tool/Commands.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "services/tracker/Solicitante.h"
#include "services/tracker/Tarefa.h"
#include "services/tracker/Tickets.h"

namespace {

// Declared for every ticket action in ticketCommand, so --usuario may follow create, list or note.
const QString kUsuario = QStringLiteral("--usuario");

// The user is switched only after Iniciar, so the filter, the requester and the login read below
// all use the named user.
void iniciar(const TToolArguments& args) {
    GetSistema().Iniciar();
    if (args.Has(kUsuario))
        GetSistema().SetUsuario(args.Value(kUsuario));
}

// Every search starts from the current company and user; list and note narrow it from there.
TFiltroTickets filtroDoUsuario() {
    TFiltroTickets filtro;
    filtro.codEmpresa = GetSistema().CodEmpresa();
    filtro.login = GetSistema().Usuario();
    return filtro;
}

// An invalid date becomes an empty string instead of an ISO text.
QString dataHora(const QDateTime& quando) {
    return quando.isValid() ? quando.toString(Qt::ISODate) : QString();
}

// The attachment names are gathered by a lambda called in place, in the ticket's own order.
TJsonObject linhaTicket(const TTicket& t) {
    return TJsonObject()
        .number("id", t.id)
        .text("subject", t.titulo)
        .text("status", t.status.nome)
        .text("sistema", t.cfSistema)
        .text("created", dataHora(t.criacao))
        .text("updated", dataHora(t.atualizacao))
        .number("notes", t.notas.size())
        .texts("attachments", [&] {
            QStringList nomes;
            for (const TAnexoTicket& a : t.anexos)
                nomes << a.nome;
            return nomes;
        }());
}

// ticket create --subject S --description D [--attach FILE]...
void criar(TToolOutput& output, const TToolArguments& args) {
    // Read for the current user, so after iniciar it already reflects --usuario.
    const TSolicitante solicitante = LerSolicitante(GetSistema().Usuario());
    TTicketCliente ticket;
    ticket.solicitante = solicitante.nome;
    ticket.email = solicitante.email;
    ticket.codEmpresa = GetSistema().CodEmpresa();
    ticket.login = GetSistema().Usuario();
    ticket.titulo = args.Value(QStringLiteral("--subject"));
    ticket.descricao = args.Value(QStringLiteral("--description"));
    TListaAnexos anexos;
    // Each --attach adds one file, in the order given.
    for (const QString& caminho : args.Values(QStringLiteral("--attach")))
        anexos.Adicionar(caminho);
    TTrackerClient tracker = TTrackerClient::DaInstalacao();
    // The tracker user is looked up only when both name and email are non-blank; otherwise
    // usuarioTracker keeps its default, which is what "watcher" prints.
    if (!ticket.solicitante.trimmed().isEmpty() && !ticket.email.trimmed().isEmpty())
        ticket.usuarioTracker = BuscarUsuarioRedmine(ticket.email);
    const TIssueCriada criada = EnviarTicketCliente(tracker, anexos, ticket);
    output.Line(TJsonObject()
                    .number("id", criada.id)
                    .text("tracker", criada.tracker)
                    .number("watcher", ticket.usuarioTracker)
                    .text("message", MensagemCriado(criada)));
}

// ticket list [--status NAME]
void listar(TToolOutput& output, const TToolArguments& args) {
    TFiltroTickets filtro = filtroDoUsuario();
    // --status replaces the filter's default only when given. The name must equal the first member
    // of one of SituacoesTicket's pairs exactly, or the command fails before contacting the
    // tracker.
    filtro.situacao = args.Value(QStringLiteral("--status"), filtro.situacao);
    const auto& situacoes = SituacoesTicket();
    if (std::none_of(situacoes.begin(), situacoes.end(),
                     [&](const auto& s) { return s.first == filtro.situacao; }))
        throw TToolArguments::Error(
            QStringLiteral("--status takes Todas, Nova, Em andamento, Pendente, Resolvida, "
                           "Fechada, Rejeitada or Pausada"));
    TTrackerClient tracker = TTrackerClient::DaInstalacao();
    TListaTickets lista;
    lista.Pesquisar(tracker, filtro);
    for (const TTicket& t : lista.Tickets())
        output.Line(linhaTicket(t));
}

// ticket note ID TEXT: only on a ticket of this company and user.
void nota(TToolOutput& output, const TToolArguments& args) {
    bool ok = false;
    // Word 0 is "note". Both Required calls run before the check, so a missing number or text is
    // reported as missing. A non-numeric number, a number of zero or less, or a fourth word fails
    // next.
    const qint64 id = args.Required(1, "the ticket number").toLongLong(&ok);
    const QString texto = args.Required(2, "the note's text");
    if (!ok || id <= 0 || args.Positional().size() > 3)
        throw TToolArguments::Error(QStringLiteral("ticket note takes a ticket number and one text"));
    TFiltroTickets filtro = filtroDoUsuario();
    filtro.ticket = id;
    TTrackerClient tracker = TTrackerClient::DaInstalacao();
    TListaTickets lista;
    // The note goes through the list just searched for this id under the user's filter, and the
    // printed line is that ticket's entry in the same list after the note was added.
    lista.Pesquisar(tracker, filtro);
    lista.AdicionarNota(tracker, id, texto);
    output.Line(linhaTicket(lista.Tickets()[lista.Indice(id)]));
}

void ticketCommand(TToolOutput& output, const QStringList& arguments) {
    const TToolArguments args(arguments, {QStringLiteral("--subject"), QStringLiteral("--description"),
                                          QStringLiteral("--attach"), QStringLiteral("--status"), kUsuario});
    // create and list accept only the action word, while note checks its own word count in nota.
    // iniciar runs only after the action is recognised, so a wrong action fails without starting
    // the system.
    const QString what = args.Required(0, "create, list or note");
    if (what == QLatin1String("create") && args.Positional().size() == 1) {
        iniciar(args);
        criar(output, args);
    } else if (what == QLatin1String("list") && args.Positional().size() == 1) {
        iniciar(args);
        listar(output, args);
    } else if (what == QLatin1String("note")) {
        iniciar(args);
        nota(output, args);
    } else {
        throw TToolArguments::Error(QStringLiteral("ticket takes create, list or note"));
    }
}

} // namespace

QVector<TToolCommand> TrackerCommands() {
    return {
        {"ticket",
         "create --subject S --description D [--attach FILE]... | list [--status NAME] | note ID TEXT "
         "[--usuario NAME]",
         "the company's tickets in the issue tracker: open one with files, list them with their notes and "
         "files, add a note",
         ticketCommand},
    };
}
