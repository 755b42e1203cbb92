#pragma once

#include "net/HttpClient.h"

#include <QString>
#include <memory>

// The base addresses of the outside services are settings of the
// installation (Parametros.ini, section [Servicos]); there is no built-in
// address to fall back on. CertificadoCA optionally names a PEM file of
// authorities trusted besides the system's.
namespace ServiceEndpoints {

enum class TService { ServicosFabricante, ApiFabricante, ServicoEmail, Tracker, ServidorArquivos };

// The key of the service in [Servicos].
QString KeyOf(TService service);

// The service's base address without a trailing "/". ESistemaError saying
// that the service is not configured when the key is missing or empty, or
// that it is no http(s) address.
QString Address(TService service);

// The full path of CertificadoCA, or empty text when it is not set: the
// clients that are not HTTP (SMTP) trust it too.
QString CaCertificateFile();

// A client for the services, trusting CertificadoCA when it is set;
// ESistemaError when that file holds no certificate.
std::unique_ptr<Net::THttpClient> NewClient();

} // namespace ServiceEndpoints
