#pragma once

#include "services/tracker/TrackerReplies.h"

#include <QDate>
#include <QString>

// The requester of a customer ticket: the user's record in the access
// database, the e-mail validation round trip with the e-mail service
// ([Servicos] ServicoEmail) and the tracker user the maker's API knows.

struct TSolicitante {
    QString nome;  // NOME_COMPLETO_US
    QString email; // EMAIL_US
};

// The user's record by login name (a bound parameter); empty when none.
TSolicitante LerSolicitante(const QString& login);
// Writes name and e-mail; true when the record changed.
bool GravarSolicitante(const QString& login, const TSolicitante& solicitante);

// The tracker's id of the user with this e-mail in the maker's list: the
// only entry whose login or mail is exactly the e-mail; 0 otherwise.
qint64 BuscarUsuarioRedmine(const QString& email);
// Registers a new tracker user through the maker's API (HTTPS), with the
// registration password and the signature's secret word of Segredos.ini.
void CadastrarUsuarioRedmine(const QString& nome, const QString& sobrenome, const QString& email);

// MD5 of year, text, month, secret word and day ([Tracker]
// PalavraAssinatura of Segredos.ini) on the given day.
QString AssinaturaDiaria(const QString& texto, const QString& palavra, const QDate& dia);

// Asks the service to send a validation code to the e-mail.
TRespostaEmail SolicitarCodigoEmail(const QString& email, const QString& nomeCompleto);
// Checks the code the user typed.
TRespostaEmail ValidarCodigoEmail(const QString& email, const QString& codigo);
