/*
 * Reads the registry consultation's JSON answer into TDadosReceita and supplies the text cleaning
 * applied to its members. LerConsulta walks the members in a fixed order through membro, objetoDe,
 * primeiroDe and textoDe. Each of them raises through falta, naming the first member it lacks, so
 * what was read before the failure stays filled. Numbers and strings are both accepted as text
 * through texto.
 */
#include "services/registry/ConsultaReceita.h"

#include "core/TextRoutines.h"
#include "db/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

QString texto(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f', 0);
    return QString();
}

[[noreturn]] void falta(const QString& membro) {
    throw Exception(QStringLiteral("A resposta da consulta não traz \"%1\".").arg(membro));
}

QJsonValue membro(const QJsonObject& object, const QString& name) {
    const auto it = object.constFind(name);
    // A member present as null passes here and reads as empty text.
    if (it == object.constEnd())
        falta(name);
    return it.value();
}

QString textoDe(const QJsonObject& object, const QString& name) {
    return texto(membro(object, name));
}

QJsonObject objetoDe(const QJsonObject& object, const QString& name) {
    const QJsonValue value = membro(object, name);
    // A member of the wrong type raises the same missing-member message.
    if (!value.isObject())
        falta(name);
    return value.toObject();
}

// The first element of an array member; an empty array gives nothing.
QJsonObject primeiroDe(const QJsonObject& object, const QString& name, bool* vazio) {
    const QJsonValue value = membro(object, name);
    if (!value.isArray())
        falta(name);
    const QJsonArray array = value.toArray();
    *vazio = array.isEmpty();
    // Only the first element counts; if it is not an object it reads as an empty object, so the
    // first textoDe on it raises.
    return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

} // namespace

QString MaiusculasAZ(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return out;
}

QString LimparCidade(const QString& text) {
    QString semControles;
    for (const QChar c : text)
        semControles += c.unicode() < 32 ? QLatin1Char(' ') : c;
    return MaiusculasAZ(RemoverAcentos(RemoverEspacosDuplos(semControles)));
}

QString FormatarCep(const QString& cep) {
    // "12345678" gives "12345-678"; a CEP already hyphenated has nine characters and is kept as
    // is.
    return cep.size() == 8 ? cep.left(5) + QLatin1Char('-') + cep.mid(5) : cep;
}

QString SomenteDigitos(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

void LerConsulta(const QByteArray& body, TDadosReceita& dados) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Exception(QStringLiteral("A resposta da consulta não é um objeto JSON: %1")
                            .arg(error.error != QJsonParseError::NoError ? error.errorString()
                                                                         : QStringLiteral("outro tipo")));
    const QJsonObject json = document.object();
    // The service's own refusal says more than the first missing member.
    if (!json.contains(QLatin1String("name")) && json.contains(QLatin1String("error")))
        throw Exception(
            QStringLiteral("A consulta foi recusada: %1").arg(texto(json.value(QLatin1String("error")))));

    dados.nome = MaiusculasAZ(textoDe(json, QStringLiteral("name")));
    bool vazio = false;
    const QJsonObject inscricao = primeiroDe(json, QStringLiteral("inscricao"), &vazio);
    // Each primeiroDe call sets vazio again, so its reuse below reflects only that array; an empty
    // inscricao array leaves ie empty instead of raising.
    dados.ie = vazio ? QString() : textoDe(inscricao, QStringLiteral("number"));
    const QJsonObject address = objetoDe(json, QStringLiteral("address"));
    dados.rua = MaiusculasAZ(textoDe(address, QStringLiteral("street")));
    dados.numero = MaiusculasAZ(textoDe(address, QStringLiteral("number")));
    dados.complemento = MaiusculasAZ(textoDe(address, QStringLiteral("details")));
    dados.bairro = MaiusculasAZ(textoDe(address, QStringLiteral("district")));
    dados.cep = textoDe(address, QStringLiteral("zip"));
    dados.cidade = LimparCidade(textoDe(address, QStringLiteral("city")));
    // Unlike the other members, the state goes through toUpper, which upper-cases accented letters
    // too.
    dados.uf = textoDe(address, QStringLiteral("state")).toUpper();
    const QJsonObject phone = primeiroDe(json, QStringLiteral("phones"), &vazio);
    // Area and number are joined with no separator, so 11 and 5551234 give "115551234".
    dados.fone =
        vazio ? QString() : textoDe(phone, QStringLiteral("area")) + textoDe(phone, QStringLiteral("number"));
    const QJsonObject email = primeiroDe(json, QStringLiteral("emails"), &vazio);
    dados.email = vazio ? QString() : textoDe(email, QStringLiteral("address"));
    // status is read last, so a missing status leaves every other member already filled.
    dados.status = MaiusculasAZ(textoDe(objetoDe(json, QStringLiteral("status")), QStringLiteral("text")));
}
