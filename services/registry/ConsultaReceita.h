#pragma once

#include <QByteArray>
#include <QString>

// The registry consultation's answer as the registry update reads it, and
// the cleaning of its texts. No network, no database: the fuzz target feeds
// the reader.

struct TDadosReceita {
    QString nome;
    QString ie;
    QString rua;
    QString numero;
    QString complemento;
    QString bairro;
    QString cep;
    QString cidade;
    QString uf;
    QString fone;
    QString email;
    QString status;
    QString regime; // the answer has none; it stays empty
};

// Reads the answer into dados, member by member. Exception when the body is
// no JSON object or lacks a member the reading needs; what was read before
// stays in dados.
void LerConsulta(const QByteArray& body, TDadosReceita& dados);

// Only the letters a to z upper-cased (an accented letter stays as it is).
QString MaiusculasAZ(const QString& text);
// The city: control characters and repeated blanks dropped, ends trimmed,
// accents removed, a to z upper-cased. No markup escaping: it is stored in a
// 30-character column as it reads.
QString LimparCidade(const QString& text);
// Eight characters get a hyphen after the fifth; anything else as it is.
QString FormatarCep(const QString& cep);
QString SomenteDigitos(const QString& text);
