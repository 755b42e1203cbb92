/*
 * Reads the company's SMTP parameters and sends each message of a request over one libcurl SMTP
 * session. EnviarPorSmtp checks the host, port, sender address and attachment before it opens any
 * connection, so unusable settings raise ESistemaError before the first message. It then builds a
 * TSessaoSmtp with the password chosen by senhaDeEnvio and gives EntregarACadaUm a TEntrega whose
 * callback calls TSessaoSmtp::Enviar once per recipient. The session owns the curl handle and the
 * byte buffers that curl reads from, so those buffers live as long as the handle. Each Enviar sets
 * that message's recipient, headers and MIME body, performs the send, then detaches them again.
 */
#include "core/Exceptions.h"
#include "core/Secrets.h"
#include "core/ServiceEndpoints.h"
#include "core/Sistema.h"
#include "services/mail/EnvioEmail.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace Mail {

namespace {

const QString kGrupo = QStringLiteral("SMTP");
// The connection must be set up within 6000 ms, that is 6 seconds, or the message fails.
constexpr long kConnectTimeoutMs = 6000;
// A server that stops answering in the middle of a message.
constexpr long kLowSpeedSeconds = 60;

// An empty parameter counts as 0, and any other text must be a whole number. For example "587"
// gives 587, "  " gives 0, and "abc" raises ESistemaError naming both the value and the key.
int inteiro(const QString& chave) {
    const QString valor = GetSistema().ReadParam(kGrupo, chave).trimmed();
    if (valor.isEmpty())
        return 0;
    bool ok = false;
    const int n = valor.toInt(&ok);
    if (!ok)
        throw ESistemaError(
            QStringLiteral("'%1' não é um valor inteiro válido (PARAM SMTP %2).").arg(valor, chave));
    return n;
}

bool hostValido(const QString& host) {
    static const QRegularExpression forma(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])$"));
    return forma.match(host).hasMatch();
}

// The shared sending account's password is a secret of the installation.
QString senhaDeEnvio(const TConfigSmtp& config, const QString& digitada) {
    // The installation's shared account is compared with the configured user, trimmed and ignoring
    // case. On a match, the stored secret replaces whatever was typed. With no shared account
    // configured, the typed password is always used.
    const QString conta =
        Secrets::Value(QStringLiteral("SMTP"), QStringLiteral("ContaCompartilhada")).trimmed();
    if (!conta.isEmpty() && conta.compare(config.usuario.trimmed(), Qt::CaseInsensitive) == 0)
        return Secrets::Value(QStringLiteral("SMTP"), QStringLiteral("SenhaContaCompartilhada"));
    return digitada;
}

// The system's authorities plus CertificadoCA: curl takes one bundle.
QByteArray autoridades(const QString& caFile) {
    // Starts from the bundle that curl was built with, when there is one and it can be read, and
    // skips it silently otherwise. A newline is appended so the last certificate of that bundle
    // does not run into the first one of CertificadoCA.
    QByteArray bundle;
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info->cainfo) {
        QFile sistema(QString::fromLocal8Bit(info->cainfo));
        if (sistema.open(QIODevice::ReadOnly))
            bundle = sistema.readAll() + "\n";
    }
    QFile extra(caFile);
    if (!extra.open(QIODevice::ReadOnly))
        throw ESistemaError(
            QStringLiteral("[Servicos] CertificadoCA em Parametros.ini: não foi possível ler %1")
                .arg(caFile));
    const QByteArray pem = extra.readAll();
    // A readable file with no PEM certificate in it is rejected here, before curl would only
    // report a vaguer TLS failure.
    if (!pem.contains("-----BEGIN CERTIFICATE-----"))
        throw ESistemaError(
            QStringLiteral("[Servicos] CertificadoCA em Parametros.ini: %1 não contém certificados")
                .arg(caFile));
    return bundle + pem;
}

// One deleter for all three curl types: overload resolution picks the right free function from the
// pointer type held by TCurlPtr.
struct TCurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
template <class T> using TCurlPtr = std::unique_ptr<T, TCurlFree>;

// curl_slist_append returns null on failure and leaves the old list alone, so callers must always
// continue with the returned head.
curl_slist* lista(curl_slist* l, const QByteArray& linha) {
    curl_slist* nova = curl_slist_append(l, linha.constData());
    if (!nova)
        throw std::bad_alloc();
    return nova;
}

// One SMTP session: the connection is kept between the messages and closed
// (QUIT) when it goes.
class TSessaoSmtp {
public:
    TSessaoSmtp(const TConfigSmtp& config, const QString& senha) : m_curl(curl_easy_init()) {
        // curl_global_init runs once per process, however many sessions are built.
        static std::once_flag inicio;
        std::call_once(inicio, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        if (!m_curl)
            throw ESistemaError(QStringLiteral("Não foi possível iniciar o envio de e-mail."));
        CURL* c = m_curl.get();
        const QString esquema = config.ssl ? QStringLiteral("smtps") : QStringLiteral("smtp");
        m_url = QStringLiteral("%1://%2").arg(esquema, config.host).toUtf8();
        if (config.porta > 0)
            m_url += ":" + QByteArray::number(config.porta);
        curl_easy_setopt(c, CURLOPT_URL, m_url.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        // Together with the next line, the transfer is aborted when it moves less than 1 byte per
        // second for 60 seconds.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_VERBOSE, 0L); // its trace would show the log-in
        // TLS 1.2 or later, certificate and host always verified.
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        const QString caFile = ServiceEndpoints::CaCertificateFile();
        if (!caFile.isEmpty()) {
            // With CURL_BLOB_NOCOPY, curl reads the bundle in place, so it is kept in
            // m_autoridades for the life of the handle rather than in a local variable.
            m_autoridades = autoridades(caFile);
            curl_blob blob{m_autoridades.data(), size_t(m_autoridades.size()), CURL_BLOB_NOCOPY};
            curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
        }
        // Without implicit TLS, STARTTLS when the server offers it; a log-in
        // never goes over a plain connection.
        if (!config.ssl)
            curl_easy_setopt(c, CURLOPT_USE_SSL, long(config.autenticar ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        // Without AUTENTICAR no user name or password is given to curl, so no log-in is attempted.
        if (config.autenticar) {
            m_usuario = config.usuario.toUtf8();
            m_senha = senha.toUtf8();
            curl_easy_setopt(c, CURLOPT_USERNAME, m_usuario.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, m_senha.constData());
        }
        m_de = "<" + config.emailRemetente.toUtf8() + ">";
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, m_de.constData());
        // On failure curl writes its detailed message into m_erro. Enviar reads it from there.
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_erro);
    }

    ~TSessaoSmtp() { m_senha.fill('\0'); }

    // Empty text when the message went, else what went wrong.
    QString Enviar(const TMensagem& m) {
        CURL* c = m_curl.get();
        // Cleared so that a message left from an earlier recipient is never reported for this one.
        m_erro[0] = '\0';
        // Each message has exactly one envelope recipient.
        TCurlPtr<curl_slist> destino(lista(nullptr, "<" + m.destinatario.toUtf8() + ">"));
        TCurlPtr<curl_slist> cabecalhos;
        for (const QByteArray& linha : Cabecalhos(m))
            cabecalhos.reset(lista(cabecalhos.release(), linha));
        TCurlPtr<curl_mime> mime(curl_mime_init(c));
        // The attachment goes base64-encoded, with its type guessed from the file and only its
        // file name shown, never its folder. curl_mime_data copies the bytes, so dados may end
        // with the block.
        if (!m.anexo.isEmpty()) {
            const QByteArray dados = LerArquivo(m.anexo);
            curl_mimepart* p = curl_mime_addpart(mime.get());
            curl_mime_data(p, dados.constData(), size_t(dados.size()));
            curl_mime_type(p, QMimeDatabase().mimeTypeForFile(m.anexo).name().toUtf8().constData());
            curl_mime_filename(p, QFileInfo(m.anexo).fileName().toUtf8().constData());
            curl_mime_encoder(p, "base64");
        }
        // Each inserted image becomes an inline part whose Content-ID is img.id, so the HTML body
        // can refer to it. With the last argument 1, the part takes over the header list and frees
        // it.
        for (const TImagemAnexo& img : m.imagens) {
            const QByteArray dados = LerArquivo(img.arquivo);
            curl_mimepart* p = curl_mime_addpart(mime.get());
            curl_mime_data(p, dados.constData(), size_t(dados.size()));
            curl_mime_type(p, img.tipo.toUtf8().constData());
            curl_mime_encoder(p, "base64");
            curl_slist* h = lista(nullptr, "Content-Disposition: inline");
            h = lista(h, "Content-ID: <" + img.id.toUtf8() + ">");
            curl_mime_headers(p, h, 1);
        }
        // An empty text/plain part is added before the HTML part, so every message carries a
        // plain-text part as well.
        curl_mimepart* texto = curl_mime_addpart(mime.get());
        curl_mime_data(texto, "", 0);
        curl_mime_type(texto, "text/plain; charset=UTF-8");
        const QByteArray html = m.html.toUtf8();
        curl_mimepart* corpo = curl_mime_addpart(mime.get());
        curl_mime_data(corpo, html.constData(), size_t(html.size()));
        curl_mime_type(corpo, "text/html; charset=UTF-8");
        curl_mime_encoder(corpo, "quoted-printable");

        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destino.get());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
        const CURLcode r = curl_easy_perform(c);
        // The recipient list, headers and MIME are freed when this call returns, so the handle
        // must stop pointing at them before the next message reuses it.
        curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
        if (r == CURLE_OK)
            return QString();
        // curl's detailed text is preferred over the generic text for the code. A server reply
        // adds its number, for example "... (resposta do servidor 550)".
        QString erro = m_erro[0] ? QString::fromUtf8(m_erro) : QString::fromUtf8(curl_easy_strerror(r));
        long resposta = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta);
        if (resposta > 0)
            erro += QStringLiteral(" (resposta do servidor %1)").arg(resposta);
        return erro;
    }

private:
    TCurlPtr<CURL> m_curl;
    QByteArray m_url, m_usuario, m_senha, m_de, m_autoridades;
    char m_erro[CURL_ERROR_SIZE] = {};
};

} // namespace

// Every text value is trimmed except SSL, which must be exactly "S". AUTENTICAR and PORTA go
// through inteiro and may throw.
TConfigSmtp LerConfigSmtp() {
    TSistema& s = GetSistema();
    TConfigSmtp c;
    c.host = s.ReadParam(kGrupo, QStringLiteral("HOST")).trimmed();
    c.usuario = s.ReadParam(kGrupo, QStringLiteral("USUARIO")).trimmed();
    c.emailRemetente = s.ReadParam(kGrupo, QStringLiteral("EMAIL_REMETENTE")).trimmed();
    c.nomeRemetente = s.ReadParam(kGrupo, QStringLiteral("NOME_REMETENTE")).trimmed();
    c.ssl = s.ReadParam(kGrupo, QStringLiteral("SSL")) == QLatin1String("S");
    c.autenticar = inteiro(QStringLiteral("AUTENTICAR")) != 0;
    c.porta = inteiro(QStringLiteral("PORTA"));
    c.versaoSsl = s.ReadParam(kGrupo, QStringLiteral("VERSAO_SSL")).trimmed();
    return c;
}

QString SenhaGuardada() {
    return GetSistema().ReadParam(kGrupo, QStringLiteral("SENHA"));
}

QVector<TResultadoEnvio> EnviarPorSmtp(const TPedidoEnvio& pedido, const TLog& log) {
    const TConfigSmtp config = LerConfigSmtp();
    if (!hostValido(config.host))
        throw ESistemaError(
            QStringLiteral("Servidor SMTP inválido (PARAM SMTP HOST): '%1'.").arg(config.host));
    // 0 is allowed and means the scheme's default port.
    if (config.porta < 0 || config.porta > 65535)
        throw ESistemaError(QStringLiteral("Porta SMTP inválida (PARAM SMTP PORTA): %1.").arg(config.porta));
    if (!EnderecoValido(config.emailRemetente))
        throw ESistemaError(EnderecoInvalido(config.emailRemetente) +
                            QStringLiteral(" (PARAM SMTP EMAIL_REMETENTE)"));
    // VERSAO_SSL never changes the connection. It is only reported in the log.
    if (!config.versaoSsl.isEmpty())
        log(QStringLiteral("   VERSAO_SSL \"%1\" ignorada: o envio usa TLS 1.2 ou superior.")
                .arg(config.versaoSsl));
    // Quotes and surrounding blanks are removed, so "\"C:\\rel.pdf\" " becomes C:\rel.pdf.
    const QString anexo = QString(pedido.anexo).remove(QLatin1Char('"')).trimmed();
    if (!anexo.isEmpty())
        LerArquivo(anexo); // an attachment that cannot be read stops the send before any message

    // The CA bundle is read here, so a bad CertificadoCA also stops the send before any message.
    TSessaoSmtp sessao(config, senhaDeEnvio(config, pedido.senha));
    // The callback holds the session by reference, so it is valid only until EntregarACadaUm
    // returns.
    const TEntrega entrega{QStringLiteral("   Enviando email para "),
                           QStringLiteral("   Email enviado com sucesso para "),
                           [&sessao](const TMensagem& m) { return sessao.Enviar(m); }};
    return EntregarACadaUm(pedido, config, PrepararCorpo(pedido.html, pedido.imagensInseridas), anexo,
                           entrega, log);
}

} // namespace Mail
