/*
 * Checks that service addresses and the HTTP client come only from the [Servicos] section of
 * Parametros.ini, using a temporary installation folder for each test. Address either returns the
 * configured address or throws ESistemaError, whose message the helper below captures. NewClient
 * throws when a configured CA certificate cannot be read, and otherwise returns a client.
 */
#include "core/ServiceEndpoints.h"

#include "core/Exceptions.h"
#include "tests/fixtures/SistemaHome.h"

#include <gtest/gtest.h>

using ServiceEndpoints::TService;

namespace {

// Returns the message of the ESistemaError that Address throws for service. If Address returns
// normally it gives a null QString, so an unexpected success fails the equality and contains
// checks below.
QString failure(TService service) {
    try {
        ServiceEndpoints::Address(service);
    } catch (const ESistemaError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Addresses come only from [Servicos]; a missing one is an error that
// names the key, never a built-in address.
TEST(ServiceEndpoints, AddressesAreSettingsOnly) {
    SistemaHome home(QStringLiteral("[Servicos]\nServicosFabricante=https://servicos.example.com/\n"
                                    "ApiFabricante = http://api.example.com:8081/v2 \nTracker=ftp://tracker\n"
                                    "ServicoEmail=servicos.example.com\n"));
    // The trailing slash is dropped from the first address, and the blanks around the
    // ApiFabricante value are trimmed while its port and path are kept.
    EXPECT_EQ(ServiceEndpoints::Address(TService::ServicosFabricante),
              QStringLiteral("https://servicos.example.com"));
    EXPECT_EQ(ServiceEndpoints::Address(TService::ApiFabricante),
              QStringLiteral("http://api.example.com:8081/v2"));
    EXPECT_EQ(failure(TService::ServidorArquivos),
              QStringLiteral("O serviço ServidorArquivos não está configurado: informe o endereço em "
                             "Parametros.ini, seção [Servicos], chave ServidorArquivos."));
    // An ftp scheme and a bare host name both fail the scheme check rather than being taken as
    // addresses.
    EXPECT_TRUE(failure(TService::Tracker).contains(QStringLiteral("não é um endereço http ou https")));
    EXPECT_TRUE(failure(TService::ServicoEmail).contains(QStringLiteral("não é um endereço http ou https")));
}

TEST(ServiceEndpoints, AnUnreadableCertificateFileStopsTheClient) {
    SistemaHome home(QStringLiteral("[Servicos]\nCertificadoCA=ca.pem\n"));
    home.write(QStringLiteral("ca.pem"), QStringLiteral("not a certificate"));
    try {
        ServiceEndpoints::NewClient();
        FAIL() << "a client that trusts nothing it was told to";
    } catch (const ESistemaError& e) {
        EXPECT_TRUE(e.message().contains(home.filePath(QStringLiteral("ca.pem")))) << e.what();
    }

    // This Parametros.ini has no [Servicos] section, so no certificate is asked for and a client
    // is built.
    SistemaHome without(QStringLiteral("[Banco]\nBanco=FireBird\n"));
    EXPECT_TRUE(ServiceEndpoints::NewClient());
}
