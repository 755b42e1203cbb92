/*
 * Turns the customer's search filters into query pairs and keeps the tickets found. Pesquisar asks
 * TTrackerClient::ListarTickets for the matching ids, then gravarTodos reads each ticket with
 * LerTicket, fills its row through GravarTicket and sorts by atualizacao. AdicionarNota and
 * AdicionarArquivo send a change and then call Recarregar, so the row shows what the tracker now
 * holds.
 */
#include "services/tracker/Tickets.h"

#include "core/Exceptions.h"
#include "services/tracker/Tarefa.h"

namespace {

// The same project number TarefaCliente uses, as text for the query.
const QString kProjetoClientes = QStringLiteral("124");

QString captionTicket(qint64 id) {
    return QStringLiteral("Pesquisa Ticket \"%1\"").arg(id);
}

} // namespace

const QList<QPair<QString, QString>>& SituacoesTicket() {
    static const QList<QPair<QString, QString>> situacoes = {
        {QStringLiteral("Todas"), QStringLiteral("*")},
        {QStringLiteral("Nova"), QStringLiteral("1")},
        {QStringLiteral("Em andamento"), QStringLiteral("2")},
        {QStringLiteral("Pendente"), QStringLiteral("7")},
        {QStringLiteral("Resolvida"), QStringLiteral("3")},
        {QStringLiteral("Fechada"), QStringLiteral("5")},
        {QStringLiteral("Rejeitada"), QStringLiteral("6")},
        {QStringLiteral("Pausada"), QStringLiteral("8")},
    };
    return situacoes;
}

QList<QPair<QString, QString>> ParametrosPesquisa(const TFiltroTickets& filtro) {
    // Company and login are always sent, even when empty.
    QList<QPair<QString, QString>> q = {{QStringLiteral("project_id"), kProjetoClientes},
                                        {QStringLiteral("cf_4"), filtro.codEmpresa},
                                        {QStringLiteral("cf_5"), filtro.login}};
    if (filtro.ticket > 0)
        q.append({QStringLiteral("issue_id"), QString::number(filtro.ticket)});
    if (!filtro.texto.trimmed().isEmpty())
        q.append({filtro.porDescricao ? QStringLiteral("description") : QStringLiteral("subject"),
                  QStringLiteral("~") + filtro.texto});
    // Both dates are required; the value is "><" followed by the start and end dates in ISO form
    // joined by "|".
    if (filtro.inicial.isValid() && filtro.final.isValid())
        q.append({QStringLiteral("created_on"), QStringLiteral("><") + filtro.inicial.toString(Qt::ISODate) +
                                                    QLatin1Char('|') + filtro.final.toString(Qt::ISODate)});
    // A label that is not in SituacoesTicket leaves "*", meaning every status.
    QString status = QStringLiteral("*");
    for (const auto& s : SituacoesTicket())
        if (s.first == filtro.situacao)
            status = s.second;
    q.append({QStringLiteral("status_id"), status});
    return q;
}

int TListaTickets::Indice(qint64 id) const {
    for (int i = 0; i < m_tickets.size(); ++i)
        if (m_tickets[i].id == id)
            return i;
    return -1;
}

void TListaTickets::ordenar() {
    std::stable_sort(m_tickets.begin(), m_tickets.end(),
                     [](const TTicket& a, const TTicket& b) { return a.atualizacao < b.atualizacao; });
}

void TListaTickets::gravar(TTrackerClient& tracker, qint64 id) {
    // The read happens before the list is touched, so a failed request adds no row.
    const QByteArray body = tracker.LerTicket(id, captionTicket(id));
    int i = Indice(id);
    if (i < 0) {
        m_tickets.append(TTicket{});
        i = m_tickets.size() - 1;
    }
    // Working on a copy means a throw from GravarTicket leaves m_tickets[i] untouched; for a new
    // row, that is the default TTicket appended just above.
    TTicket copia = m_tickets[i];
    GravarTicket(copia, body); // a damaged answer leaves the row as it was
    m_tickets[i] = copia;
}

void TListaTickets::gravarTodos(TTrackerClient& tracker, const QVector<qint64>& ids) {
    try {
        for (qint64 id : ids)
            gravar(tracker, id);
    } catch (...) {
        // a row whose answer never came stays out, and the list stays sorted
        m_tickets.erase(
            std::remove_if(m_tickets.begin(), m_tickets.end(), [](const TTicket& t) { return t.id == 0; }),
            m_tickets.end());
        // Sorting before the rethrow keeps Tickets() ordered for whatever the form shows after the
        // error.
        ordenar();
        throw;
    }
    ordenar();
}

void TListaTickets::Pesquisar(TTrackerClient& tracker, const TFiltroTickets& filtro) {
    const QVector<qint64> ids =
        tracker.ListarTickets(ParametrosPesquisa(filtro), QStringLiteral("Pesquisa Tickets"));
    // The list is cleared only after ListarTickets has returned, which is what keeps the old rows
    // when that request throws.
    m_tickets.clear();
    gravarTodos(tracker, ids);
}

int TListaTickets::Recarregar(TTrackerClient& tracker, qint64 id) {
    gravarTodos(tracker, {id});
    // Sorting can move the row, so its index is looked up after the read.
    return Indice(id);
}

void TListaTickets::AdicionarNota(TTrackerClient& tracker, qint64 id, const QString& nota) {
    // Both checks raise before any request, so nothing is sent for an unknown ticket or a blank
    // note.
    if (m_tickets.isEmpty() || Indice(id) < 0)
        throw EAvisoTicket(QStringLiteral("Pesquise o Ticket antes de Adicionar as Notas."));
    if (nota.trimmed().isEmpty())
        throw EAvisoTicket(QStringLiteral("Informe a Descrição da Nota."));
    tracker.AdicionarNota(id, nota);
    Recarregar(tracker, id);
}

void TListaTickets::AdicionarArquivo(TTrackerClient& tracker, qint64 id, const QString& caminho) {
    const int i = Indice(id);
    if (i < 0)
        throw EAvisoTicket(QStringLiteral("Pesquise o Ticket antes de Adicionar as Notas."));
    // Duplicates are judged by the cleaned name that will be uploaded, so "a b.pdf" clashes with
    // an existing "ab.pdf".
    const QString nome = NomeAnexo(caminho);
    for (const TAnexoTicket& a : m_tickets[i].anexos)
        if (a.nome == nome)
            throw EAvisoTicket(QStringLiteral("Já existe um Anexo com esse Nome de Arquivo."));
    // Two requests are made: the upload returns a token, then a PUT attaches that token to the
    // issue; the row is read again afterwards.
    const QString token = tracker.Upload(caminho, nome);
    tracker.AdicionarArquivos(id, {{token, nome, TipoConteudo(caminho)}});
    Recarregar(tracker, id);
}
