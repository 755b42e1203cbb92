#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QNetworkAccessManager;

// The one HTTP client of every outside service. Nobody else touches
// QNetworkAccessManager: time-outs, TLS verification, the encoding of query
// values, authorization and the error texts are settled here once.
//
// Calls are synchronous: Send runs a local event loop until the reply is in
// or the time-out has passed. Window events go on meanwhile, so a form that
// calls it disables its buttons first (and enables them after) so that it
// cannot be entered again while it waits.
//
// Nothing is cached. TLS is 1.2 or later, with the peer's certificate and
// host name always verified; AddCaCertificates trusts further authorities
// besides the system's (a site's private CA, the test peers' own).

namespace Net {

// Every call has a read time-out; a service that states none gets this one.
constexpr int kDefaultTimeoutMs = 30000;

using THeaders = QList<QPair<QByteArray, QByteArray>>;

class THttpRequest {
public:
    // The address without a query: the query is built from Query values.
    THttpRequest(QByteArray method, QString url);
    static THttpRequest Get(const QString& url) { return THttpRequest("GET", url); }
    static THttpRequest Post(const QString& url) { return THttpRequest("POST", url); }
    static THttpRequest Put(const QString& url) { return THttpRequest("PUT", url); }

    // One query parameter; name and value are percent-encoded each on its
    // own, so "&", "=", "+" and "#" in a value stay part of it.
    THttpRequest& Query(const QString& name, const QString& value);
    THttpRequest& Header(const QByteArray& name, const QByteArray& value);
    THttpRequest& Body(const QByteArray& body, const QByteArray& contentType);
    // Authorization sent up front (no round trip for the challenge).
    THttpRequest& BasicAuth(const QString& user, const QString& password);
    THttpRequest& BearerAuth(const QString& token);
    // The read time-out: the longest wait without any byte from the peer.
    THttpRequest& Timeout(int ms);

    const QByteArray& Method() const { return m_method; }
    // The full address with the encoded query.
    QString Url() const;
    const THeaders& Headers() const { return m_headers; }
    const QByteArray& BodyData() const { return m_body; }
    int TimeoutMs() const { return m_timeoutMs; }
    // Url() and Headers() with Authorization and every key, token or
    // password value replaced by "***": what a trace may show.
    QString MaskedUrl() const;
    THeaders MaskedHeaders() const;

private:
    QByteArray m_method;
    QString m_url;
    QList<QPair<QString, QString>> m_query;
    THeaders m_headers;
    QByteArray m_body;
    int m_timeoutMs = kDefaultTimeoutMs;
};

struct THttpResult {
    int status = 0;       // 0 when no HTTP reply came
    QString statusLine;   // "HTTP/1.1 404 Not Found"; empty without a reply
    THeaders headers;     // as received
    QByteArray body;      // also for error statuses
    QString networkError; // the transport's failure (time-out, refused, TLS); empty when a reply came

    // A reply with a 2xx status.
    bool Ok() const { return networkError.isEmpty() && status >= 200 && status < 300; }
    // A reply came, but with an error status.
    bool HttpError() const { return networkError.isEmpty() && !Ok(); }
    // First header of that name (case-insensitive), or empty.
    QByteArray Header(const QByteArray& name) const;
    // What went wrong, for an error text: the network error or the status line.
    QString ErrorText() const { return networkError.isEmpty() ? statusLine : networkError; }
};

// "HTTP/1.1 404 Not Found": the status line, composed the same way everywhere.
QString StatusLine(int status, const QString& reason);

struct TProxy {
    QString host; // empty: no proxy
    int port = 0;
    QString user;
    QString password;
    bool basicAuth = false;
};

// One exchange as a trace sees it, secrets masked; bodies only by size.
struct TTraceEntry {
    QByteArray method;
    QString url;
    THeaders headers;
    int requestBodySize = 0;
    QString statusLine;
    QString networkError;
    int responseBodySize = 0;
};
using TTraceHook = std::function<void(const TTraceEntry&)>;

class THttpClient {
public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // Trusts the authorities of a PEM file besides the system's. False, with
    // the reason in *error, when the file holds no readable certificate.
    bool AddCaCertificates(const QString& pemFile, QString* error);
    void SetProxy(const TProxy& proxy);

    // Sends and waits; never throws. A time-out, a refused connection or a
    // certificate that fails verification come back as networkError.
    THttpResult Send(const THttpRequest& request);

    // Every exchange of every client, for tests; an empty hook switches it off.
    static void SetTraceHook(TTraceHook hook);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The error texts of the services, built only here.
namespace Errors {
// "Erro na Requisição - <caption>\r<status line>": a read that failed.
QString RequestFailed(const QString& caption, const THttpResult& result);
// "Erro na Requisição.\r<status line>": a write that failed.
QString RequestFailed(const THttpResult& result);
// "Erro ao gerar Token do arquivo <name>\r<error>": an upload that failed.
QString UploadFailed(const QString& fileName, const THttpResult& result);
} // namespace Errors

} // namespace Net
