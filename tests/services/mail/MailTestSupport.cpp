/*
 * These helpers are shared by the mail tests. They make the certificate pairs for the local SMTP
 * peer, build its arguments, and turn what the peer recorded back into headers, parts and envelope
 * data. Recebidas walks the peer's JSON events, counting connect events and passing each message's
 * base64 data to Analisar. Analisar splits the headers from the body, cuts a multipart body at its
 * boundary and undoes each part's transfer encoding. DecodificarCabecalho reverses UTF-8 B encoded
 * words, so tests can compare header text.
 */
#include "MailTestSupport.h"

#include "tests/fixtures/TestCertificate.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Decodes quoted-printable. A soft break, "=" followed by CR LF or by LF alone, is dropped. "=XX"
// becomes the byte with that hex value, so "=C3=A7" gives the two bytes of UTF-8 "ç". An "=" with
// fewer than two bytes after it is copied as is.
QByteArray quotedPrintable(const QByteArray& in) {
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size() && in[i + 1] == '\r' && in[i + 2] == '\n') {
            i += 2;
        } else if (in[i] == '=' && i + 1 < in.size() && in[i + 1] == '\n') {
            i += 1;
        } else if (in[i] == '=' && i + 2 < in.size()) {
            // toInt with base 16 returns 0 for a pair that is not hex, so such a pair becomes a
            // zero byte.
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return out;
}

// Unfolds continuation lines (CR LF followed by a space or tab) first, so each header is one line.
// Names are lower-cased and trimmed, and values are trimmed, which also drops the trailing CR. A
// line with no colon, or with the colon first, is skipped. A repeated name keeps the last value,
// since QMap::insert replaces.
QMap<QByteArray, QByteArray> cabecalhos(const QByteArray& bloco) {
    QMap<QByteArray, QByteArray> out;
    QByteArray unido = bloco;
    unido.replace("\r\n ", " ").replace("\r\n\t", " ");
    for (const QByteArray& linha : unido.split('\n')) {
        const int dois = linha.indexOf(':');
        if (dois > 0)
            out.insert(linha.left(dois).trimmed().toLower(), linha.mid(dois + 1).trimmed());
    }
    return out;
}

} // namespace

// Both function statics are built on the first call only. The temporary folder lasts until the
// process exits, so every later test and peer uses the same files. erro is set if either pair
// fails, and the SMTP tests skip on it.
const TCertificados& Certificados() {
    static QTemporaryDir pasta;
    static const TCertificados c = [] {
        TCertificados c{pasta.filePath(QStringLiteral("confiavel.pem")),
                        pasta.filePath(QStringLiteral("confiavel.key")),
                        pasta.filePath(QStringLiteral("estranho.pem")),
                        pasta.filePath(QStringLiteral("estranho.key")), QString()};
        if (!MakeTestCertificate(c.confiavel, c.chaveConfiavel).isEmpty() ||
            !MakeTestCertificate(c.estranho, c.chaveEstranha).isEmpty())
            c.erro = QStringLiteral("openssl could not make the SMTP server's certificates");
        return c;
    }();
    return c;
}

// confiavel picks the pair the send is told to trust; otherwise the peer gets the pair signed by a
// different authority.
QStringList ArgumentosServidor(const QString& modo, bool confiavel) {
    const TCertificados& c = Certificados();
    return {QStringLiteral("--mode"),     modo,
            QStringLiteral("--tls-cert"), confiavel ? c.confiavel : c.estranho,
            QStringLiteral("--tls-key"),  confiavel ? c.chaveConfiavel : c.chaveEstranha};
}

TMensagemRecebida Analisar(const QByteArray& dados) {
    TMensagemRecebida m;
    const int fim = dados.indexOf("\r\n\r\n");
    m.cabecalhos = cabecalhos(dados.left(fim));
    // Takes the boundary, quoted or not, up to a quote or semicolon. A message with no boundary
    // returns headers only, with no parts.
    const QRegularExpression fronteira(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const QString limite =
        fronteira.match(QString::fromLatin1(m.cabecalhos.value("content-type"))).captured(1);
    if (limite.isEmpty())
        return m;
    // Splitting on LF leaves each line's CR in place, so the marker is compared on the trimmed
    // line.
    const QList<QByteArray> pedacos = dados.mid(fim + 4).split('\n');
    const QByteArray marca = "--" + limite.toLatin1();
    QByteArray atual;
    bool dentro = false;
    // Closes the part being collected, if any. It drops the final CR LF, which belongs to the
    // delimiter, splits headers from body at the first blank line, and decodes base64 or
    // quoted-printable bodies. A part with no blank line gets headers and an empty body.
    auto fecha = [&] {
        if (!dentro)
            return;
        if (atual.endsWith("\r\n"))
            atual.chop(2);
        const int corte = atual.indexOf("\r\n\r\n");
        TParte p;
        p.cabecalhos = cabecalhos(corte < 0 ? atual : atual.left(corte));
        QByteArray corpo = corte < 0 ? QByteArray() : atual.mid(corte + 4);
        const QByteArray codificacao = p.cabecalhos.value("content-transfer-encoding").toLower();
        if (codificacao == "base64")
            corpo = QByteArray::fromBase64(corpo);
        else if (codificacao == "quoted-printable")
            corpo = quotedPrintable(corpo);
        p.corpo = corpo;
        m.partes << p;
    };
    for (const QByteArray& linha : pedacos) {
        const QByteArray limpa = linha.trimmed();
        // "--boundary" opens a new part, and "--boundary--" closes the last one. Lines before the
        // first marker and after the closing one are dropped, because dentro is false there.
        if (limpa == marca || limpa == marca + "--") {
            fecha();
            atual.clear();
            dentro = limpa == marca;
            continue;
        }
        if (dentro)
            atual += linha + "\n";
    }
    return m;
}

// conexoes is optional. Connect events are only counted; every other event is a received message
// with its envelope recipients, login user and TLS flag.
QVector<TMensagemRecebida> Recebidas(const TestPeer& peer, int* conexoes) {
    QVector<TMensagemRecebida> out;
    int n = 0;
    for (const QJsonObject& e : peer.requests()) {
        if (e.value(QStringLiteral("event")).toString() == QLatin1String("connect")) {
            ++n;
            continue;
        }
        TMensagemRecebida m =
            Analisar(QByteArray::fromBase64(e.value(QStringLiteral("data_base64")).toString().toLatin1()));
        for (const auto& d : e.value(QStringLiteral("rcpt_tos")).toArray())
            m.destinatarios << d.toString();
        m.usuario = e.value(QStringLiteral("user")).toString();
        m.tls = e.value(QStringLiteral("tls")).toBool();
        out << m;
    }
    if (conexoes)
        *conexoes = n;
    return out;
}

QString DecodificarCabecalho(const QByteArray& valor) {
    // Only UTF-8 B words are read, and text between words is dropped. The decoded bytes are joined
    // before UTF-8 decoding, so a character split across two folded words still comes out whole. A
    // value with no "=?" is returned as Latin-1.
    static const QRegularExpression palavra(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    QString texto = QString::fromLatin1(valor);
    if (!texto.contains(QLatin1String("=?")))
        return texto;
    QByteArray bytes;
    auto it = palavra.globalMatch(texto);
    while (it.hasNext())
        bytes += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}
