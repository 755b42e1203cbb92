#pragma once

#include "services/tracker/TrackerReplies.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>
#include <memory>

namespace Net {
class THttpClient;
}

// One file of an issue: the upload's token, the name the tracker shows and
// the file's real content type (never the local path).
struct TUploadTracker {
    QString token;
    QString nome;
    QString contentType;
};

// The issue tracker's REST interface ([Servicos] Tracker, http or https
// with the certificate verified). The key goes in the X-Redmine-API-Key
// header, never in an address. Success is any 2xx status; a refusal with a
// body ({"errors": [...]}, a 422) is reported with the tracker's own text.
class TTrackerClient {
public:
    TTrackerClient(QString base, QString apiKey);
    ~TTrackerClient();
    TTrackerClient(TTrackerClient&&) noexcept;

    // The installation's tracker with its key ([Tracker] ChaveApi of
    // Segredos.ini); ESistemaError naming what is missing.
    static TTrackerClient DaInstalacao();
    // The installation's address and a personal key (see ChavePessoal).
    static TTrackerClient ComChave(const QString& apiKey);
    // The staff member's own key: [Tracker] ChavePessoal of Segredos.ini,
    // else [REDMINE] KEY of Parametros.ini; empty when neither is set.
    static QString ChavePessoal();
    // Logs in with a name and password: the user's id and key. A refusal is
    // "Usuário e/ou Senha Inválidos.\r" + the status line.
    static TUsuarioAtual Logar(const QString& usuario, const QString& senha);

    const QString& Base() const { return m_base; }
    const QString& ApiKey() const { return m_apiKey; }
    // How many tickets one list request asks for (the tracker caps it at 100).
    void SetTamanhoPagina(int tamanho) { m_pagina = tamanho; }

    // The upload token of a file, sent as name. "Erro ao gerar Token do
    // arquivo <name>\r<error>" when it fails or the file cannot be read.
    QString Upload(const QString& caminho, const QString& nome);
    // issue: the JSON text of the issue's members, {"issue": {...}}.
    TIssueCriada CriarIssue(const QByteArray& issue);
    // Every ticket matching the filters, page by page.
    QVector<qint64> ListarTickets(const QList<QPair<QString, QString>>& filtros, const QString& caption);
    // The ticket with its journals and attachments, as the tracker sends it.
    QByteArray LerTicket(qint64 id, const QString& caption);
    void AdicionarNota(qint64 id, const QString& nota);
    void AdicionarArquivos(qint64 id, const QVector<TUploadTracker>& arquivos);
    TUsuarioAtual UsuarioAtual(const QString& caption);
    QVector<TProjetoTracker> Projetos(const QString& caption);
    QVector<TNomeId> Membros(qint64 projeto, const QString& caption);
    QVector<TNomeId> Prioridades(const QString& caption);
    // An attachment's content, only from this tracker's address (so the key
    // never goes elsewhere); written to destino.
    void Baixar(const QString& url, const QString& destino);

private:
    QByteArray get(const QString& path, const QList<QPair<QString, QString>>& query, const QString& caption);
    void put(qint64 id, const QByteArray& issue);

    QString m_base;
    QString m_apiKey;
    int m_pagina = 100;
    std::unique_ptr<Net::THttpClient> m_http;
};

// The JSON text of one value: a string literal, a number or a nested text.
QByteArray JsonTexto(const QString& text);

// A JSON object written member by member in the order they are added (the
// tracker's forms send their members in a fixed order).
class TJsonOrdenado {
public:
    TJsonOrdenado& Texto(const QString& nome, const QString& valor);
    TJsonOrdenado& Numero(const QString& nome, qint64 valor);
    TJsonOrdenado& Bruto(const QString& nome, const QByteArray& json);
    QByteArray Json() const { return '{' + m_membros.join(',') + '}'; }
    static QByteArray Lista(const QList<QByteArray>& itens) { return '[' + itens.join(',') + ']'; }

private:
    QList<QByteArray> m_membros;
};
