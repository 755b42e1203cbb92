#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>

// What one e-mail is made of, whichever way it leaves: the SMTP sender
// turns it into a multipart message, the mail-client way into an .eml file.
namespace Mail {

// One recipient row of the e-mail screen.
struct TDestinatario {
    QString endereco; // lower case
    QString tipo;     // "Cliente", "Fornecedor", "Representante" or "Manual"
};

// The recipients: lower case, one row per address, kept in address order.
class TListaDestinatarios {
public:
    // Empty addresses are ignored; true when a row was added.
    bool Adicionar(const QString& endereco, const QString& tipo);
    void Remover(int indice);
    void Limpar() { m_linhas.clear(); }
    const QVector<TDestinatario>& Linhas() const { return m_linhas; }
    int Quantidade() const { return m_linhas.size(); }

private:
    QVector<TDestinatario> m_linhas;
};

// A single address that may go into a header: local part "@" domain, with
// no spaces, line breaks, commas, angle brackets or quotes.
bool EnderecoValido(const QString& endereco);
// "Endereço de email inválido: <address>", the text of every refusal.
QString EnderecoInvalido(const QString& endereco);

// An image of the body sent as an inline part.
struct TImagemAnexo {
    QString id;      // "000001" upwards
    QString arquivo; // the local file
    QString tipo;    // its MIME type, "image/png"
};

struct TCorpoPreparado {
    QString html; // the img sources of the inline images replaced by "cid:" + id
    QVector<TImagemAnexo> imagens;
};

// Numbers the local image files of the body the user inserted (inseridas,
// as paths) and points their img sources at the inline parts. Only the
// value of an img tag's src attribute changes; other sources (http(s),
// data:, files the user did not insert, files that are gone or are no
// images) stay as they are.
TCorpoPreparado PrepararCorpo(const QString& html, const QSet<QString>& inseridas);

// A header text in RFC 2047 form when it is not plain ASCII (UTF-8, base64
// words of at most 75 characters folded onto continuation lines).
QByteArray CodificarCabecalho(const QString& texto);
// "Nome <email>" as a header value, the name encoded when needed.
QByteArray EnderecoComNome(const QString& nome, const QString& email);

struct TMensagem {
    QString destinatario;
    QString assunto;
    QString remetenteEmail;
    QString remetenteNome;
    QString html;
    QVector<TImagemAnexo> imagens;
    QString anexo; // path, or empty
};

// The message's header lines (without MIME-Version and Content-Type).
QList<QByteArray> Cabecalhos(const TMensagem& mensagem);

// The whole message as RFC 5322 text, for a mail client to open as a draft
// ("X-Unsent: 1"): multipart/mixed with the attachment, the inline images,
// an empty text part and the HTML part. Raises ESistemaError when the
// attachment or an image cannot be read.
QByteArray MontarEml(const TMensagem& mensagem, const QByteArray& fronteira);

// The bytes of a part's file; ESistemaError naming it when it cannot be read.
QByteArray LerArquivo(const QString& caminho);

} // namespace Mail
