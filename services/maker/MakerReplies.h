#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

// What the maker's web API answers, read without touching the network (the
// fuzz target feeds these readers), and the company key the API checks.

// A token answer: either a token with its validity in seconds, or the
// server's reason for refusing one.
struct TRespostaToken {
    QString accessToken;
    qint64 expiresIn = 0;
    QString erro; // "error_description" of an "error" answer, else "message"; empty on success
};

// Reads a token answer. Exception when the body is no JSON object or a
// success lacks "access_token" or a positive "expires_in".
TRespostaToken LerRespostaToken(const QByteArray& body);

// One user of the issue tracker as the API lists them.
struct TUsuarioTracker {
    qint64 id = 0;
    QString login;
    QString mail;
    QString firstname;
    QString lastname;
};

// Reads {"users": [{"id", "login", "mail", "firstname", "lastname"}, ...]};
// Exception when the body is no such object or a user has no id.
QVector<TUsuarioTracker> LerUsuariosTracker(const QByteArray& body);

// The company key of the version-2 operations on a given day: Base64 of
// {"chave":company,"usuario":user,"token":md5} in that member order, the
// digest taken over salt, company, date ("dd/mm/yyyy") and user in
// Windows-1252. The JSON is written by hand so the order holds; its strings
// are escaped.
QString MontarChaveEmpresa(const QString& sal, const QString& codEmpresa, const QString& usuario,
                           const QDate& data);

// A JSON string literal: quotes, backslashes and control characters escaped.
QString TextoJson(const QString& text);
