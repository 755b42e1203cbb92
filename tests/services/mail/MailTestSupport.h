#pragma once

#include "tests/fixtures/TestPeer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

// The e-mail tests' SMTP server (tests/peers/smtp_server.py) and what it
// received, parsed far enough to check the parts of a message.

// Certificates for the server, made once per test process: "trusted" is
// named by CertificadoCA, "foreign" is signed by nobody the program trusts.
struct TCertificados {
    QString confiavel, chaveConfiavel, estranho, chaveEstranha;
    QString erro; // why they could not be made
};
const TCertificados& Certificados();

// A server in mode "starttls" or "implicit" with the given certificate.
QStringList ArgumentosServidor(const QString& modo, bool confiavel);

struct TParte {
    QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
    QByteArray corpo;                        // decoded
};
struct TMensagemRecebida {
    QStringList destinatarios;
    QString usuario;
    bool tls = false;
    QMap<QByteArray, QByteArray> cabecalhos; // names in lower case, unfolded
    QVector<TParte> partes;
};
// The messages the server stored, in the order they came; connections
// counts every connection made to it.
QVector<TMensagemRecebida> Recebidas(const TestPeer& peer, int* conexoes = nullptr);
// An RFC 2047 header value back to text.
QString DecodificarCabecalho(const QByteArray& valor);
// A parsed message from its raw bytes.
TMensagemRecebida Analisar(const QByteArray& dados);
