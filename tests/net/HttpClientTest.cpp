// The HTTP client against a local stand-in server (tests/peers/echo_server.py):
// what arrives, the status line and the error texts, time-outs, TLS that
// is always verified, and a trace that never shows a secret.
#include "net/HttpClient.h"

#include "tests/fixtures/TestCertificate.h"
#include "tests/fixtures/TestPeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Skips the test with the peer's reason when its server could not be started; GTEST_SKIP returns
// from the test body, so nothing after it runs.
#define REQUIRE_PEER(peer)                                                                                   \
    if (!(peer).available())                                                                                 \
    GTEST_SKIP() << (peer).reason().toStdString()

// A body that is not a JSON object yields an empty object, so the lookups below fail as plain
// mismatches and do not crash.
QJsonObject json(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

} // namespace

TEST(HttpClient, QueryValuesArriveWholeAndAuthorizationIsSent) {
    TestPeer peer(QStringLiteral("echo_server.py"), {});
    REQUIRE_PEER(peer);
    Net::THttpClient client;
    // The value holds &, =, +, a space, #, non-ASCII letters, / and ?, and a literal %20, each of
    // which would split or change the query unless it is encoded; %20 must arrive as those three
    // characters, not as a space.
    const QString awkward = QStringLiteral("a&b=c+d #ção/?%20");
    const Net::THttpResult r = client.Send(Net::THttpRequest::Get(peer.url() + QStringLiteral("/echo"))
                                               .Query(QStringLiteral("name"), awkward)
                                               .Query(QStringLiteral("vazio"), QString())
                                               .BasicAuth(QStringLiteral("oru"), QStringLiteral("s:e:g")));
    ASSERT_TRUE(r.Ok()) << r.ErrorText().toStdString();
    EXPECT_EQ(r.status, 200);
    // statusLine keeps the whole first line of the reply, reason phrase included.
    EXPECT_EQ(r.statusLine, QStringLiteral("HTTP/1.1 200 OK"));
    EXPECT_EQ(r.Header("content-type"), QByteArray("application/json"));
    const QJsonObject echoed = json(r.body);
    EXPECT_EQ(echoed[QStringLiteral("query")].toObject()[QStringLiteral("name")].toArray().first().toString(),
              awkward);
    EXPECT_EQ(
        echoed[QStringLiteral("query")].toObject()[QStringLiteral("vazio")].toArray().first().toString(),
        QString());
    EXPECT_EQ(echoed[QStringLiteral("user")].toString(), QStringLiteral("oru"));

    // a body goes with its type; PUT and POST share the path
    const Net::THttpResult put = client.Send(Net::THttpRequest::Put(peer.url() + QStringLiteral("/echo"))
                                                 .Body(QByteArray("{\"nota\": \"ação\"}"), "application/json")
                                                 .BearerAuth(QStringLiteral("tok")));
    ASSERT_TRUE(put.Ok());
    // The body must reach the peer byte for byte, its UTF-8 letters included.
    EXPECT_EQ(json(put.body)[QStringLiteral("body")].toString(), QStringLiteral("{\"nota\": \"ação\"}"));
    EXPECT_EQ(json(put.body)[QStringLiteral("method")].toString(), QStringLiteral("PUT"));
    // The peer records each request it got, and this client sent two: the GET and the PUT.
    EXPECT_EQ(peer.requests().size(), 2);
}

TEST(HttpClient, ErrorRepliesAndFailuresGiveTheServicesTexts) {
    TestPeer peer(QStringLiteral("echo_server.py"), {});
    REQUIRE_PEER(peer);
    Net::THttpClient client;
    const Net::THttpResult missing =
        client.Send(Net::THttpRequest::Get(peer.url() + QStringLiteral("/nada")));
    EXPECT_FALSE(missing.Ok());
    EXPECT_TRUE(missing.HttpError());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.statusLine, QStringLiteral("HTTP/1.1 404 Not Found"));
    EXPECT_EQ(missing.body, QByteArray("{\"error\": \"not found\"}")) << "an error reply keeps its body";
    // With a context the text reads "Erro na Requisição - <context>", without one it ends in a
    // period; either way a \r comes before the status line.
    EXPECT_EQ(Net::Errors::RequestFailed(QStringLiteral("Projetos"), missing),
              QStringLiteral("Erro na Requisição - Projetos\rHTTP/1.1 404 Not Found"));
    EXPECT_EQ(Net::Errors::RequestFailed(missing),
              QStringLiteral("Erro na Requisição.\rHTTP/1.1 404 Not Found"));
    EXPECT_EQ(Net::Errors::UploadFailed(QStringLiteral("tela.png"), missing),
              QStringLiteral("Erro ao gerar Token do arquivo tela.png\rHTTP/1.1 404 Not Found"));

    // A second peer started with --fault 500 answers this POST with a server error, and the whole
    // status line must come through.
    TestPeer failing(QStringLiteral("echo_server.py"), {QStringLiteral("--fault"), QStringLiteral("500")});
    REQUIRE_PEER(failing);
    const Net::THttpResult error =
        client.Send(Net::THttpRequest::Post(failing.url() + QStringLiteral("/echo")));
    EXPECT_EQ(error.statusLine, QStringLiteral("HTTP/1.1 500 Internal Server Error"));

    // nobody listening: a transport failure passes with its own text
    quint16 closedPort = 0;
    {
        // The system picks a free port; the block closes the listener before the request is sent,
        // so most likely nothing is listening there and the connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const Net::THttpResult refused =
        client.Send(Net::THttpRequest::Get(QStringLiteral("http://127.0.0.1:%1/echo").arg(closedPort)));
    // Status 0 marks that no HTTP reply came at all, and the text of the failure is in
    // networkError.
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.networkError.isEmpty());
    EXPECT_FALSE(refused.HttpError());
    // A transport failure gives its networkError alone, without the "Projetos" prefix, while the
    // upload text keeps its own prefix.
    EXPECT_EQ(Net::Errors::RequestFailed(QStringLiteral("Projetos"), refused), refused.networkError);
    EXPECT_EQ(Net::Errors::UploadFailed(QStringLiteral("a.txt"), refused),
              QStringLiteral("Erro ao gerar Token do arquivo a.txt\r") + refused.networkError);
}

TEST(HttpClient, AReplyThatDoesNotComeEndsAtTheReadTimeOut) {
    // The peer waits 30 seconds before it answers; Timeout(300) on the request must end the wait
    // long before that.
    TestPeer slow(QStringLiteral("echo_server.py"), {QStringLiteral("--fault"), QStringLiteral("slow"),
                                                     QStringLiteral("--slow-seconds"), QStringLiteral("30")});
    REQUIRE_PEER(slow);
    Net::THttpClient client;
    const Net::THttpResult r =
        client.Send(Net::THttpRequest::Get(slow.url() + QStringLiteral("/echo")).Timeout(300));
    // A time-out reads as a transport failure: status 0 and a text that starts with "Tempo de
    // espera esgotado".
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.networkError.startsWith(QStringLiteral("Tempo de espera esgotado")))
        << r.networkError.toStdString();
}

TEST(HttpClient, TheTraceMasksEverySecret) {
    TestPeer peer(QStringLiteral("echo_server.py"), {});
    REQUIRE_PEER(peer);
    QVector<Net::TTraceEntry> trace;
    // The hook is set on the class, not on the client, and it captures the local vector by
    // reference; it is cleared right after Send, before any ASSERT can return early and leave it
    // writing into a vector that no longer exists.
    Net::THttpClient::SetTraceHook([&trace](const Net::TTraceEntry& e) { trace << e; });
    Net::THttpClient client;
    const Net::THttpResult r = client.Send(Net::THttpRequest::Post(peer.url() + QStringLiteral("/echo"))
                                               .Query(QStringLiteral("key"), QStringLiteral("abc123"))
                                               .Query(QStringLiteral("filename"), QStringLiteral("tela.png"))
                                               .Header("X-Redmine-API-Key", "abc123")
                                               .Header("X-Tela", "FrmX")
                                               .BasicAuth(QStringLiteral("oru"), QStringLiteral("abc123"))
                                               .Body("senha=abc123", "application/x-www-form-urlencoded"));
    Net::THttpClient::SetTraceHook({});
    ASSERT_TRUE(r.Ok());
    // One Send gives exactly one trace entry.
    ASSERT_EQ(trace.size(), 1);
    const Net::TTraceEntry& e = trace.first();
    // Query values are masked by their name: the value of key becomes *** while filename keeps
    // tela.png.
    EXPECT_EQ(e.url, peer.url() + QStringLiteral("/echo?key=***&filename=tela.png"));
    EXPECT_EQ(e.statusLine, QStringLiteral("HTTP/1.1 200 OK"));
    // The entry carries the body's size, not the body: "senha=abc123" is 12 bytes.
    EXPECT_EQ(e.requestBodySize, 12);
    QStringList headers;
    // No header value may show the secret, whichever header carried it.
    for (const auto& [name, value] : e.headers) {
        headers << QString::fromLatin1(name + ": " + value);
        EXPECT_FALSE(value.contains("abc123")) << name.constData();
    }
    EXPECT_TRUE(headers.contains(QStringLiteral("Authorization: ***")));
    EXPECT_TRUE(headers.contains(QStringLiteral("X-Redmine-API-Key: ***")));
    EXPECT_TRUE(headers.contains(QStringLiteral("X-Tela: FrmX")));
    // while the peer got the real values
    EXPECT_EQ(
        json(r.body)[QStringLiteral("query")].toObject()[QStringLiteral("key")].toArray().first().toString(),
        QStringLiteral("abc123"));
}

// A local HTTPS peer with a certificate of its own: refused until its
// authority is trusted, whatever the caller does.
TEST(HttpClient, CertificatesAreAlwaysVerified) {
    // QTemporaryDir removes the certificate and the key when the test ends.
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("peer.pem"));
    const QString key = dir.filePath(QStringLiteral("peer.key"));
    // An empty text means both files were written; anything else is the reason for the skip.
    const QString made = MakeTestCertificate(cert, key);
    if (!made.isEmpty())
        GTEST_SKIP() << made.toStdString();
    TestPeer peer(QStringLiteral("echo_server.py"),
                  {QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
    REQUIRE_PEER(peer);
    const QString url = QStringLiteral("https://127.0.0.1:%1/echo").arg(peer.port());

    // A client that was given no authority must refuse the peer's own certificate, failing the way
    // a transport failure does.
    Net::THttpClient untrusting;
    const Net::THttpResult refused = untrusting.Send(Net::THttpRequest::Get(url));
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.networkError.isEmpty());

    Net::THttpClient trusting;
    QString error;
    // Trust is added to this one client by reading the peer's certificate file as an authority.
    ASSERT_TRUE(trusting.AddCaCertificates(cert, &error)) << error.toStdString();
    const Net::THttpResult r = trusting.Send(Net::THttpRequest::Get(url));
    EXPECT_TRUE(r.Ok()) << r.ErrorText().toStdString();

    // the name must match too: "localhost" is not in the certificate
    const Net::THttpResult wrongName =
        trusting.Send(Net::THttpRequest::Get(QStringLiteral("https://localhost:%1/echo").arg(peer.port())));
    EXPECT_FALSE(wrongName.Ok());
    EXPECT_TRUE(wrongName.networkError.contains(QStringLiteral("host name"), Qt::CaseInsensitive))
        << wrongName.networkError.toStdString();

    // A file that holds only a key adds no authority: the call fails and fills the error text.
    EXPECT_FALSE(trusting.AddCaCertificates(key, &error)) << "a key is no certificate";
    EXPECT_FALSE(error.isEmpty());
}
