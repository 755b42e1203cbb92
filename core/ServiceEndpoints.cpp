/*
 * Reads the outside services' base addresses and an optional CA file from the [Servicos] section
 * of Parametros.ini. An address is checked only when it is asked for. KeyOf names each service's
 * key, Address reads and validates that key, and NewClient builds an HTTP client that also trusts
 * the CA file. Nothing is cached here: each lookup goes through a new TIniFile.
 */
#include "core/ServiceEndpoints.h"

#include "core/AppFolder.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Sistema.h"

#include <QDir>
#include <QUrl>

namespace ServiceEndpoints {

namespace {

const QString kSection = QStringLiteral("Servicos");

QString setting(const QString& key) {
    return TIniFile(TSistema::IniFileName()).ReadString(kSection, key, QString());
}

} // namespace

QString KeyOf(TService service) {
    switch (service) {
    case TService::ServicosFabricante:
        return QStringLiteral("ServicosFabricante");
    case TService::ApiFabricante:
        return QStringLiteral("ApiFabricante");
    case TService::ServicoEmail:
        return QStringLiteral("ServicoEmail");
    case TService::Tracker:
        return QStringLiteral("Tracker");
    case TService::ServidorArquivos:
        return QStringLiteral("ServidorArquivos");
    }
    // Reached only for a value outside the enum, which gives an empty key.
    return QString();
}

QString Address(TService service) {
    const QString key = KeyOf(service);
    QString address = setting(key);
    if (address.isEmpty())
        throw ESistemaError(QStringLiteral("O serviço %1 não está configurado: informe o endereço em "
                                           "Parametros.ini, seção [Servicos], chave %1.")
                                .arg(key));
    // In StrictMode, QUrl marks malformed input, such as invalid characters, as invalid instead of
    // correcting it, so the isValid test catches it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw ESistemaError(QStringLiteral("O endereço do serviço %1 em Parametros.ini ([Servicos] %1) não é "
                                           "um endereço http ou https: %2")
                                .arg(key, address));
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString CaCertificateFile() {
    // A relative file name is taken inside the installation folder.
    const QString caFile = setting(QStringLiteral("CertificadoCA"));
    // QDir::filePath returns an absolute name unchanged, so only a relative name is joined to the
    // installation folder.
    return caFile.isEmpty() ? caFile : QDir(AppFolder::Path()).filePath(caFile);
}

std::unique_ptr<Net::THttpClient> NewClient() {
    auto client = std::make_unique<Net::THttpClient>();
    const QString caFile = CaCertificateFile();
    QString error;
    // AddCaCertificates runs only when a file is set, and its error text becomes the exception's
    // detail.
    if (!caFile.isEmpty() && !client->AddCaCertificates(caFile, &error))
        throw ESistemaError(QStringLiteral("[Servicos] CertificadoCA em Parametros.ini: %1").arg(error));
    return client;
}

} // namespace ServiceEndpoints
