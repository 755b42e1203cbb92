// The maker's web API client against the stand-in API over HTTPS
// (tests/peers/maker_api.py): token keeping on the program's clock, the
// service's error texts, the company key and the company operations.
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/ServiceEndpoints.h"
#include "core/Sistema.h"
#include "net/HttpClient.h"
#include "services/maker/HttpOru.h"
#include "tests/fixtures/MakerApiPeer.h"
#include "tests/fixtures/SistemaHome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

#define REQUIRE_PEER(peer)                                                                                   \
    if (!(peer).available())                                                                                 \
    GTEST_SKIP() << (peer).reason().toStdString()

const QString kToken = QStringLiteral("/v1/index.php/auth/token");
const QString kSaldo = QStringLiteral("/v2/index.php/empresa/saldo");
const QString kConsulta = QStringLiteral("/v2/index.php/empresa/consulta");

// An installation of the company PARVIK, user ANA, whose API is the peer.
class MakerInstall {
public:
    explicit MakerInstall(const MakerApiPeer& api, const QString& extra = {})
        : home(QStringLiteral("[Banco]\nBanco=DevartFireBird\n[CodigoDaEmpresa]\nCodEmpresa=PARVIK\n") +
               api.Servicos() + extra) {
        home.write(QStringLiteral("Segredos.ini"), MakerApiPeer::Segredos());
        GetSistema().SetUsuario(QStringLiteral("ANA"));
    }
    SistemaHome home;
};

QString erroDe(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

QJsonObject ultimo(MakerApiPeer& api, const QString& path) {
    QJsonObject last;
    for (const QJsonObject& r : api.peer().requests())
        if (r.value(QLatin1String("path")).toString() == path)
            last = r;
    return last;
}

} // namespace

// A token lives until strictly after its validity, counted in UTC: the hour
// that repeats when daylight-saving time ends cannot stretch it.
TEST(MakerToken, KeptUntilStrictlyAfterItsValidityOnTheClockInUtc) {
    MakerApiPeer api({QStringLiteral("--expires-in"), QStringLiteral("3600")});
    REQUIRE_PEER(api);
    MakerInstall install(api);
    const QTimeZone berlim("Europe/Berlin");
    if (!berlim.isValid())
        GTEST_SKIP() << "no time-zone data for Europe/Berlin";
    // 25/10/2026 02:30 summer time; at 03:00 the clocks go back to 02:00.
    TFixedClock clock(QDateTime(QDate(2026, 10, 25), QTime(2, 30), berlim).addSecs(-3600));
    ASSERT_EQ(clock.Now().offsetFromUtc(), 7200);

    THttpOru oru(SegredosOru::ParTickets());
    const QString primeiro = oru.ObterToken();
    EXPECT_TRUE(primeiro.startsWith(QLatin1String("v1-")));
    clock.AddSecs(3600); // exactly at its validity: still the same
    EXPECT_EQ(oru.ObterToken(), primeiro);
    EXPECT_EQ(api.Pedidos(kToken), 1);

    // One second later the wall clock reads an hour earlier (winter time),
    // yet the token is past its validity.
    clock.AddSecs(1);
    ASSERT_LT(clock.Now().toLocalTime().time(), QTime(3, 0));
    const QString segundo = oru.ObterToken();
    EXPECT_NE(segundo, primeiro);
    EXPECT_EQ(api.Pedidos(kToken), 2);
    EXPECT_EQ(oru.ObterToken(), segundo);
    EXPECT_EQ(api.Pedidos(kToken), 2);

    // The fields in order, each value encoded ("&", "=", "+", "#", "%" stay
    // parts of the secret, or the peer would refuse the pair).
    const QJsonObject pedido = ultimo(api, kToken);
    EXPECT_TRUE(pedido[QStringLiteral("body")].toString().startsWith(
        QLatin1String("grant_type=client_credentials&client_id=t1%23Ab-")));
    EXPECT_EQ(pedido[QStringLiteral("headers")].toObject()[QStringLiteral("Accept")].toString(),
              QStringLiteral("application/json"));
}

// The service's refusals, word for word; "error" wins over "message", and
// the next call asks again.
TEST(MakerToken, RefusalsGiveTheServiceTextAndTheNextCallAsksAgain) {
    const QString prefixo = QStringLiteral("Erro ao gerar o Token da Calvora Sistemas\r\r");
    const struct {
        const char* modo;
        QString texto;
    } casos[] = {
        {"error", prefixo + QStringLiteral("Cliente bloqueado")},
        {"message", prefixo + QStringLiteral("Serviço em manutenção")},
        {"both", prefixo + QStringLiteral("Cliente bloqueado")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modo);
        MakerApiPeer api({QStringLiteral("--token-error"), QLatin1String(caso.modo)});
        REQUIRE_PEER(api);
        MakerInstall install(api);
        THttpOru oru(SegredosOru::ParTickets());
        EXPECT_EQ(erroDe([&] { oru.ObterToken(); }), caso.texto);
        EXPECT_EQ(erroDe([&] { oru.ObterToken(); }), caso.texto);
        EXPECT_EQ(api.Pedidos(kToken), 2);
    }

    MakerApiPeer api;
    REQUIRE_PEER(api);
    MakerInstall install(api);
    THttpOru errado(MakerApiPeer::kClientIdTickets, QStringLiteral("outro"));
    EXPECT_EQ(erroDe([&] { errado.ObterToken(); }), prefixo + QStringLiteral("Credenciais inválidas"));
    // The version-2 pair is not the version-1 pair.
    THttpOru trocado(SegredosOru::ParConsulta());
    EXPECT_EQ(erroDe([&] { trocado.ObterToken(); }), prefixo + QStringLiteral("Credenciais inválidas"));
}

// Without its authority trusted the API is not reached, and no secret
// shows in what fails; a missing secret is named, not shown.
TEST(MakerToken, UntrustedCertificateAndMissingSecretsStopTheCall) {
    MakerApiPeer api;
    REQUIRE_PEER(api);
    SistemaHome home(QStringLiteral("[Servicos]\nApiFabricante=%1\n").arg(api.url()));
    home.write(QStringLiteral("Segredos.ini"), MakerApiPeer::Segredos());
    THttpOru oru(SegredosOru::ParTickets());
    const QString erro = erroDe([&] { oru.ObterToken(); });
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(erro.contains(MakerApiPeer::kClientSecretTickets));
    EXPECT_EQ(api.Pedidos(kToken), 0);

    home.write(QStringLiteral("Segredos.ini"), QStringLiteral("[ApiFabricante]\nClientIdTickets=x\n"));
    const QString falta = erroDe([] { SegredosOru::ParTickets(); });
    EXPECT_TRUE(falta.contains(QLatin1String("[ApiFabricante] ClientSecretTickets"))) << falta.toStdString();
}

// The key: MD5 over salt, company, date and user in Windows-1252; compact
// JSON in the order chave, usuario, token with its strings escaped; Base64.
TEST(MakerCompanyKey, SignsTheDayInWindows1252AndKeepsTheMemberOrder) {
    const QDate dia(2026, 3, 10);
    const QString chave =
        MontarChaveEmpresa(QStringLiteral("sal"), QStringLiteral("PAR\"VIK\\"), QStringLiteral("JOÃO"), dia);
    QByteArray assinado = "salPAR\"VIK\\10/03/2026JO";
    assinado += char(0xC3);
    assinado += 'O';
    const QByteArray md5 = QCryptographicHash::hash(assinado, QCryptographicHash::Md5).toHex();
    QByteArray esperado = "{\"chave\":\"PAR\\\"VIK\\\\\",\"usuario\":\"JO";
    esperado += char(0xC3);
    esperado += "O\",\"token\":\"" + md5 + "\"}";
    EXPECT_EQ(QByteArray::fromBase64(chave.toLatin1()), esperado);

    EXPECT_EQ(
        MontarChaveEmpresa(QStringLiteral("sal"), QStringLiteral("PARVIK"), QStringLiteral("ANA"), dia),
        MontarChaveEmpresa(QStringLiteral("sal"), QStringLiteral("PARVIK"), QStringLiteral("ANA"), dia));
    EXPECT_NE(MontarChaveEmpresa(QStringLiteral("sal"), QStringLiteral("PARVIK"), QStringLiteral("ANA"), dia),
              MontarChaveEmpresa(QStringLiteral("sal"), QStringLiteral("PARVIK"), QStringLiteral("ANA"),
                                 dia.addDays(1)));
    // A control character cannot break the JSON.
    EXPECT_TRUE(
        QByteArray::fromBase64(
            MontarChaveEmpresa(QStringLiteral("s"), QStringLiteral("A\nB"), QString(), dia).toLatin1())
            .startsWith("{\"chave\":\"A\\u000aB\","));
}

// Balance and consultation with the version-2 token and the day's key: the
// balance without "?", the consultation with its one parameter, each paid
// consultation taking a credit; a key of another day is refused.
TEST(MakerCompany, BalanceAndConsultationWithTokenAndKey) {
    const QDate dia(2026, 3, 10);
    MakerApiPeer api(
        {QStringLiteral("--saldo"), QStringLiteral("7"), QStringLiteral("--fixtures"), PastaConsultasTeste()},
        dia);
    REQUIRE_PEER(api);
    MakerInstall install(api);
    GetSistema().SetUsuario(QStringLiteral("JOÃO"));
    TFixedClock clock(QDateTime(dia, QTime(23, 59, 59)));

    const TApiEmpresa empresa = TApiEmpresa::DaInstalacao();
    const std::unique_ptr<Net::THttpClient> http = ServiceEndpoints::NewClient();
    const QString token = TokenDaResposta(empresa.SolicitarTokenApi(*http, SegredosOru::ParConsulta()));
    EXPECT_TRUE(token.startsWith(QLatin1String("v2-")));
    EXPECT_EQ(empresa.ConsultarSaldoEmpresa(*http, token), QStringLiteral("7"));
    EXPECT_EQ(ultimo(api, kSaldo)[QStringLiteral("target")].toString(), kSaldo);

    const QString corpo = empresa.ConsultarDadosEmpresa(*http, token, QStringLiteral("11222333000181"));
    QFile fixture(PastaConsultasTeste() + QStringLiteral("/11222333000181.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    EXPECT_EQ(corpo, QString::fromUtf8(fixture.readAll()));
    const QJsonObject pedido = ultimo(api, kConsulta);
    EXPECT_EQ(pedido[QStringLiteral("query")].toObject(),
              (QJsonObject{{"cnpj", QJsonArray{QStringLiteral("11222333000181")}}}));
    EXPECT_EQ(empresa.ConsultarSaldoEmpresa(*http, token), QStringLiteral("6"));

    // Past midnight the key is of another day than the one the peer expects.
    clock.AddSecs(1);
    EXPECT_EQ(erroDe([&] { empresa.ConsultarSaldoEmpresa(*http, token); }),
              QStringLiteral("Erro na Requisição - Saldo da Empresa\rHTTP/1.1 403 Forbidden"));
    // A refused token request returns its body; reading it gives the reason.
    const QString recusa =
        empresa.SolicitarTokenApi(*http, {MakerApiPeer::kClientIdConsulta, QStringLiteral("x")});
    EXPECT_EQ(erroDe([&] { TokenDaResposta(recusa); }),
              QStringLiteral("Erro ao gerar o Token da Calvora Sistemas\r\rCredenciais inválidas"));
}

// The tracker users with a token of the first pair, optionally by name.
TEST(MakerTrackerUsers, ListedWithTheFirstPairAndFilteredByName) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("users.json"));
    QFile file(arquivo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id": 5, "login": "ana", "mail": "ana@x.com", "firstname": "Ana", "lastname": "Lima"},
                   {"id": 9, "login": "joao", "mail": "j@x.com", "firstname": "João", "lastname": "Reis"}])");
    file.close();
    MakerApiPeer api({QStringLiteral("--users"), arquivo});
    REQUIRE_PEER(api);
    MakerInstall install(api);

    THttpOru oru(SegredosOru::ParTickets());
    const QVector<TUsuarioTracker> todos = ListarUsuariosTracker(oru, QStringLiteral("Usuários"));
    ASSERT_EQ(todos.size(), 2);
    EXPECT_EQ(todos[1].id, 9);
    EXPECT_EQ(todos[1].firstname, QStringLiteral("João"));
    EXPECT_EQ(todos[0].mail, QStringLiteral("ana@x.com"));
    const QVector<TUsuarioTracker> joao =
        ListarUsuariosTracker(oru, QStringLiteral("Usuários"), QStringLiteral("joão r"));
    ASSERT_EQ(joao.size(), 1);
    EXPECT_EQ(joao[0].login, QStringLiteral("joao"));
    EXPECT_EQ(api.Pedidos(kToken), 1) << "the kept token serves both calls";
}

// Token answers that are not what a token answer must be.
TEST(MakerReplies, MalformedTokenAndUserAnswersRaise) {
    for (const char* body :
         {"", "[]", "{\"access_token\": \"x\"}", "{\"expires_in\": 60}",
          "{\"access_token\": \"x\", \"expires_in\": -5}", "{\"access_token\": \"\", \"expires_in\": 60}"}) {
        SCOPED_TRACE(body);
        EXPECT_THROW(LerRespostaToken(body), Exception);
    }
    EXPECT_EQ(LerRespostaToken(R"({"access_token": "a", "expires_in": "60"})").expiresIn, 60);
    EXPECT_EQ(LerRespostaToken(R"({"error": "x"})").erro, QString()); // no description: empty reason
    for (const char* body : {"{}", "{\"users\": {}}", "{\"users\": [{\"login\": \"a\"}]}"}) {
        SCOPED_TRACE(body);
        EXPECT_THROW(LerUsuariosTracker(body), Exception);
    }
}
