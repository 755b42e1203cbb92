/*
 * Talks to the task tracker's JSON API over HTTP and builds request bodies with TJsonOrdenado,
 * which writes members in call order using JsonTexto for escaping. Each TTrackerClient holds a
 * base address without trailing slashes, an API key sent in a header with each request, and one
 * HTTP client reused for all of its calls. Reads go through get and updates through put; both
 * raise ESistemaError on any non-OK result and append the tracker's own error texts when it sent
 * some. Instances come from DaInstalacao or ComChave, while Logar checks a user name and password
 * with a client of its own.
 */
#include "services/tracker/TrackerClient.h"

#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Secrets.h"
#include "core/ServiceEndpoints.h"
#include "core/Sistema.h"
#include "net/HttpClient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

const QString kSecao = QStringLiteral("Tracker");
const QByteArray kCabecalhoChave = "X-Redmine-API-Key";
const QByteArray kJson = "application/json";

// Strips every trailing slash, so "B//" becomes "B" and paths starting with "/" join without
// doubling.
QString semBarraFinal(QString base) {
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString enderecoTracker() {
    return ServiceEndpoints::Address(ServiceEndpoints::TService::Tracker);
}

// The status line, and the tracker's own reasons when it gave any.
QString comErros(QString texto, const Net::THttpResult& result) {
    // LerErros reads the tracker's error list from the body; it is appended after a CR only on an
    // HTTP error status, so a network failure keeps the bare status text.
    const QString erros = LerErros(result.body);
    if (result.HttpError() && !erros.isEmpty())
        texto += QLatin1Char('\r') + erros;
    return texto;
}

// The shared message for writes (put and the issue POST), which carry no caption.
QString escrita(const Net::THttpResult& result) {
    return comErros(Net::Errors::RequestFailed(result), result);
}

} // namespace

// Serialises a one-element array and cuts off the brackets to get the escaped, quoted string: a"b
// gives ["a\"b"], then "a\"b".
QByteArray JsonTexto(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

TJsonOrdenado& TJsonOrdenado::Texto(const QString& nome, const QString& valor) {
    return Bruto(nome, JsonTexto(valor));
}

TJsonOrdenado& TJsonOrdenado::Numero(const QString& nome, qint64 valor) {
    return Bruto(nome, QByteArray::number(valor));
}

// Appends name:value with no check, so json must already be valid JSON and a repeated name is
// written twice.
TJsonOrdenado& TJsonOrdenado::Bruto(const QString& nome, const QByteArray& json) {
    m_membros << JsonTexto(nome) + ':' + json;
    return *this;
}

// Each instance gets its own HTTP client from ServiceEndpoints.
TTrackerClient::TTrackerClient(QString base, QString apiKey)
    : m_base(semBarraFinal(std::move(base)))
    , m_apiKey(std::move(apiKey))
    , m_http(ServiceEndpoints::NewClient()) {}

TTrackerClient::~TTrackerClient() = default;
TTrackerClient::TTrackerClient(TTrackerClient&&) noexcept = default;

// The key is required here; an empty one raises an error naming the secrets file and the section.
TTrackerClient TTrackerClient::DaInstalacao() {
    const QString base = enderecoTracker();
    const QString chave = Secrets::Value(kSecao, QStringLiteral("ChaveApi"));
    if (chave.isEmpty())
        throw ESistemaError(
            QStringLiteral("%1: [%2] ChaveApi não está preenchida; o rastreador de tarefas não "
                           "pode ser usado.")
                .arg(Secrets::FileName(), kSecao));
    return TTrackerClient(base, chave);
}

// The same base address as DaInstalacao, with the caller's key, which is not checked.
TTrackerClient TTrackerClient::ComChave(const QString& apiKey) {
    return TTrackerClient(enderecoTracker(), apiKey);
}

// The secrets file wins; the ini entry is read only when that value is empty, and it is trimmed.
QString TTrackerClient::ChavePessoal() {
    const QString chave = Secrets::Value(kSecao, QStringLiteral("ChavePessoal"));
    if (!chave.isEmpty())
        return chave;
    return TIniFile(TSistema::IniFileName())
        .ReadString(QStringLiteral("REDMINE"), QStringLiteral("KEY"), {})
        .trimmed();
}

// Static: checks the credentials with basic auth against the current-user resource, using a client
// of its own and no API key. A network error is raised with its own text; any other non-OK status
// is reported as invalid credentials along with the status line.
TUsuarioAtual TTrackerClient::Logar(const QString& usuario, const QString& senha) {
    const std::unique_ptr<Net::THttpClient> http = ServiceEndpoints::NewClient();
    const Net::THttpResult result =
        http->Send(Net::THttpRequest::Get(enderecoTracker() + "/users/current.json")
                       .Header("Accept", kJson)
                       .BasicAuth(usuario, senha));
    if (!result.networkError.isEmpty())
        throw ESistemaError(result.networkError);
    if (!result.Ok())
        throw ESistemaError(QStringLiteral("Usuário e/ou Senha Inválidos.\r") + result.statusLine);
    return LerUsuarioAtual(result.body);
}

// Each pair is added to the request on its own, so values are encoded one by one; any non-OK
// result throws with the caption in the message.
QByteArray TTrackerClient::get(const QString& path, const QList<QPair<QString, QString>>& query,
                               const QString& caption) {
    Net::THttpRequest request =
        Net::THttpRequest::Get(m_base + path).Header(kCabecalhoChave, m_apiKey.toUtf8());
    for (const auto& par : query)
        request.Query(par.first, par.second);
    const Net::THttpResult result = m_http->Send(request);
    if (!result.Ok())
        throw ESistemaError(comErros(Net::Errors::RequestFailed(caption, result), result));
    return result.body;
}

void TTrackerClient::put(qint64 id, const QByteArray& issue) {
    const Net::THttpResult result =
        m_http->Send(Net::THttpRequest::Put(m_base + QStringLiteral("/issues/%1.json").arg(id))
                         .Header(kCabecalhoChave, m_apiKey.toUtf8())
                         .Body(issue, kJson));
    if (!result.Ok())
        throw ESistemaError(escrita(result));
}

// A file that cannot be opened is reported through the same UploadFailed text, using a result that
// holds only the file's error. The whole file is read into memory as the body; the token in the
// answer is what an "uploads" member refers to.
QString TTrackerClient::Upload(const QString& caminho, const QString& nome) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        Net::THttpResult falha;
        falha.networkError = arquivo.errorString();
        throw ESistemaError(Net::Errors::UploadFailed(nome, falha));
    }
    const Net::THttpResult result =
        m_http->Send(Net::THttpRequest::Post(m_base + QStringLiteral("/uploads.json"))
                         .Query(QStringLiteral("filename"), nome)
                         .Header(kCabecalhoChave, m_apiKey.toUtf8())
                         .Body(arquivo.readAll(), "application/octet-stream"));
    if (!result.Ok())
        throw ESistemaError(comErros(Net::Errors::UploadFailed(nome, result), result));
    return LerTokenUpload(result.body);
}

TIssueCriada TTrackerClient::CriarIssue(const QByteArray& issue) {
    const Net::THttpResult result =
        m_http->Send(Net::THttpRequest::Post(m_base + QStringLiteral("/issues.json"))
                         .Header(kCabecalhoChave, m_apiKey.toUtf8())
                         .Body(issue, kJson));
    if (!result.Ok())
        throw ESistemaError(escrita(result));
    return LerIssueCriada(result.body);
}

// Pages until the tracker's total is reached or a page comes back empty. Example: a total of 60
// and a page size of 25 give offsets 0, 25 and 50; the third page has 10 ids, the offset reaches
// 60 and the loop returns. The offset grows by the number of ids returned, including those skipped
// as repeats.
QVector<qint64> TTrackerClient::ListarTickets(const QList<QPair<QString, QString>>& filtros,
                                              const QString& caption) {
    QVector<qint64> ids;
    for (int offset = 0;;) {
        QList<QPair<QString, QString>> query = filtros;
        query.append({QStringLiteral("limit"), QString::number(m_pagina)});
        query.append({QStringLiteral("offset"), QString::number(offset)});
        const TPaginaTickets pagina = LerPaginaTickets(get(QStringLiteral("/issues.json"), query, caption));
        for (qint64 id : pagina.ids)
            if (!ids.contains(id)) // a ticket created meanwhile shifts the pages
                ids << id;
        offset += pagina.ids.size();
        if (pagina.ids.isEmpty() || offset >= pagina.total)
            return ids;
    }
}

// Journals and attachments are requested in the same read, so the ticket comes with its messages
// and files.
QByteArray TTrackerClient::LerTicket(qint64 id, const QString& caption) {
    return get(QStringLiteral("/issues/%1.json").arg(id),
               {{QStringLiteral("include"), QStringLiteral("journals,attachments")}}, caption);
}

// Sends {"issue":{"notes":nota}} with a PUT.
void TTrackerClient::AdicionarNota(qint64 id, const QString& nota) {
    put(id, TJsonOrdenado()
                .Bruto(QStringLiteral("issue"), TJsonOrdenado().Texto(QStringLiteral("notes"), nota).Json())
                .Json());
}

// Uses the same token, filename and content_type shape as TListaAnexos::Uploads, wrapped as
// {"issue":{"uploads":[...]}}.
void TTrackerClient::AdicionarArquivos(qint64 id, const QVector<TUploadTracker>& arquivos) {
    QList<QByteArray> itens;
    for (const TUploadTracker& a : arquivos)
        itens << TJsonOrdenado()
                     .Texto(QStringLiteral("token"), a.token)
                     .Texto(QStringLiteral("filename"), a.nome)
                     .Texto(QStringLiteral("content_type"), a.contentType)
                     .Json();
    put(id, TJsonOrdenado()
                .Bruto(QStringLiteral("issue"),
                       TJsonOrdenado().Bruto(QStringLiteral("uploads"), TJsonOrdenado::Lista(itens)).Json())
                .Json());
}

TUsuarioAtual TTrackerClient::UsuarioAtual(const QString& caption) {
    return LerUsuarioAtual(get(QStringLiteral("/users/current.json"),
                               {{QStringLiteral("include"), QStringLiteral("memberships,groups")}}, caption));
}

// A single request with limit 100, without the paging that ListarTickets does; Membros and
// Prioridades work the same way.
QVector<TProjetoTracker> TTrackerClient::Projetos(const QString& caption) {
    return LerProjetos(
        get(QStringLiteral("/projects.json"), {{QStringLiteral("limit"), QStringLiteral("100")}}, caption));
}

QVector<TNomeId> TTrackerClient::Membros(qint64 projeto, const QString& caption) {
    return LerMembros(get(QStringLiteral("/projects/%1/memberships.json").arg(projeto),
                          {{QStringLiteral("limit"), QStringLiteral("100")}}, caption));
}

QVector<TNomeId> TTrackerClient::Prioridades(const QString& caption) {
    return LerPrioridades(get(QStringLiteral("/enumerations/issue_priorities.json"),
                              {{QStringLiteral("limit"), QStringLiteral("100")}}, caption));
}

// Only URLs under this client's base are fetched, so the API key header goes only to that address;
// the base is cut off and the rest is passed to get as a path. Example: base B and url B +
// "/attachments/5/a.pdf" give the path "/attachments/5/a.pdf".
void TTrackerClient::Baixar(const QString& url, const QString& destino) {
    if (!url.startsWith(m_base + QLatin1Char('/')))
        throw ESistemaError(
            QStringLiteral("O anexo não está no endereço do rastreador de tarefas: %1").arg(url));
    const QByteArray conteudo = get(url.mid(m_base.size()), {}, QStringLiteral("Download Arquivo"));
    // QSaveFile replaces destino only on commit, so a failed write leaves any existing file as it
    // was.
    QSaveFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() ||
        !arquivo.commit())
        throw ESistemaError(
            QStringLiteral("Não foi possível gravar %1: %2").arg(destino, arquivo.errorString()));
}
