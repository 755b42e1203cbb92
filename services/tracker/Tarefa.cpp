/*
 * Builds the JSON bodies of the customer ticket and the internal task, keeps the attachment list
 * with its upload tokens, and orders the user's projects as an indented tree. EnviarTicketCliente
 * runs the customer path: ConferirTicketCliente, then TListaAnexos::EnviarAnexos so each row gets
 * a token, then IssueCliente, whose "uploads" member comes from TListaAnexos::Uploads, and finally
 * TTrackerClient::CriarIssue. The internal form builds its body through TarefaInterna,
 * TituloInterno, DescricaoInterna and IssueInterna. Every body is built with TJsonOrdenado, so
 * members appear in the order of the calls.
 */
#include "services/tracker/Tarefa.h"

#include "core/TextRoutines.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace {

// Every line break in both descriptions is CR LF.
const QString kQuebra = QStringLiteral("\r\n");

// A Markdown image reference to kNomeImagemTela, the file name CapturarTela saves the screen
// picture under.
QString linhaImagem() {
    return QStringLiteral("Imagem da Tela:") + kQuebra + QStringLiteral("![](") + kNomeImagemTela +
           QLatin1Char(')');
}

// Custom fields as a JSON array of {"id","value"} objects; ids 4 and 5 are the ones
// ParametrosPesquisa filters on as cf_4 and cf_5, so the customer search finds tickets by company
// and login.
QByteArray camposCliente(const QString& codEmpresa, const QString& login, const QString& email) {
    const QList<QPair<int, QString>> campos = {
        {4, codEmpresa}, {5, login}, {6, email}, {7, QStringLiteral("ORU")}};
    QList<QByteArray> itens;
    for (const auto& c : campos)
        itens << TJsonOrdenado()
                     .Numero(QStringLiteral("id"), c.first)
                     .Texto(QStringLiteral("value"), c.second)
                     .Json();
    return TJsonOrdenado::Lista(itens);
}

} // namespace

// The last step removes every remaining blank, so the result never contains a space.
QString NomeAnexo(const QString& caminho) {
    return RemoverEspacosDuplos(LimparTexto(QFileInfo(caminho).fileName())).remove(QLatin1Char(' '));
}

QString TipoConteudo(const QString& caminho) {
    return QMimeDatabase().mimeTypeForFile(caminho).name();
}

// Linear scan with exact, case-sensitive path comparison.
bool TListaAnexos::Contem(const QString& caminho) const {
    return std::any_of(m_anexos.begin(), m_anexos.end(),
                       [&](const TAnexo& a) { return a.caminho == caminho; });
}

// An empty path is refused like a duplicate; a new row starts with an empty token, which is what
// marks it for EnviarAnexos.
bool TListaAnexos::Adicionar(const QString& caminho) {
    if (caminho.isEmpty() || Contem(caminho))
        return false;
    m_anexos.append({caminho, NomeAnexo(caminho), {}});
    return true;
}

// Out-of-range rows, including -1 for no selection, are ignored.
void TListaAnexos::Remover(int linha) {
    if (linha >= 0 && linha < m_anexos.size())
        m_anexos.remove(linha);
}

// Iterating by reference writes each token into the stored row; when Upload throws, the rows
// before it already hold theirs.
void TListaAnexos::EnviarAnexos(TTrackerClient& tracker) {
    for (TAnexo& a : m_anexos)
        if (a.token.isEmpty())
            a.token = tracker.Upload(a.caminho, a.nome);
}

// The content type is looked up again from the path on each call; it is not stored in the row.
QByteArray TListaAnexos::Uploads() const {
    QList<QByteArray> itens;
    for (const TAnexo& a : m_anexos)
        itens << TJsonOrdenado()
                     .Texto(QStringLiteral("token"), a.token)
                     .Texto(QStringLiteral("filename"), a.nome)
                     .Texto(QStringLiteral("content_type"), TipoConteudo(a.caminho))
                     .Json();
    return TJsonOrdenado::Lista(itens);
}

// Assigned, title and description stay at their defaults, so IssueCliente leaves out
// assigned_to_id unless the caller sets it.
TTarefa TarefaCliente() {
    TTarefa t;
    t.projeto = 124;
    t.tipo = 40;
    t.situacao = 1;
    t.prioridade = 2;
    return t;
}

// Example: solicitante "Ana", blank screen path, description "Erro" and imagemTela false give
// "Solicitante: Ana\r\n\r\nErro\r\n\r\n". The screen block is skipped when the path is blank after
// trimming, whatever formulario and versao hold.
QString DescricaoCliente(const QString& solicitante, const TOrigemTela& origem, const QString& descricao,
                         bool imagemTela) {
    QString texto = QStringLiteral("Solicitante: ") + solicitante + kQuebra + kQuebra;
    if (!origem.caminhoTela.trimmed().isEmpty())
        texto += QStringLiteral("Caminho da Tela: ") + origem.caminhoTela + kQuebra +
                 QStringLiteral("Formulário: ") + origem.formulario + kQuebra +
                 QStringLiteral("Versão Sistema: ") + origem.versao + kQuebra + kQuebra;
    texto += descricao + kQuebra + kQuebra;
    if (imagemTela)
        texto += linhaImagem();
    return texto;
}

// assigned_to_id and watcher_user_ids are sent only for positive ids, so a zero from TarefaCliente
// or an unknown requester sends neither; "uploads" and the custom fields are always present.
QByteArray IssueCliente(const TTarefa& tarefa, const QString& descricao, qint64 usuarioTracker,
                        const TListaAnexos& anexos, const QString& codEmpresa, const QString& login,
                        const QString& email) {
    TJsonOrdenado issue;
    issue.Numero(QStringLiteral("project_id"), tarefa.projeto)
        .Numero(QStringLiteral("tracker_id"), tarefa.tipo)
        .Numero(QStringLiteral("status_id"), tarefa.situacao)
        .Numero(QStringLiteral("priority_id"), tarefa.prioridade);
    if (tarefa.atribuido > 0)
        issue.Numero(QStringLiteral("assigned_to_id"), tarefa.atribuido);
    issue.Texto(QStringLiteral("subject"), tarefa.titulo).Texto(QStringLiteral("description"), descricao);
    if (usuarioTracker > 0)
        issue.Bruto(QStringLiteral("watcher_user_ids"),
                    TJsonOrdenado::Lista({QByteArray::number(usuarioTracker)}));
    issue.Bruto(QStringLiteral("uploads"), anexos.Uploads())
        .Bruto(QStringLiteral("custom_fields"), camposCliente(codEmpresa, login, email));
    return TJsonOrdenado().Bruto(QStringLiteral("issue"), issue.Json()).Json();
}

// The first field that is blank after trimming raises its own message, so only one alert shows at
// a time.
void ConferirTicketCliente(const TTicketCliente& ticket) {
    const QList<QPair<QString, QString>> exigidos = {
        {ticket.solicitante, QStringLiteral("Informe o Nome do Solicitante")},
        {ticket.email, QStringLiteral("Informe o Email do Solicitante")},
        {ticket.titulo, QStringLiteral("Informe o Título da Tarefa")},
        {ticket.descricao, QStringLiteral("Informe a Descrição da Tarefa")},
    };
    for (const auto& e : exigidos)
        if (e.first.trimmed().isEmpty())
            throw EAvisoTicket(e.second);
}

// The check runs before any upload, so a missing field sends nothing; uploads run before the body
// is built because Uploads() reads the tokens they store. If CriarIssue fails, the tokens stay in
// the list and a retry does not upload those files again.
TIssueCriada EnviarTicketCliente(TTrackerClient& tracker, TListaAnexos& anexos,
                                 const TTicketCliente& ticket) {
    ConferirTicketCliente(ticket);
    anexos.EnviarAnexos(tracker);
    TTarefa tarefa = TarefaCliente();
    tarefa.titulo = ticket.titulo;
    const QString descricao =
        DescricaoCliente(ticket.solicitante, ticket.origem, ticket.descricao, ticket.imagemTela);
    return tracker.CriarIssue(IssueCliente(tarefa, descricao, ticket.usuarioTracker, anexos,
                                           ticket.codEmpresa, ticket.login, ticket.email));
}

// Example: tracker "Suporte" and id 512 give "Suporte #512".
QString NumeroTicket(const TIssueCriada& criada) {
    return criada.tracker + QStringLiteral(" #") + QString::number(criada.id);
}

QString MensagemCriado(const TIssueCriada& criada) {
    return NumeroTicket(criada) + QStringLiteral(" criado com Sucesso.");
}

// Unlike TarefaCliente, keeps the user, which IssueInterna compares with the fixed watcher.
TTarefa TarefaInterna(qint64 usuario) {
    TTarefa t;
    t.usuario = usuario;
    t.projeto = 83;
    t.tipo = 15;
    t.situacao = 1;
    t.prioridade = 2;
    return t;
}

// Example: ("42", "Falha") gives "Ticket 42 - Falha"; an empty ticket leaves the title unchanged.
QString TituloInterno(const QString& ticket, const QString& titulo) {
    return ticket.isEmpty() ? titulo : QStringLiteral("Ticket ") + ticket + QStringLiteral(" - ") + titulo;
}

// The database line is always written, then a blank line and the description; the image line is
// added only when a screen path is also present, so imagemTela alone adds nothing.
QString DescricaoInterna(const TOrigemTela& origem, const QString& bancoDados, const QString& descricao,
                         bool imagemTela) {
    QString texto;
    const bool comTela = !origem.caminhoTela.trimmed().isEmpty();
    if (comTela)
        texto += QStringLiteral("Caminho da Tela: ") + origem.caminhoTela + kQuebra +
                 QStringLiteral("Formulário: ") + origem.formulario + kQuebra;
    texto += bancoDados + kQuebra + kQuebra + descricao;
    if (imagemTela && comTela)
        texto += kQuebra + kQuebra + linhaImagem();
    return texto;
}

// Here assigned_to_id is always sent, even as 0. The fixed watcher is added unless it is the
// task's own user, so that user is not listed as a watcher of their own task.
QByteArray IssueInterna(const TTarefa& tarefa, const QString& titulo, const QString& descricao,
                        const TListaAnexos& anexos) {
    TJsonOrdenado issue;
    issue.Numero(QStringLiteral("project_id"), tarefa.projeto)
        .Numero(QStringLiteral("tracker_id"), tarefa.tipo)
        .Numero(QStringLiteral("status_id"), tarefa.situacao)
        .Numero(QStringLiteral("priority_id"), tarefa.prioridade)
        .Numero(QStringLiteral("assigned_to_id"), tarefa.atribuido)
        .Texto(QStringLiteral("subject"), titulo)
        .Texto(QStringLiteral("description"), descricao);
    if (tarefa.usuario != kObservadorInterno)
        issue.Bruto(QStringLiteral("watcher_user_ids"),
                    TJsonOrdenado::Lista({QByteArray::number(kObservadorInterno)}));
    issue.Bruto(QStringLiteral("uploads"), anexos.Uploads());
    return TJsonOrdenado().Bruto(QStringLiteral("issue"), issue.Json()).Json();
}

// Depth comes from walking parent ids through the list. Example with projects 1 (no parent), 2
// (parent 1), 3 (parent 2) and doUsuario {3, 9, 3}: 3 gets nivel 2, six blanks before its name and
// ordem 2; 9 is not listed, so it keeps nome "9", nivel 0 and ordem 3, the list size; the second 3
// is skipped. The sort then puts 3 before 9.
QVector<TProjetoListado> ProjetosDoUsuario(const QVector<TProjetoTracker>& projetos,
                                           const QVector<qint64>& doUsuario) {
    // When an id repeats in the tracker's list, its first position wins.
    QHash<qint64, int> posicao;
    for (int i = 0; i < projetos.size(); ++i)
        if (!posicao.contains(projetos[i].id))
            posicao.insert(projetos[i].id, i);
    auto nivel = [&](const TProjetoTracker& p) {
        int n = 0;
        // A link outside the list ends the walk; the bound guards a cycle.
        for (qint64 pai = p.parent; pai > 0 && posicao.contains(pai) && n < projetos.size(); ++n)
            pai = projetos[posicao.value(pai)].parent;
        return n;
    };
    QVector<TProjetoListado> out;
    for (qint64 id : doUsuario) {
        // Repeated ids in doUsuario are dropped by a linear search of what was already output.
        if (std::any_of(out.begin(), out.end(), [&](const TProjetoListado& p) { return p.id == id; }))
            continue;
        // A project the list lacks goes last, under its number.
        TProjetoListado item{id, QString::number(id), projetos.size(), 0};
        if (posicao.contains(id)) {
            const TProjetoTracker& p = projetos[posicao.value(id)];
            item.nivel = nivel(p);
            item.ordem = posicao.value(id);
            item.nome = QString(3 * item.nivel, QLatin1Char(' ')) + p.nome;
        }
        out << item;
    }
    // Stable, so projects missing from the list, which all share the same ordem, keep their order
    // in doUsuario.
    std::stable_sort(out.begin(), out.end(),
                     [](const TProjetoListado& a, const TProjetoListado& b) { return a.ordem < b.ordem; });
    return out;
}
