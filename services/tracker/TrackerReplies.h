#pragma once

#include "db/Exception.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

// What the issue tracker answers, read without touching the network (the
// fuzz target feeds these readers). Every reader raises Exception when the
// body is not the JSON object it expects.

// A check the user can mend (shown as an alert, not as an error).
class EAvisoTicket : public Exception {
public:
    using Exception::Exception;
};

struct TNomeId {
    qint64 id = 0;
    QString nome;
};

struct TProjetoTracker {
    qint64 id = 0;
    QString nome;
    qint64 parent = 0; // 0: a top project
};

// The user a key or a log-in belongs to.
struct TUsuarioAtual {
    qint64 id = 0;
    QString apiKey;
    QVector<qint64> projetos; // of its memberships, in the tracker's order
};

struct TIssueCriada {
    qint64 id = 0;
    QString tracker;
};

struct TNotaTicket {
    qint64 id = 0;
    qint64 usuarioId = 0;
    QString usuarioNome;
    QString texto;
    QDateTime criacao; // local time
};

struct TAnexoTicket {
    qint64 id = 0;
    QString nome;
    QString url;
};

// One ticket as the search lists it.
struct TTicket {
    qint64 id = 0;
    TNomeId projeto, tipo, status, prioridade, autor, atribuido;
    QString titulo;
    QString descricao;                              // without the screen picture's line
    QDate inicio;                                   // null when the tracker has none
    QString cfChave, cfUsuario, cfEmail, cfSistema; // custom fields 4 to 7
    QDateTime criacao, atualizacao;                 // local time
    QVector<TNotaTicket> notas;                     // only those with text
    QVector<TAnexoTicket> anexos;                   // without the screen picture
};

// The page of a list request: its ids and the tracker's total count.
struct TPaginaTickets {
    QVector<qint64> ids;
    int total = 0;
};

// The name the screen picture is attached under.
extern const QString kNomeImagemTela;

TIssueCriada LerIssueCriada(const QByteArray& body);
TPaginaTickets LerPaginaTickets(const QByteArray& body);
// Fills the ticket from {"issue": {...}} read with journals and
// attachments; notes and attachments already listed (by id) are kept once.
void GravarTicket(TTicket& ticket, const QByteArray& body);
QVector<TProjetoTracker> LerProjetos(const QByteArray& body);
TUsuarioAtual LerUsuarioAtual(const QByteArray& body);
// Memberships that name a user (groups are left out).
QVector<TNomeId> LerMembros(const QByteArray& body);
QVector<TNomeId> LerPrioridades(const QByteArray& body);
QString LerTokenUpload(const QByteArray& body);
// The "errors" texts of a refusal, one per line; empty when there are none.
QString LerErros(const QByteArray& body);

// The e-mail service's answer: "success" and "message".
struct TRespostaEmail {
    bool sucesso = false;
    QString mensagem;
};
TRespostaEmail LerRespostaEmail(const QByteArray& body);

// "2024-03-05T14:30:00Z" (UTC) as local time; invalid for an empty or
// null value. Exception for any other text.
QDateTime DataHoraTracker(const QString& text);
// "2024-03-05"; null for an empty or null value. Exception otherwise.
QDate DataTracker(const QString& text);
