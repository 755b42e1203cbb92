#pragma once

#include "services/tracker/TrackerClient.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The customer's ticket search: its filters and the list it keeps. No
// widgets.

// The "Situação" entries and the status each sends ("*": every status).
const QList<QPair<QString, QString>>& SituacoesTicket();

struct TFiltroTickets {
    QString codEmpresa;
    QString login;
    qint64 ticket = 0;
    bool porDescricao = false; // else by subject
    QString texto;             // sent untrimmed; blanks only add no filter
    QDate inicial, final;      // a range only with both
    QString situacao = QStringLiteral("Todas");
};

// The query values of the list request, each encoded on its own.
QList<QPair<QString, QString>> ParametrosPesquisa(const TFiltroTickets& filtro);

// The tickets of the last search, ordered by their last update.
class TListaTickets {
public:
    // Replaces the list with every matching ticket, each read with its
    // messages and files. A failed list request leaves the list as it was;
    // a failure while reading leaves what was read so far.
    void Pesquisar(TTrackerClient& tracker, const TFiltroTickets& filtro);
    // Reads one ticket again (after a note or a file); ordering happens
    // even when the read fails. Returns its row.
    int Recarregar(TTrackerClient& tracker, qint64 id);
    // "Pesquise o Ticket antes de Adicionar as Notas." / "Informe a
    // Descrição da Nota." (alerts), else the note is sent; a refusal raises.
    void AdicionarNota(TTrackerClient& tracker, qint64 id, const QString& nota);
    // Uploads a file and adds it to the ticket; refused before anything is
    // sent when the ticket already has a file of that name.
    void AdicionarArquivo(TTrackerClient& tracker, qint64 id, const QString& caminho);

    const QVector<TTicket>& Tickets() const { return m_tickets; }
    int Indice(qint64 id) const;

private:
    void gravar(TTrackerClient& tracker, qint64 id);
    // gravar for each; on a failure the unfinished rows go before it is passed on
    void gravarTodos(TTrackerClient& tracker, const QVector<qint64>& ids);
    void ordenar();

    QVector<TTicket> m_tickets;
};
