/*
 * A blocking HTTP client over QNetworkAccessManager. Callers build a THttpRequest by chaining
 * Query, Header, Body and Timeout. Send waits for the reply in a nested event loop and returns a
 * THttpResult holding either the status line, headers and body or a network error text. Each
 * client keeps its own TLS settings and proxy, but the trace hook is one global that every client
 * shares: after each Send it receives the request with secret values masked, plus the body sizes.
 */
#include "net/HttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>

namespace Net {

namespace {

// Set through SetTraceHook; while it is empty, nothing is traced.
TTraceHook g_traceHook;

const QByteArray kMask = QByteArrayLiteral("***");

// Names whose values are secrets wherever they appear: headers and query
// parameters alike ("key", "api_key", "X-Redmine-API-Key", "token" ...).
bool isSecretName(const QString& name) {
    static const QStringList kParts = {QStringLiteral("authorization"), QStringLiteral("key"),
                                       QStringLiteral("token"),         QStringLiteral("secret"),
                                       QStringLiteral("password"),      QStringLiteral("senha")};
    const QString lower = name.toLower();
    // A case-insensitive substring test, so any name containing one of these words is masked,
    // "apiKeyId" included.
    for (const QString& part : kParts)
        if (lower.contains(part))
            return true;
    return false;
}

QByteArray encodedQuery(const QList<QPair<QString, QString>>& query, bool masked) {
    QByteArray out;
    for (const auto& [name, value] : query) {
        if (!out.isEmpty())
            out += '&';
        // Masking replaces only the value: the name api_key with the value abc gives api_key=***
        // when masked and api_key=abc otherwise.
        out += QUrl::toPercentEncoding(name) + '=' +
               (masked && isSecretName(name) ? kMask : QUrl::toPercentEncoding(value));
    }
    return out;
}

QByteArray encodedUrl(const QString& base, const QList<QPair<QString, QString>>& query, bool masked) {
    QByteArray url = QUrl(base).toEncoded();
    if (!query.isEmpty())
        url += (url.contains('?') ? '&' : '?') + encodedQuery(query, masked);
    return url;
}

// QNetworkReply's codes below 200 are failures of the transport (connection,
// TLS, time-out, proxy); from 200 on they mirror an HTTP reply.
bool isTransportError(QNetworkReply::NetworkError error) {
    // An HTTP error such as 404 therefore comes back as a full result with its status and body,
    // not as a network error.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

THttpRequest::THttpRequest(QByteArray method, QString url)
    : m_method(std::move(method)), m_url(std::move(url)) {}

THttpRequest& THttpRequest::Query(const QString& name, const QString& value) {
    m_query.append({name, value});
    return *this;
}

THttpRequest& THttpRequest::Header(const QByteArray& name, const QByteArray& value) {
    m_headers.append({name, value});
    return *this;
}

THttpRequest& THttpRequest::Body(const QByteArray& body, const QByteArray& contentType) {
    m_body = body;
    return Header("Content-Type", contentType);
}

THttpRequest& THttpRequest::BasicAuth(const QString& user, const QString& password) {
    // The credential is user:password in UTF-8, Base64-encoded; isSecretName masks this header in
    // traces.
    return Header("Authorization", "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64());
}

THttpRequest& THttpRequest::BearerAuth(const QString& token) {
    return Header("Authorization", "Bearer " + token.toUtf8());
}

THttpRequest& THttpRequest::Timeout(int ms) {
    // Zero or a negative value restores the default.
    m_timeoutMs = ms > 0 ? ms : kDefaultTimeoutMs;
    return *this;
}

QString THttpRequest::Url() const {
    // The unmasked form, which Send uses; MaskedUrl serves only the trace.
    return QString::fromLatin1(encodedUrl(m_url, m_query, false));
}

QString THttpRequest::MaskedUrl() const {
    return QString::fromLatin1(encodedUrl(m_url, m_query, true));
}

THeaders THttpRequest::MaskedHeaders() const {
    THeaders out;
    for (const auto& [name, value] : m_headers)
        out.append({name, isSecretName(QString::fromLatin1(name)) ? kMask : value});
    return out;
}

QByteArray THttpResult::Header(const QByteArray& name) const {
    // The match ignores case and the first one wins; an absent header gives an empty array.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString StatusLine(int status, const QString& reason) {
    // Always names HTTP/1.1: 404 with "Not Found" gives "HTTP/1.1 404 Not Found".
    return QStringLiteral("HTTP/1.1 %1 %2").arg(status).arg(reason);
}

struct THttpClient::Private {
    QNetworkAccessManager manager;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
};

THttpClient::THttpClient() : d(std::make_unique<Private>()) {
    d->ssl.setProtocol(QSsl::TlsV1_2OrLater);
    d->ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    d->manager.setProxy(QNetworkProxy::NoProxy);
    // With manual redirects, a 3xx reply is returned as it is, and its Location header is left to
    // the caller.
    d->manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

THttpClient::~THttpClient() = default;

bool THttpClient::AddCaCertificates(const QString& pemFile, QString* error) {
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(pemFile, QSsl::Pem);
    if (certificates.isEmpty()) {
        if (error)
            *error = QStringLiteral("O arquivo %1 não contém nenhum certificado legível.").arg(pemFile);
        return false;
    }
    // Added to this client's configuration, which Send applies to every later request.
    d->ssl.addCaCertificates(certificates);
    return true;
}

void THttpClient::SetProxy(const TProxy& proxy) {
    if (proxy.host.isEmpty()) {
        // An empty host means a direct connection, not the system proxy.
        d->manager.setProxy(QNetworkProxy::NoProxy);
        return;
    }
    d->manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, quint16(proxy.port),
                                      proxy.basicAuth ? proxy.user : QString(),
                                      proxy.basicAuth ? proxy.password : QString()));
}

THttpResult THttpClient::Send(const THttpRequest& request) {
    QNetworkRequest qrequest(QUrl::fromEncoded(request.Url().toLatin1(), QUrl::StrictMode));
    for (const auto& [name, value] : request.Headers())
        qrequest.setRawHeader(name, value);
    // Every request goes to the network, and nothing is stored in the cache.
    qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    qrequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The status line names HTTP/1.1, and that is what is spoken.
    qrequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt aborts the transfer when no data moves for this many milliseconds and reports
    // OperationCanceledError, which the first branch below turns into the time-out text.
    qrequest.setTransferTimeout(request.TimeoutMs());
    qrequest.setSslConfiguration(d->ssl);

    QNetworkReply* reply = d->manager.sendCustomRequest(qrequest, request.Method(), request.BodyData());
    // Qt reports a refused certificate only as a failed handshake: keep why.
    QStringList sslErrors;
    QObject::connect(reply, &QNetworkReply::sslErrors, [&sslErrors](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            sslErrors << error.errorString();
    });
    // While the nested loop waits, the application's other events keep being delivered.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }

    THttpResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Tested first, because a time-out would otherwise pass as a transport error; host svc with
    // 10000 ms reads "svc não respondeu em 10000 ms".
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        result.networkError = QStringLiteral("Tempo de espera esgotado: %1 não respondeu em %2 ms.")
                                  .arg(qrequest.url().host())
                                  .arg(request.TimeoutMs());
    } else if (!status.isValid() || isTransportError(reply->error())) {
        // No valid status means no HTTP reply arrived; the collected certificate errors are
        // appended to Qt's text.
        result.networkError = reply->errorString();
        if (!sslErrors.isEmpty())
            result.networkError += QStringLiteral(": ") + sslErrors.join(QStringLiteral("; "));
    } else {
        result.status = status.toInt();
        result.statusLine = StatusLine(
            result.status, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        result.headers = reply->rawHeaderPairs();
        // The body is read for every status, error statuses included.
        result.body = reply->readAll();
    }
    reply->deleteLater();

    // Traced after the result is built, for failures as well as successes.
    if (g_traceHook) {
        TTraceEntry entry;
        entry.method = request.Method();
        entry.url = request.MaskedUrl();
        entry.headers = request.MaskedHeaders();
        entry.requestBodySize = request.BodyData().size();
        entry.statusLine = result.statusLine;
        entry.networkError = result.networkError;
        entry.responseBodySize = result.body.size();
        g_traceHook(entry);
    }
    return result;
}

void THttpClient::SetTraceHook(TTraceHook hook) {
    g_traceHook = std::move(hook);
}

namespace Errors {

QString RequestFailed(const QString& caption, const THttpResult& result) {
    // A failure of the transport passes with its own text.
    if (!result.networkError.isEmpty())
        return result.networkError;
    // With the caption "Log de Versões" and a 500 reply, the text gives the caption and then the
    // status line after a carriage return.
    return QStringLiteral("Erro na Requisição - %1\r%2").arg(caption, result.statusLine);
}

QString RequestFailed(const THttpResult& result) {
    if (!result.networkError.isEmpty())
        return result.networkError;
    return QStringLiteral("Erro na Requisição.\r%1").arg(result.statusLine);
}

QString UploadFailed(const QString& fileName, const THttpResult& result) {
    return QStringLiteral("Erro ao gerar Token do arquivo %1\r%2").arg(fileName, result.ErrorText());
}

} // namespace Errors

} // namespace Net
