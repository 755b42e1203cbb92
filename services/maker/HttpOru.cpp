/*
 * Calls the maker's web API in three ways. A version-1 token client keeps its token until it
 * expires, the version-2 company operations use an HTTP client the caller owns, and a function
 * lists the tracker's users. Credentials and the salt come from the secrets section, and a read
 * raises when the value is empty. Token requests are form-encoded POSTs built by pedidoToken.
 * corpo returns a GET's body only when the request succeeds.
 */
#include "services/maker/HttpOru.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/Secrets.h"
#include "core/ServiceEndpoints.h"
#include "core/Sistema.h"
#include "net/HttpClient.h"

#include <QUrl>

namespace {

const QString kTokenV1 = QStringLiteral("/v1/index.php/auth/token");
const QString kTokenV2 = QStringLiteral("/v2/index.php/auth/token");
const QString kSaldo = QStringLiteral("/v2/index.php/empresa/saldo");
const QString kConsulta = QStringLiteral("/v2/index.php/empresa/consulta");
const QString kUsuariosTracker = QStringLiteral("/v2/index.php/redmine/usuario/listar");

// The version-1 token request states no time-out of its own.
constexpr int kTempoToken = Net::kDefaultTimeoutMs;
// Used for the version-2 token request, the balance and the tracker users.
constexpr int kTempoCurto = 5000;
// Two minutes, for the company consultation only.
constexpr int kTempoConsulta = 120000;

const QString kSecao = QStringLiteral("ApiFabricante");

// The error names the secrets file, the section and the key, never a value.
QString segredo(const QString& key) {
    const QString value = Secrets::Value(kSecao, key);
    if (value.isEmpty())
        throw ESistemaError(QStringLiteral("%1: [%2] %3 não está preenchido; a API do fabricante não pode "
                                           "ser usada.")
                                .arg(Secrets::FileName(), kSecao, key));
    return value;
}

QString baseApi() {
    return ServiceEndpoints::Address(ServiceEndpoints::TService::ApiFabricante);
}

// grant_type, client_id and client_secret, in this order, each value encoded.
Net::THttpRequest pedidoToken(const QString& url, const TCredenciaisOru& credenciais, int timeoutMs) {
    // Percent-encoding also escapes "&", "=" and "+", so secrets that contain them do not break
    // the form.
    const QByteArray body =
        "grant_type=client_credentials&client_id=" + QUrl::toPercentEncoding(credenciais.clientId) +
        "&client_secret=" + QUrl::toPercentEncoding(credenciais.clientSecret);
    return Net::THttpRequest::Post(url)
        .Header("Accept", "application/json")
        .Body(body, "application/x-www-form-urlencoded")
        .Timeout(timeoutMs);
}

// Any result that is not Ok, whether a transport failure or an error status, raises with the
// caption. The body is decoded as UTF-8.
QString corpo(Net::THttpClient& http, const Net::THttpRequest& request, const QString& caption) {
    const Net::THttpResult result = http.Send(request);
    if (!result.Ok())
        throw ESistemaError(Net::Errors::RequestFailed(caption, result));
    return QString::fromUtf8(result.body);
}

} // namespace

namespace SegredosOru {

// The secrets are read on each call. The id is read first, so a missing id is reported before the
// secret.
TCredenciaisOru ParTickets() {
    return {segredo(QStringLiteral("ClientIdTickets")), segredo(QStringLiteral("ClientSecretTickets"))};
}

TCredenciaisOru ParConsulta() {
    return {segredo(QStringLiteral("ClientIdConsulta")), segredo(QStringLiteral("ClientSecretConsulta"))};
}

QString SalChaveEmpresa() {
    return segredo(QStringLiteral("SalChaveEmpresa"));
}

} // namespace SegredosOru

// The two CRs separate the title from the reason; an empty reason leaves just the title.
QString ErroGerarToken(const QString& motivo) {
    return QStringLiteral("Erro ao gerar o Token da Calvora Sistemas\r\r") + motivo;
}

THttpOru::THttpOru(QString clientId, QString clientSecret)
    : FClientId(std::move(clientId)), FClientSecret(std::move(clientSecret)) {}

// The kept token is reused while the current UTC time is not later than FValidade. A refusal
// reported through erro is raised here with the service's text.
QString THttpOru::ObterToken() {
    QString erro;
    if (FToken.isEmpty() || Clock::Now().toUTC() > FValidade)
        GerarToken(erro);
    if (!erro.isEmpty())
        throw ESistemaError(erro);
    return FToken;
}

void THttpOru::GerarToken(QString& Erro) {
    Erro.clear();
    FToken.clear(); // a failed request leaves none, so the next call asks again
    // Each token request creates its own client.
    const std::unique_ptr<Net::THttpClient> http = ServiceEndpoints::NewClient();
    const Net::THttpResult result =
        http->Send(pedidoToken(baseApi() + kTokenV1, {FClientId, FClientSecret}, kTempoToken));
    // A transport failure raises before the body is parsed.
    if (!result.networkError.isEmpty())
        throw ESistemaError(result.networkError);
    TRespostaToken resposta;
    // If the body cannot be parsed, an error status raises RequestFailed; otherwise the parser's
    // exception is rethrown.
    try {
        resposta = LerRespostaToken(result.body);
    } catch (const Exception&) {
        // An error status without the service's own reason says what it was.
        if (result.HttpError())
            throw ESistemaError(Net::Errors::RequestFailed(QStringLiteral("Token da API"), result));
        throw;
    }
    // Both a refusal and an empty token leave FToken empty, so the next ObterToken asks again.
    if (!resposta.erro.isEmpty() || resposta.accessToken.isEmpty()) {
        Erro = ErroGerarToken(resposta.erro);
        return;
    }
    // Whole seconds, as the validity is counted.
    const QDateTime agora =
        QDateTime::fromSecsSinceEpoch((Clock::Now().toMSecsSinceEpoch() + 500) / 1000, Qt::UTC);
    // Adding 500 ms before dividing rounds to the nearest second. For example, 10:00:00.600
    // becomes 10:00:01, and an expiresIn of 3600 keeps the token until 11:00:01.
    FValidade = agora.addSecs(resposta.expiresIn);
    FToken = resposta.accessToken;
}

TApiEmpresa::TApiEmpresa(QString base, QString codEmpresa, QString usuario, QString sal)
    : m_base(std::move(base))
    , m_codEmpresa(std::move(codEmpresa))
    , m_usuario(std::move(usuario))
    , m_sal(std::move(sal)) {}

TApiEmpresa TApiEmpresa::DaInstalacao() {
    const TSistema& sistema = GetSistema();
    // Raises when the salt is not set in the secrets file.
    return TApiEmpresa(baseApi(), sistema.CodEmpresa(), sistema.Usuario(), SegredosOru::SalChaveEmpresa());
}

QString TApiEmpresa::SolicitarTokenApi(Net::THttpClient& http, const TCredenciaisOru& credenciais) const {
    const Net::THttpResult result = http.Send(pedidoToken(m_base + kTokenV2, credenciais, kTempoCurto));
    // A refusal comes back with its body, which names the reason.
    if (!result.networkError.isEmpty())
        throw ESistemaError(result.networkError);
    // Only an error status with an empty body raises. Otherwise the body is returned, so
    // TokenDaResposta can read the service's reason.
    if (result.HttpError() && result.body.isEmpty())
        throw ESistemaError(Net::Errors::RequestFailed(QStringLiteral("Token da API"), result));
    return QString::fromUtf8(result.body);
}

QString TApiEmpresa::ChaveEmpresa() const {
    // The key is recomputed on each request from the program's date, so an object kept across days
    // sends that day's key.
    return MontarChaveEmpresa(m_sal, m_codEmpresa, m_usuario, Clock::Date());
}

QString TApiEmpresa::ConsultarSaldoEmpresa(Net::THttpClient& http, const QString& token) const {
    const Net::THttpRequest request = Net::THttpRequest::Get(m_base + kSaldo)
                                          .BearerAuth(token)
                                          .Header("company-key", ChaveEmpresa().toLatin1())
                                          .Timeout(kTempoCurto);
    return corpo(http, request, QStringLiteral("Saldo da Empresa"));
}

QString TApiEmpresa::ConsultarDadosEmpresa(Net::THttpClient& http, const QString& token,
                                           const QString& cnpj) const {
    const Net::THttpRequest request = Net::THttpRequest::Get(m_base + kConsulta)
                                          .Query(QStringLiteral("cnpj"), cnpj)
                                          .BearerAuth(token)
                                          .Header("company-key", ChaveEmpresa().toLatin1())
                                          .Timeout(kTempoConsulta);
    return corpo(http, request, QStringLiteral("Consulta da Empresa"));
}

// An answer with neither erro nor a token returns an empty string and does not raise.
QString TokenDaResposta(const QString& body) {
    const TRespostaToken resposta = LerRespostaToken(body.toUtf8());
    if (!resposta.erro.isEmpty())
        throw ESistemaError(ErroGerarToken(resposta.erro));
    return resposta.accessToken;
}

QVector<TUsuarioTracker> ListarUsuariosTracker(THttpOru& oru, const QString& caption, const QString& nome) {
    // ObterToken may itself send a token request, and it runs before this call's client exists.
    Net::THttpRequest request = Net::THttpRequest::Get(baseApi() + kUsuariosTracker)
                                    .BearerAuth(oru.ObterToken())
                                    .Timeout(kTempoCurto);
    if (!nome.isEmpty())
        request.Query(QStringLiteral("name"), nome);
    const std::unique_ptr<Net::THttpClient> http = ServiceEndpoints::NewClient();
    const Net::THttpResult result = http->Send(request);
    if (!result.Ok())
        throw ESistemaError(Net::Errors::RequestFailed(caption, result));
    return LerUsuariosTracker(result.body);
}
