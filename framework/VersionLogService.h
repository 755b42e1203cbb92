#pragma once

#include "framework/VersionLog.h"
#include "net/HttpClient.h"

// The maker's version service: the releases of one screen of one product,
// asked at [Servicos] ServicosFabricante.
namespace VersionLog {

// The service's path on the maker's services host.
extern const QString kCaminho;
// Longest wait for the service without a byte of its reply.
constexpr int kTimeoutMs = 10000;

// The POST of the product code and the screen's name to the service at base.
Net::THttpRequest Requisicao(const QString& base, const QString& produto, const QString& tela);

// Every release the service lists for the screen, in its order, before the
// viewer's row filter (Visiveis). Raises ESistemaError when the service is not
// configured, Exception with the request's error text when no good reply
// came, and what LerResposta raises.
QVector<TVersaoAplic> Listar(const QString& produto, const QString& tela);

} // namespace VersionLog
