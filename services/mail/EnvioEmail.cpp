/*
 * Sends a request through the local mail client. The request is checked, the sender is read from
 * the SMTP settings, and one .eml file per recipient is written into the Email folder under the
 * application folder, which the system is then asked to open. EntregarACadaUm is the per-recipient
 * loop: it takes log texts and a delivery function, and turns exceptions into per-recipient
 * errors. The recipients that failed are listed in ErrosEmail.txt, which is deleted when every
 * recipient succeeds.
 */
#include "services/mail/EnvioEmail.h"

#include "core/AppFolder.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

namespace Mail {

namespace {

const QString kPastaEmail = QStringLiteral("Email");
const QString kArquivoErros = QStringLiteral("ErrosEmail.txt");

// "nome@dominio" as a file name: only letters, digits, ".", "-", "_" and "@".
QString nomeDeArquivo(int ordem, const QString& endereco) {
    QString nome = endereco;
    for (QChar& c : nome)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char('_') || c == QLatin1Char('@')))
            c = QLatin1Char('_');
    return QStringLiteral("%1_%2.eml").arg(ordem, 3, 10, QLatin1Char('0')).arg(nome.left(80));
}

void gravar(const QString& caminho, const QByteArray& dados) {
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place. An open failure, a short write or a failed commit throws with the path.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw ESistemaError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString()));
}

} // namespace

// The checks run in order and the first message is returned; an empty string means the request can
// go. The password is trimmed before the check, but the subject is not.
QString VerificarPedido(const TPedidoEnvio& pedido) {
    if (pedido.senha.trimmed().isEmpty())
        return QStringLiteral("Informe a Senha do SMTP.");
    if (pedido.destinatarios.isEmpty())
        return QStringLiteral("O campo Enviar Para deve ser preenchido!");
    if (pedido.assunto.isEmpty())
        return QStringLiteral("O campo Assunto deve ser preenchido!");
    return QString();
}

QVector<TResultadoEnvio> EntregarACadaUm(const TPedidoEnvio& pedido, const TConfigSmtp& config,
                                         const TCorpoPreparado& corpo, const QString& anexo,
                                         const TEntrega& entrega, const TLog& log) {
    QVector<TResultadoEnvio> resultados;
    // Each recipient is handled on its own, so one failure does not stop the rest.
    for (const QString& destinatario : pedido.destinatarios) {
        TResultadoEnvio r{destinatario, false, QString()};
        if (!entrega.enviando.isEmpty())
            log(entrega.enviando + destinatario);
        try {
            // An invalid address throws into the same catch as delivery errors. Only
            // Exception-derived errors are caught; any other error ends the loop.
            if (!EnderecoValido(destinatario))
                throw ESistemaError(EnderecoInvalido(destinatario));
            r.erro = entrega.entregar(TMensagem{destinatario, pedido.assunto, config.emailRemetente,
                                                config.nomeRemetente, corpo.html, corpo.imagens, anexo});
        } catch (const Exception& e) {
            r.erro = e.message();
        }
        // A recipient counts as sent exactly when the delivery gave back no error text.
        r.enviado = r.erro.isEmpty();
        if (r.enviado) {
            log(entrega.entregue + destinatario);
        } else {
            log(QStringLiteral("   Falha no envio para ") + destinatario);
            log(QStringLiteral("   ERRO: ") + r.erro);
        }
        resultados << r;
    }
    return resultados;
}

QVector<TResultadoEnvio> EnviarPorClienteEmail(const TPedidoEnvio& pedido, const TLog& log) {
    const TConfigSmtp config = LerConfigSmtp();
    // An invalid sender throws before any file is written.
    if (!EnderecoValido(config.emailRemetente))
        throw ESistemaError(EnderecoInvalido(config.emailRemetente) +
                            QStringLiteral(" (PARAM SMTP EMAIL_REMETENTE)"));
    // Quotes are stripped and blanks trimmed. LerArquivo's result is discarded; the cleaned path
    // is what each message carries.
    const QString anexo = QString(pedido.anexo).remove(QLatin1Char('"')).trimmed();
    if (!anexo.isEmpty())
        LerArquivo(anexo);
    const QDir pasta(AppFolder::Path());
    // mkpath also succeeds when the folder already exists.
    if (!pasta.mkpath(kPastaEmail))
        throw ESistemaError(
            QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta.filePath(kPastaEmail)));

    // The inline images the mail client gets are the same as over SMTP.
    const TCorpoPreparado corpo = PrepararCorpo(pedido.html, pedido.imagensInseridas);
    // ordem is captured by reference and increments only when the delivery function is called.
    // Recipients rejected as invalid addresses therefore take no number.
    int ordem = 0;
    const TEntrega entrega{
        QString(), QStringLiteral("   Email entregue ao programa de e-mail para "),
        [&pasta, &ordem](const TMensagem& m) {
            const QString arquivo =
                pasta.filePath(kPastaEmail + QLatin1Char('/') + nomeDeArquivo(++ordem, m.destinatario));
            // Each message gets a fresh random MIME boundary.
            gravar(arquivo, MontarEml(m, "=_sorvane_" + QUuid::createUuid().toByteArray(QUuid::Id128)));
            // When no program opens the file, that recipient fails, and the .eml file stays on
            // disk.
            if (!Dialogs::OpenUrl(QUrl::fromLocalFile(arquivo).toString()))
                return QStringLiteral("Nenhum programa de e-mail abriu o arquivo %1.").arg(arquivo);
            return QString();
        }};
    const QVector<TResultadoEnvio> resultados = EntregarACadaUm(pedido, config, corpo, anexo, entrega, log);
    QStringList falhas;
    for (const TResultadoEnvio& r : resultados)
        if (!r.enviado)
            falhas << r.destinatario;
    const QString erros = pasta.filePath(kArquivoErros);
    // The error file is rewritten at each run, one address per CRLF-terminated line. A failed
    // removal is ignored.
    if (falhas.isEmpty())
        QFile::remove(erros);
    else
        gravar(erros, (falhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return resultados;
}

// For example, five results with three sent give "3 E-mails enviados. 2 com falha.". With no
// failures the second sentence is left out, and no results give "0 E-mails enviados.".
QString Resumo(const QVector<TResultadoEnvio>& resultados) {
    int enviados = 0;
    for (const TResultadoEnvio& r : resultados)
        enviados += r.enviado ? 1 : 0;
    const int falhas = resultados.size() - enviados;
    QString texto = QStringLiteral("%1 E-mails enviados.").arg(enviados);
    if (falhas > 0)
        texto += QStringLiteral(" %1 com falha.").arg(falhas);
    return texto;
}

} // namespace Mail
