#pragma once

#include "core/Sistema.h"
#include "db/Statements.h"
#include "net/HttpClient.h"
#include "services/tracker/TrackerClient.h"
#include "tests/fixtures/MakerApiPeer.h"
#include "tests/fixtures/SistemaHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Google Test finds this through argument-dependent lookup, so failed QString comparisons print as
// quoted text; it is inline so every file including the header can define it.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The real tracker (tests/peers/redmine.py), started once per test process
// on its own copy of the database; the environment stops it at the end.
namespace RedmineTeste {

const QString kChave = QStringLiteral("5f1c0de9a7b2c4e6f8091a2b3c4d5e6f7a8b9c0d");
const QString kSenha = QStringLiteral("Senha-Teste1");
const QString kPalavra = QStringLiteral("ogirys");
const QString kSenhaCadastro = QStringLiteral("cadastrosorv");

// Holder of the shared tracker process, a function-local static so there is one per test process;
// it is empty until Servidor() first runs and again after Ambiente::TearDown resets it.
inline std::unique_ptr<TestPeer>& servidor() {
    static std::unique_ptr<TestPeer> peer;
    return peer;
}

// Starts the tracker lazily with the fixture's key and password, so a run whose tests never reach
// iniciar() never launches it; later calls return the same peer even if it failed to start, and
// available() reports that.
inline TestPeer& Servidor() {
    if (!servidor())
        servidor() = std::make_unique<TestPeer>(
            QStringLiteral("redmine.py"),
            QStringList{QStringLiteral("--api-key"), kChave, QStringLiteral("--password"), kSenha});
    return *servidor();
}

class Ambiente : public ::testing::Environment {
public:
    // Destroying the peer here, after the last test, is what stops the shared tracker.
    void TearDown() override { servidor().reset(); }
};

// The maker's list of tracker users: staff 17 and 18 and the customer's
// requester 20 (19 is a tracker member the maker does not list).
inline QString UsuariosDoFabricante() {
    // Entry 21 repeats entry 20's first and last name under another login and mail, so matching by
    // name alone would be ambiguous; the customer test gives its user entry 20's mail and expects
    // id 20.
    return QStringLiteral(
        R"([{"id": 17, "login": "ana", "mail": "ana@sorvane.test", "firstname": "Ana", "lastname": "Souza"},
            {"id": 18, "login": "bruno", "mail": "bruno@sorvane.test", "firstname": "Bruno", "lastname": "Lima"},
            {"id": 20, "login": "carla", "mail": "carla@sorvane.test", "firstname": "Carla", "lastname": "Dias"},
            {"id": 21, "login": "carla.dias", "mail": "carla.dias@outra.test", "firstname": "Carla", "lastname": "Dias"}])");
}

} // namespace RedmineTeste

// Must open a test body: GTEST_SKIP returns from the test function, so nothing after it runs when
// a peer is missing, and the skip message is whatever iniciar() left in motivo.
#define REQUIRE_TRACKER()                                                                                    \
    if (!iniciar())                                                                                          \
    GTEST_SKIP() << motivo.toStdString()

// An installation whose tracker is the real one, whose maker API and e-mail
// service are the stand-ins (HTTPS, trusted through CertificadoCA), with
// the tracker's key, the signature's word and the registration password in
// Segredos.ini.
class TrackerTest : public ::testing::Test {
protected:
    QString motivo;
    QTemporaryDir pasta;
    std::unique_ptr<MakerApiPeer> api;
    std::unique_ptr<TestPeer> email;
    std::unique_ptr<SistemaOnDatabase> db;
    QString codEmpresa;
    QString parametrosExtras;
    QString segredosExtras;

    // Order matters: the tracker first, then the user list file the maker API reads, then the
    // e-mail service, and the configuration last, since it needs every peer's address.
    bool iniciar() {
        TestPeer& redmine = RedmineTeste::Servidor();
        if (!redmine.available()) {
            motivo = QStringLiteral("the tracker cannot start: ") + redmine.reason();
            return false;
        }
        // Written into the per-test temporary folder before the maker API starts, because its path
        // is passed to it as --users.
        const QString usuarios = pasta.filePath(QStringLiteral("usuarios.json"));
        QFile f(usuarios);
        f.open(QIODevice::WriteOnly);
        f.write(RedmineTeste::UsuariosDoFabricante().toUtf8());
        f.close();
        api = std::make_unique<MakerApiPeer>(QStringList{
            QStringLiteral("--users"), usuarios, QStringLiteral("--signature-word"), RedmineTeste::kPalavra,
            QStringLiteral("--registration-password"), RedmineTeste::kSenhaCadastro});
        if (!api->available()) {
            motivo = api->reason();
            return false;
        }
        // Uses MakerApiPeer's certificate and key and the same signature word given to the maker
        // API and written to Segredos.ini.
        email = std::make_unique<TestPeer>(
            QStringLiteral("email_service.py"),
            QStringList{QStringLiteral("--tls-cert"), MakerApiPeer::CertificadoPem(),
                        QStringLiteral("--tls-key"), MakerApiPeer::ChavePem(),
                        QStringLiteral("--signature-word"), RedmineTeste::kPalavra});
        if (!email->available()) {
            motivo = email->reason();
            return false;
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The company code is the test's name cut to 20 characters, e.g.
        // CustomerTicketWithFilesAndTheScreenPicture becomes CustomerTicketWithFi.
        codEmpresa = QString::fromLatin1(info->name()).left(20);
        // parametrosExtras follows the CodEmpresa line, so its keys fall into the
        // [CodigoDaEmpresa] section unless it opens a section of its own.
        db = std::make_unique<SistemaOnDatabase>(
            api->Servicos() +
            QStringLiteral("Tracker=%1\nServicoEmail=https://%2\n[CodigoDaEmpresa]\nCodEmpresa=%3\n")
                .arg(redmine.url(), email->hostAndPort(), codEmpresa) +
            parametrosExtras);
        escreverSegredos();
        return true;
    }

    void escreverSegredos() {
        // Rewrites the whole file each time; segredosExtras comes after the [Tracker] keys, so
        // plain key lines in it join that section, as ChavePessoal does in the internal-task test.
        db->home.write(
            QStringLiteral("Segredos.ini"),
            MakerApiPeer::Segredos() +
                QStringLiteral("[Tracker]\nChaveApi=%1\nPalavraAssinatura=%2\nSenhaCadastro=%3\n")
                    .arg(RedmineTeste::kChave, RedmineTeste::kPalavra, RedmineTeste::kSenhaCadastro) +
                segredosExtras);
    }

    QString url() const { return RedmineTeste::Servidor().url(); }

    // What the tracker holds, read with the administrator's key.
    QJsonObject ler(const QString& path) {
        Net::THttpClient http;
        // Authenticates with the administrator's API key in the header, so reads see every issue
        // whatever user the program logged in as.
        const Net::THttpResult r = http.Send(
            Net::THttpRequest::Get(url() + path).Header("X-Redmine-API-Key", RedmineTeste::kChave.toUtf8()));
        EXPECT_TRUE(r.Ok()) << r.ErrorText().toStdString();
        // A failed request only records a non-fatal failure; the body is still parsed, and
        // anything that is not a JSON object gives an empty object.
        return QJsonDocument::fromJson(r.body).object();
    }
    QJsonObject issue(qint64 id) {
        // Asks for journals, attachments and watchers too, then unwraps the "issue" member; a
        // missing issue yields an empty object, so later value() calls give defaults rather than
        // crash.
        return ler(QStringLiteral("/issues/%1.json?include=journals,attachments,watchers").arg(id))
            .value(QStringLiteral("issue"))
            .toObject();
    }
    // Changes the tracker behind the program's back, as another user would.
    Net::THttpResult enviar(const QByteArray& method, const QString& path, const QByteArray& json = {}) {
        Net::THttpClient http;
        Net::THttpRequest request(method, url() + path);
        request.Header("X-Redmine-API-Key", RedmineTeste::kChave.toUtf8());
        // The body and its content type are set only for non-empty JSON, so a DELETE goes out with
        // no body.
        if (!json.isEmpty())
            request.Body(json, "application/json");
        return http.Send(request);
    }

    // Writes a file of the given name and content into the temporary folder and returns its path;
    // a second call with the same name overwrites it.
    QString arquivo(const QString& nome, const QByteArray& conteudo) {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
};
