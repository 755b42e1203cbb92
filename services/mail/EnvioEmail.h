#pragma once

#include "services/mail/Mensagem.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// Sending one composed e-mail to each of its recipients, directly over SMTP
// or through the desktop's mail client. The screen and sorvane-tool both
// come here.
namespace Mail {

// The company's SMTP settings, PARAM group "SMTP", read just before sending.
struct TConfigSmtp {
    QString host;
    QString usuario;
    QString emailRemetente;
    QString nomeRemetente;
    bool ssl = false;        // SSL "S": implicit TLS
    bool autenticar = false; // AUTENTICAR not 0
    int porta = 0;
    QString versaoSsl; // kept only to say that it is ignored
};

// ESistemaError when PORTA or AUTENTICAR is not a whole number.
TConfigSmtp LerConfigSmtp();
// The stored password (PARAM SMTP SENHA) the send dialog starts with.
QString SenhaGuardada();

using TLog = std::function<void(const QString&)>;

struct TPedidoEnvio {
    QStringList destinatarios; // in the order they are sent
    QString assunto;
    QString html;
    QSet<QString> imagensInseridas; // local image files the user put in the body
    QString anexo;                  // a path, or empty
    QString senha;
};

struct TResultadoEnvio {
    QString destinatario;
    bool enviado = false;
    QString erro;
};

// The checks before anything is sent, in order; the first failing one's
// message, or empty text.
QString VerificarPedido(const TPedidoEnvio& pedido);

// How one message reaches its recipient: `enviando` is logged before it (may
// be empty), `entregue` plus the address after it went; `entregar` gives the
// error text, empty when the message went.
struct TEntrega {
    QString enviando;
    QString entregue;
    std::function<QString(const TMensagem&)> entregar;
};

// One message per recipient of the request, from the configured sender, the
// body already prepared; a bad address or a failed delivery is logged and
// kept in its result, and the others go on.
QVector<TResultadoEnvio> EntregarACadaUm(const TPedidoEnvio& pedido, const TConfigSmtp& config,
                                         const TCorpoPreparado& corpo, const QString& anexo,
                                         const TEntrega& entrega, const TLog& log);

// One message per recipient over SMTP. A recipient that fails is logged and
// the others go on; settings that cannot be used raise ESistemaError before
// anything is sent.
QVector<TResultadoEnvio> EnviarPorSmtp(const TPedidoEnvio& pedido, const TLog& log);

// One .eml file per recipient in the folder "Email" of the installation,
// each handed to the desktop's mail handler; the recipients that failed go
// one per line to "ErrosEmail.txt" (replaced every time; removed when none
// failed).
QVector<TResultadoEnvio> EnviarPorClienteEmail(const TPedidoEnvio& pedido, const TLog& log);

// What the user is told at the end: how many were sent and how many failed.
QString Resumo(const QVector<TResultadoEnvio>& resultados);

} // namespace Mail
