/*
 * Reads and updates a login's full name and email in USUARIOS over the access database's login
 * connection. It also looks up a tracker user by email, registers a new one through the maker's
 * API, and asks the email service to send or check a validation code. The API token and the code
 * request are signed with AssinaturaDiaria using the [Tracker] PalavraAssinatura secret. A missing
 * secret or connection, or a failed request, throws ESistemaError.
 */
#include "services/tracker/Solicitante.h"

#include "core/Clock.h"
#include "core/DmIbAcesso.h"
#include "core/Exceptions.h"
#include "core/Secrets.h"
#include "core/ServiceEndpoints.h"
#include "core/Sistema.h"
#include "core/TextRoutines.h"
#include "db/Statements.h"
#include "net/HttpClient.h"
#include "services/maker/HttpOru.h"

#include <QUrl>

namespace {

const QString kSolicitante =
    QStringLiteral("SELECT NOME_COMPLETO_US, EMAIL_US FROM USUARIOS WHERE NOME_US = :NOME_US");
const QString kGravaSolicitante = QStringLiteral("UPDATE USUARIOS SET NOME_COMPLETO_US = :NOME_COMPLETO_US, "
                                                 "EMAIL_US = :EMAIL_US WHERE NOME_US = :NOME_US");

const QString kCadastroUsuario = QStringLiteral("/v2/index.php/redmine/usuario");
const QString kSolicitarCodigo = QStringLiteral("/mail/index.php/email/solicitar/codigo");
const QString kValidarCodigo = QStringLiteral("/mail/index.php/email/validar/codigo");
const QString kSecao = QStringLiteral("Tracker");

// An empty secret throws, and the message names the secrets file, the section and the key.
QString segredo(const QString& key) {
    const QString value = Secrets::Value(kSecao, key);
    if (value.isEmpty())
        throw ESistemaError(
            QStringLiteral("%1: [%2] %3 não está preenchido.").arg(Secrets::FileName(), kSecao, key));
    return value;
}

// Throws when the access module is not open, so callers never dereference a null module.
TSQLConnection& conexaoAcesso() {
    TdmIbAcesso* dm = GetSistema().DmIbAcesso();
    if (!dm)
        throw ESistemaError(QStringLiteral("O banco de acesso não está aberto."));
    return *dm->connLogin;
}

// A result that is not Ok throws with the caption in the message. Otherwise the body is handed to
// LerRespostaEmail.
TRespostaEmail pedidoEmail(const Net::THttpRequest& request, const QString& caption) {
    const std::unique_ptr<Net::THttpClient> http = ServiceEndpoints::NewClient();
    const Net::THttpResult result = http->Send(request);
    if (!result.Ok())
        throw ESistemaError(Net::Errors::RequestFailed(caption, result));
    return LerRespostaEmail(result.body);
}

QString enderecoEmail() {
    return ServiceEndpoints::Address(ServiceEndpoints::TService::ServicoEmail);
}

} // namespace

// A login with no row gives a default TSolicitante.
TSolicitante LerSolicitante(const QString& login) {
    TOneShotQuery q(&conexaoAcesso(), kSolicitante);
    q.ParamByName(QStringLiteral("NOME_US")).setAsString(login);
    q.Open();
    if (q.Eof())
        return {};
    return {q.FieldByName(QStringLiteral("NOME_COMPLETO_US")).AsString(),
            q.FieldByName(QStringLiteral("EMAIL_US")).AsString()};
}

// Returns false without writing when the name and email are already stored. Otherwise it returns
// true only when the UPDATE changed at least one row, so an unknown login gives false.
bool GravarSolicitante(const QString& login, const TSolicitante& s) {
    const TSolicitante antes = LerSolicitante(login);
    if (antes.nome == s.nome && antes.email == s.email)
        return false;
    TOneShotQuery q(&conexaoAcesso(), kGravaSolicitante);
    q.ParamByName(QStringLiteral("NOME_COMPLETO_US")).setAsString(s.nome);
    q.ParamByName(QStringLiteral("EMAIL_US")).setAsString(s.email);
    q.ParamByName(QStringLiteral("NOME_US")).setAsString(login);
    return q.ExecSQL() > 0;
}

// An empty email returns 0 without any request. Only a single match whose login or mail equals the
// email gives its id; no match or several matches give 0.
qint64 BuscarUsuarioRedmine(const QString& email) {
    if (email.isEmpty())
        return 0;
    THttpOru oru(SegredosOru::ParTickets());
    const QVector<TUsuarioTracker> usuarios =
        ListarUsuariosTracker(oru, QStringLiteral("Pesquisa Usuário"), email);
    if (usuarios.size() == 1 && (usuarios[0].login == email || usuarios[0].mail == email))
        return usuarios[0].id;
    return 0;
}

// Interleaves the day's year, texto, month, palavra and day, then passes the result to ResumoHex.
// The value therefore changes from one day to the next.
QString AssinaturaDiaria(const QString& texto, const QString& palavra, const QDate& dia) {
    return ResumoHex(dia.toString(QStringLiteral("yyyy")) + texto + dia.toString(QStringLiteral("MM")) +
                     palavra + dia.toString(QStringLiteral("dd")));
}

// The form body keeps the fields in this order, with "&" between them and no leading "&". Values
// are percent-encoded, so "a b" is sent as "nome=a%20b". The email is sent both as email and as
// usuario. The Token header signs the text "integracao" for the current day.
void CadastrarUsuarioRedmine(const QString& nome, const QString& sobrenome, const QString& email) {
    const QString palavra = segredo(QStringLiteral("PalavraAssinatura"));
    QByteArray corpo;
    const QList<QPair<QString, QString>> campos = {
        {QStringLiteral("nome"), nome},
        {QStringLiteral("sobrenome"), sobrenome},
        {QStringLiteral("email"), email},
        {QStringLiteral("usuario"), email},
        {QStringLiteral("senha"), segredo(QStringLiteral("SenhaCadastro"))}};
    for (const auto& c : campos)
        corpo += (corpo.isEmpty() ? "" : "&") + c.first.toUtf8() + '=' + QUrl::toPercentEncoding(c.second);
    const Net::THttpRequest request =
        Net::THttpRequest::Post(ServiceEndpoints::Address(ServiceEndpoints::TService::ApiFabricante) +
                                kCadastroUsuario)
            .Header("Token",
                    AssinaturaDiaria(QStringLiteral("integracao"), palavra, Clock::Date()).toLatin1())
            .Body(corpo, "application/x-www-form-urlencoded");
    const std::unique_ptr<Net::THttpClient> http = ServiceEndpoints::NewClient();
    const Net::THttpResult result = http->Send(request);
    if (!result.Ok())
        throw ESistemaError(Net::Errors::RequestFailed(result));
}

// The token signs the email itself with the daily word.
TRespostaEmail SolicitarCodigoEmail(const QString& email, const QString& nomeCompleto) {
    const QString palavra = segredo(QStringLiteral("PalavraAssinatura"));
    return pedidoEmail(Net::THttpRequest::Get(enderecoEmail() + kSolicitarCodigo)
                           .Query(QStringLiteral("email"), email)
                           .Query(QStringLiteral("nome"), nomeCompleto)
                           .Query(QStringLiteral("token"), AssinaturaDiaria(email, palavra, Clock::Date())),
                       QStringLiteral("Validação Email"));
}

// Unlike the request for a code, the check sends no token.
TRespostaEmail ValidarCodigoEmail(const QString& email, const QString& codigo) {
    return pedidoEmail(Net::THttpRequest::Get(enderecoEmail() + kValidarCodigo)
                           .Query(QStringLiteral("email"), email)
                           .Query(QStringLiteral("codigo"), codigo),
                       QStringLiteral("Validar Código Ativação"));
}
