/*
 * Builds the version service's form-encoded POST and sends it with a client from ServiceEndpoints,
 * handing a good reply's body to LerResposta.
 */
#include "framework/VersionLogService.h"

#include "core/ServiceEndpoints.h"
#include "db/Exception.h"

#include <QUrl>

namespace {

// Names the service in the error text of a failed request.
const QString kContexto = QStringLiteral("Log de Versões");

QByteArray campo(const QString& name, const QString& value) {
    // Both name and value are percent-encoded, so an '&' or '=' in a product or screen name stays
    // inside its field: "a&b" becomes "a%26b".
    return QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
}

} // namespace

namespace VersionLog {

const QString kCaminho = QStringLiteral("/index.php/aplicativolog/listar");

Net::THttpRequest Requisicao(const QString& base, const QString& produto, const QString& tela) {
    // Base and path are joined as they are, with nothing added between them.
    Net::THttpRequest request = Net::THttpRequest::Post(base + kCaminho);
    request.Body(campo(QStringLiteral("programa"), produto) + '&' + campo(QStringLiteral("form"), tela),
                 "application/x-www-form-urlencoded");
    request.Header("Accept", "text/html, */*");
    request.Timeout(kTimeoutMs);
    return request;
}

QVector<TVersaoAplic> Listar(const QString& produto, const QString& tela) {
    using ServiceEndpoints::TService;
    const QString base = ServiceEndpoints::Address(TService::ServicosFabricante);
    const Net::THttpResult result = ServiceEndpoints::NewClient()->Send(Requisicao(base, produto, tela));
    // Any failed result stops here, before its body is parsed.
    if (!result.Ok())
        throw Exception(Net::Errors::RequestFailed(kContexto, result));
    return LerResposta(result.body);
}

} // namespace VersionLog
