#pragma once

#include "services/tracker/TrackerClient.h"

#include <QString>
#include <QVector>

// What the two task forms share: the attachment list, the issue bodies and
// the project tree. No widgets.

// The attachment name of a file: its name cleaned of accents and control
// characters, without blanks ("Relatório  de vendas.pdf" →
// "Relatoriodevendas.pdf").
QString NomeAnexo(const QString& caminho);
// The file's content type by its name and content.
QString TipoConteudo(const QString& caminho);

struct TAnexo {
    QString caminho; // CAMINHO_ARQUIVO
    QString nome;    // NOME_ARQ
    QString token;   // empty until uploaded
};

class TListaAnexos {
public:
    // False when the path is already listed (exact comparison).
    bool Adicionar(const QString& caminho);
    void Remover(int linha);
    void Limpar() { m_anexos.clear(); }
    bool Contem(const QString& caminho) const;
    const QVector<TAnexo>& Anexos() const { return m_anexos; }
    // Uploads, in order, every row without a token and keeps the answered
    // token, so a send that failed half-way uploads only what is missing
    // the next time. The first failure is raised.
    void EnviarAnexos(TTrackerClient& tracker);
    // The "uploads" member: token, name and real content type of each row.
    QByteArray Uploads() const;

private:
    QVector<TAnexo> m_anexos;
};

// The task record of both forms.
struct TTarefa {
    qint64 usuario = 0; // ID_USUARIO (internal form)
    qint64 projeto = 0;
    qint64 tipo = 0;
    qint64 situacao = 0;
    qint64 prioridade = 0;
    qint64 atribuido = 0;
    QString titulo;
    QString descricao;
};

// Where a ticket was opened from, for the description.
struct TOrigemTela {
    QString caminhoTela; // without "&"
    QString formulario;  // the calling screen's object name
    QString versao;      // "05/03/2024 - 14:30 - 1.2.3"
};

// The customer ticket (project 124, tracker 40, status 1, priority 2).
TTarefa TarefaCliente();
// The description of a customer ticket, lines broken with CR LF.
QString DescricaoCliente(const QString& solicitante, const TOrigemTela& origem, const QString& descricao,
                         bool imagemTela);
// {"issue": {...}} of a customer ticket: watcher only when known, custom
// fields 4 company, 5 login, 6 e-mail, 7 "ORU".
QByteArray IssueCliente(const TTarefa& tarefa, const QString& descricao, qint64 usuarioTracker,
                        const TListaAnexos& anexos, const QString& codEmpresa, const QString& login,
                        const QString& email);

// What a customer ticket is sent with.
struct TTicketCliente {
    QString solicitante; // the requester's name
    QString email;
    QString codEmpresa;
    QString login;
    qint64 usuarioTracker = 0; // the watcher; 0 for none
    TOrigemTela origem;
    bool imagemTela = false;
    QString titulo;
    QString descricao;
};
// Checks requester, title and description in this order (EAvisoTicket).
void ConferirTicketCliente(const TTicketCliente& ticket);
// Checks, uploads what is missing, creates the issue.
TIssueCriada EnviarTicketCliente(TTrackerClient& tracker, TListaAnexos& anexos, const TTicketCliente& ticket);
// "<tracker> #<id>" and "<tracker> #<id> criado com Sucesso."
QString NumeroTicket(const TIssueCriada& criada);
QString MensagemCriado(const TIssueCriada& criada);

// The watcher of internal tasks.
constexpr qint64 kObservadorInterno = 17;
// The internal task (project 83, tracker 15, status 1, priority 2).
TTarefa TarefaInterna(qint64 usuario);
// "Ticket <n> - " before the title when a ticket number is given.
QString TituloInterno(const QString& ticket, const QString& titulo);
// The description of an internal task; databaseLine carries no password.
QString DescricaoInterna(const TOrigemTela& origem, const QString& bancoDados, const QString& descricao,
                         bool imagemTela);
QByteArray IssueInterna(const TTarefa& tarefa, const QString& titulo, const QString& descricao,
                        const TListaAnexos& anexos);

// A project as the internal form lists it: indented by its depth.
struct TProjetoListado {
    qint64 id = 0;
    QString nome; // three blanks per level before the name
    int ordem = 0;
    int nivel = 0;
};
// The user's projects in the tracker's order, each indented by its number
// of ancestors among the listed projects.
QVector<TProjetoListado> ProjetosDoUsuario(const QVector<TProjetoTracker>& projetos,
                                           const QVector<qint64>& doUsuario);
