// E-mail: one composed message sent to each recipient through the PARAM
// SMTP settings, as the "Enviar Email" screen sends it.

#include "app/tool/Commands.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "services/mail/EnvioEmail.h"

#include <QFile>

namespace {

// mail send --to ADDR[,ADDR] --subject S --html FILE [--attach FILE]
void mailSend(TToolOutput& output, const QStringList& arguments) {
    // All four options take a value. --to may be given more than once.
    const TToolArguments args(arguments, {QStringLiteral("--to"), QStringLiteral("--subject"),
                                          QStringLiteral("--html"), QStringLiteral("--attach")});
    // Required(0) insists on an action word. The size check then rejects anything after it, for
    // example "send extra".
    if (args.Required(0, "the action") != QLatin1String("send") || args.Positional().size() != 1)
        throw TToolArguments::Error(QStringLiteral("mail takes one action: send"));
    Mail::TPedidoEnvio pedido;
    // Each --to may hold a comma list. The addresses are trimmed, lower-cased and deduplicated, so
    // "B@x, b@x" gives the single recipient "b@x". The sort then makes the sending order
    // alphabetical.
    for (const QString& v : args.Values(QStringLiteral("--to")))
        for (const QString& e : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!pedido.destinatarios.contains(e.trimmed().toLower()))
                pedido.destinatarios << e.trimmed().toLower();
    pedido.destinatarios.sort();
    pedido.assunto = args.Value(QStringLiteral("--subject"));
    const QString html = args.Value(QStringLiteral("--html"));
    // Only the HTML file is required here. An empty subject is left for VerificarPedido to judge.
    if (html.isEmpty())
        throw TToolArguments::Error(QStringLiteral("--html FILE is required"));
    QFile corpo(html);
    if (!corpo.open(QIODevice::ReadOnly))
        throw ESistemaError(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(html, corpo.errorString()));
    pedido.html = QString::fromUtf8(corpo.readAll());
    pedido.anexo = args.Value(QStringLiteral("--attach"));
    // The system is started only after the arguments and the HTML file check out, so a wrong
    // command line fails before anything starts.
    GetSistema().Iniciar();
    pedido.senha = Mail::SenhaGuardada();
    // A non-empty message names what is missing, and nothing is sent. The command then exits with
    // 1.
    const QString falta = Mail::VerificarPedido(pedido);
    if (!falta.isEmpty())
        throw ESistemaError(falta);
    // The progress callback is ignored. One failed recipient does not stop the others. Each result
    // gets a line, and "error" is null when the message went out.
    for (const Mail::TResultadoEnvio& r : Mail::EnviarPorSmtp(pedido, [](const QString&) {})) {
        TJsonObject linha;
        linha.text("to", r.destinatario).boolean("sent", r.enviado);
        if (r.enviado)
            linha.null("error");
        else
            linha.text("error", r.erro);
        output.Line(linha);
    }
}

} // namespace

QVector<TToolCommand> MailCommands() {
    return {{"mail", "send --to ADDR[,ADDR] --subject S --html FILE [--attach FILE]",
             "sends an HTML e-mail to each address through the PARAM SMTP settings", &mailSend}};
}
