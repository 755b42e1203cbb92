/*
 * Builds the parts of an outgoing e-mail: the sorted recipient list, address checks, an HTML body
 * whose inserted local images become numbered inline parts, RFC 2047 header text and the whole
 * multipart/mixed message. PrepararCorpo comes first, and its image list goes into
 * TMensagem::imagens. MontarEml then writes those ids as Content-ID, so the "cid:" sources in the
 * HTML find their parts. Cabecalhos checks both addresses before any file is read. A missing
 * attachment or image raises only while the message is being assembled.
 */
#include "services/mail/Mensagem.h"

#include "core/Clock.h"
#include "core/Exceptions.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace Mail {

namespace {

// An empty string also returns true. Only characters 0x20 to 0x7e pass, so tab, CR, LF and any
// non-ASCII character return false.
bool asciiImprimivel(const QString& texto) {
    for (const QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// The local file an img source names: a path or a file: URL.
QString arquivoLocal(const QString& origem) {
    // A file: URL is turned into a local path so that it can match the inserted set and QFileInfo.
    // Any other source, such as http or data:, is returned unchanged and later fails those checks.
    if (origem.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(origem).toLocalFile();
    return origem;
}

// Splits the base64 text into lines of 76 characters, each ending in CRLF. For example, 100 bytes
// give 136 characters, written as a 76-character line and a 60-character line. Empty data gives an
// empty result.
QByteArray base64Linhas(const QByteArray& dados) {
    const QByteArray b64 = dados.toBase64();
    QByteArray out;
    for (int i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

} // namespace

bool TListaDestinatarios::Adicionar(const QString& endereco, const QString& tipo) {
    const QString e = endereco.trimmed().toLower();
    if (e.isEmpty())
        return false;
    const auto pos =
        std::lower_bound(m_linhas.begin(), m_linhas.end(), e,
                         [](const TDestinatario& d, const QString& v) { return d.endereco < v; });
    if (pos != m_linhas.end() && pos->endereco == e)
        return false;
    m_linhas.insert(pos, TDestinatario{e, tipo});
    return true;
}

// An index out of range is ignored without an error.
void TListaDestinatarios::Remover(int indice) {
    if (indice >= 0 && indice < m_linhas.size())
        m_linhas.remove(indice);
}

// Requires at most 254 characters, all printable ASCII, and exactly one "@" with a non-empty side
// before and after it and none of the listed separators. The address must not end in a dot, so
// "a@b." is refused.
bool EnderecoValido(const QString& endereco) {
    static const QRegularExpression forma(
        QStringLiteral("^[^@\\s,;<>\"()\\[\\]\\\\:]+@[^@\\s,;<>\"()\\[\\]\\\\:]+$"));
    return endereco.size() <= 254 && asciiImprimivel(endereco) && forma.match(endereco).hasMatch() &&
           !endereco.endsWith(QLatin1Char('.'));
}

QString EnderecoInvalido(const QString& endereco) {
    QString mostrado = endereco;
    // CR and LF become spaces, so the refusal text stays on one line.
    mostrado.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("Endereço de email inválido: %1").arg(mostrado);
}

// Handles each img tag in turn. The text between tags is copied unchanged, and copiado marks how
// much of the input has been copied. Only a quoted src value is considered; a tag without one is
// copied as it is.
TCorpoPreparado PrepararCorpo(const QString& html, const QSet<QString>& inseridas) {
    static const QRegularExpression tagImg(QStringLiteral("<img\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression atributoSrc(QStringLiteral("(\\bsrc\\s*=\\s*)(\"([^\"]*)\"|'([^']*)')"),
                                                QRegularExpression::CaseInsensitiveOption);
    TCorpoPreparado out;
    QHash<QString, QString> idPorArquivo;
    QMimeDatabase tipos;
    int copiado = 0;
    auto tags = tagImg.globalMatch(html);
    while (tags.hasNext()) {
        const QRegularExpressionMatch tag = tags.next();
        const QRegularExpressionMatch src = atributoSrc.match(tag.captured());
        out.html += html.mid(copiado, tag.capturedStart() - copiado);
        copiado = tag.capturedEnd();
        if (!src.hasMatch()) {
            out.html += tag.captured();
            continue;
        }
        // Group 3 is a double-quoted value and group 4 a single-quoted one. isNull tells the
        // branch that was not taken apart from an empty value "".
        const QString valor = src.captured(3).isNull() ? src.captured(4) : src.captured(3);
        const QString arquivo = arquivoLocal(valor);
        // When the same file appears in several tags, they share one part and one id. A file
        // qualifies if either the source as written or its local path is in inseridas.
        QString id = idPorArquivo.value(arquivo);
        if (id.isEmpty() && (inseridas.contains(valor) || inseridas.contains(arquivo)) &&
            QFileInfo(arquivo).isFile()) {
            // MatchContent looks at the file's bytes, so a renamed file that is not an image is
            // left as a plain tag.
            const QString tipo = tipos.mimeTypeForFile(arquivo, QMimeDatabase::MatchContent).name();
            if (tipo.startsWith(QLatin1String("image/"))) {
                // The id is the image's 1-based number padded to six digits, so the third image
                // gets "000003".
                id = QStringLiteral("%1").arg(out.imagens.size() + 1, 6, 10, QLatin1Char('0'));
                idPorArquivo.insert(arquivo, id);
                out.imagens.append(TImagemAnexo{id, arquivo, tipo});
            }
        }
        if (id.isEmpty()) {
            out.html += tag.captured();
            continue;
        }
        QString nova = tag.captured();
        // Positions are relative to the tag's text. Only the quoted value, quotes included, is
        // replaced, so other attributes stay the same. The new value is always double-quoted.
        const int inicio = src.capturedStart(2);
        nova.replace(inicio, src.capturedLength(2), QStringLiteral("\"cid:%1\"").arg(id));
        out.html += nova;
    }
    // Adds the text after the last tag; with no img tags the HTML comes back whole.
    out.html += html.mid(copiado);
    return out;
}

// Printable ASCII, including an empty string, is returned unchanged.
QByteArray CodificarCabecalho(const QString& texto) {
    if (asciiImprimivel(texto))
        return texto.toLatin1();
    // Each encoded word holds whole characters, at most 45 bytes of UTF-8
    // (60 of base64), so a word stays within 75 characters.
    QList<QByteArray> palavras;
    QByteArray atual;
    for (int i = 0; i < texto.size(); ++i) {
        QString c = texto.mid(i, 1);
        // A surrogate pair is taken as one character so it is never split across words. A high
        // surrogate at the very end is taken alone.
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size())
            c = texto.mid(i++, 2);
        const QByteArray bytes = c.toUtf8();
        // For example, with 30 two-byte characters, 22 of them fill 44 bytes and the 23rd would
        // reach 46, so a new word starts. A full 45-byte word becomes 60 base64 characters plus 12
        // of delimiters, 72 in all.
        if (atual.size() + bytes.size() > 45) {
            palavras << atual;
            atual.clear();
        }
        atual += bytes;
    }
    if (!atual.isEmpty())
        palavras << atual;
    QByteArray out;
    for (const QByteArray& p : palavras) {
        // Every word after the first is folded onto a continuation line that starts with a space.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + p.toBase64() + "?=";
    }
    return out;
}

// An empty or blank name gives the bare address. An ASCII name is quoted with backslash and quote
// escaped, so Ana "A" becomes "Ana \"A\"". Any other name is written as encoded words without
// quotes.
QByteArray EnderecoComNome(const QString& nome, const QString& email) {
    const QString n = nome.trimmed();
    if (n.isEmpty())
        return email.toLatin1();
    QByteArray parteNome;
    if (asciiImprimivel(n)) {
        QString escapado = n;
        escapado.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('"'), QLatin1String("\\\""));
        parteNome = '"' + escapado.toLatin1() + '"';
    } else {
        parteNome = CodificarCabecalho(n);
    }
    return parteNome + " <" + email.toLatin1() + ">";
}

QList<QByteArray> Cabecalhos(const TMensagem& m) {
    // The recipient is checked before the sender, so the refusal names the recipient when both are
    // invalid.
    for (const QString& e : {m.destinatario, m.remetenteEmail})
        if (!EnderecoValido(e))
            throw ESistemaError(EnderecoInvalido(e));
    const QDateTime agora = Clock::Now();
    // offsetFromUtc is in seconds, so it is turned into minutes and then into ±HHMM; -180 minutes
    // gives "-0300". The C locale gives English day and month names.
    const int minutos = agora.offsetFromUtc() / 60;
    const QString data = QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) +
                         QStringLiteral("%1%2%3")
                             .arg(minutos < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(minutos) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(minutos) % 60, 2, 10, QLatin1Char('0'));
    return {"Date: " + data.toLatin1(), "From: " + EnderecoComNome(m.remetenteNome, m.remetenteEmail),
            "Reply-To: " + m.remetenteEmail.toLatin1(), "To: " + m.destinatario.toLatin1(),
            "Subject: " + CodificarCabecalho(m.assunto)};
}

// Reads the whole file into memory. The error text names the path and Qt's reason.
QByteArray LerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ESistemaError(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, f.errorString()));
    return f.readAll();
}

// Parts go in this order: attachment, inline images, an empty text part, the HTML part. The
// boundary is written exactly as the caller gives it.
QByteArray MontarEml(const TMensagem& m, const QByteArray& fronteira) {
    QByteArray out;
    for (const QByteArray& linha : Cabecalhos(m))
        out += linha + "\r\n";
    out += "X-Unsent: 1\r\nMIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    auto parte = [&](const QByteArray& cabecalhos, const QByteArray& corpo) {
        out += "--" + fronteira + "\r\n" + cabecalhos + "\r\n" + corpo + "\r\n";
    };
    if (!m.anexo.isEmpty()) {
        const QString nome = QFileInfo(m.anexo).fileName();
        const QString tipo = QMimeDatabase().mimeTypeForFile(m.anexo).name();
        // The file name is header-encoded inside the quotes when it is not plain ASCII.
        parte("Content-Type: " + tipo.toLatin1() + "\r\nContent-Disposition: attachment; filename=\"" +
                  CodificarCabecalho(nome) + "\"\r\nContent-Transfer-Encoding: base64\r\n",
              base64Linhas(LerArquivo(m.anexo)));
    }
    for (const TImagemAnexo& img : m.imagens)
        parte("Content-Type: " + img.tipo.toLatin1() +
                  "\r\nContent-Disposition: inline\r\nContent-Transfer-Encoding: base64\r\nContent-ID: <" +
                  img.id.toLatin1() + ">\r\n",
              base64Linhas(LerArquivo(img.arquivo)));
    // The text part has no body and no transfer encoding.
    parte("Content-Type: text/plain; charset=UTF-8\r\n", QByteArray());
    parte("Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n",
          base64Linhas(m.html.toUtf8()));
    out += "--" + fronteira + "--\r\n";
    return out;
}

} // namespace Mail
