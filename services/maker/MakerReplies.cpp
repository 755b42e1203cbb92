/*
 * Parses the maker API's token and user-list answers from raw JSON bodies and builds the company
 * key sent to it. Both readers start with objeto, which turns any parse failure or non-object
 * document into an Exception naming the answer. They read members through texto, so a member sent
 * as a string or as a number is accepted either way. MontarChaveEmpresa writes its JSON by hand
 * through TextoJson.
 */
#include "services/maker/MakerReplies.h"

#include "core/TextRoutines.h"
#include "db/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// what only labels the answer in the message; the parser's own error text is given when parsing
// failed, otherwise the body parsed but was an array or a scalar.
QJsonObject objeto(const QByteArray& body, const QString& what) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Exception(QStringLiteral("A resposta de %1 não é um objeto JSON: %2")
                            .arg(what, error.error != QJsonParseError::NoError
                                           ? error.errorString()
                                           : QStringLiteral("outro tipo")));
    return document.object();
}

// A member shown as text: strings as they are, numbers without a fraction.
QString texto(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    // Null, booleans, arrays, objects and a missing member all give an empty string, which the
    // callers then reject or keep as empty.
    return QString();
}

} // namespace

TRespostaToken LerRespostaToken(const QByteArray& body) {
    const QJsonObject json = objeto(body, QStringLiteral("token"));
    TRespostaToken resposta;
    // "error" wins over "message" when both come.
    if (json.contains(QLatin1String("error"))) {
        // The reason is taken from error_description, not from error itself, and the answer
        // returns with accessToken left empty.
        resposta.erro = texto(json.value(QLatin1String("error_description")));
        return resposta;
    }
    if (json.contains(QLatin1String("message"))) {
        resposta.erro = texto(json.value(QLatin1String("message")));
        return resposta;
    }
    resposta.accessToken = json.value(QLatin1String("access_token")).toString();
    const QJsonValue expira = json.value(QLatin1String("expires_in"));
    // Some servers send the number as text.
    bool ok = expira.isDouble();
    // A number is truncated, so 3600.9 gives 3600. A string must be a whole integer, so "3600"
    // gives 3600 and "3600s" fails. A missing member becomes empty text and fails too.
    resposta.expiresIn = ok ? qint64(expira.toDouble()) : texto(expira).toLongLong(&ok);
    // 31536000 is 365 days of seconds; zero, negative or larger values are refused like a missing
    // token.
    if (resposta.accessToken.isEmpty() || !ok || resposta.expiresIn <= 0 || resposta.expiresIn > 31536000)
        throw Exception(QStringLiteral("A resposta do token não traz access_token e expires_in válidos."));
    return resposta;
}

QVector<TUsuarioTracker> LerUsuariosTracker(const QByteArray& body) {
    const QJsonObject json = objeto(body, QStringLiteral("usuários"));
    const QJsonValue users = json.value(QLatin1String("users"));
    if (!users.isArray())
        throw Exception(QStringLiteral("A resposta de usuários não traz a lista \"users\"."));
    QVector<TUsuarioTracker> out;
    for (const QJsonValue& item : users.toArray()) {
        // An element that is not an object reads as empty, so it has no id and raises below.
        const QJsonObject user = item.toObject();
        TUsuarioTracker u;
        bool ok = false;
        // Through texto, 42 and "42" both give 42, while 4.5 becomes "4.5" and fails.
        u.id = texto(user.value(QLatin1String("id"))).toLongLong(&ok);
        if (!ok)
            throw Exception(QStringLiteral("Um usuário da resposta não tem id."));
        u.login = texto(user.value(QLatin1String("login")));
        u.mail = texto(user.value(QLatin1String("mail")));
        u.firstname = texto(user.value(QLatin1String("firstname")));
        u.lastname = texto(user.value(QLatin1String("lastname")));
        out << u;
    }
    return out;
}

QString TextoJson(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString MontarChaveEmpresa(const QString& sal, const QString& codEmpresa, const QString& usuario,
                           const QDate& data) {
    const QString dia = data.toString(QStringLiteral("dd/MM/yyyy"));
    // The digest input is the four texts joined with no separator; the date part is always ten
    // characters, day first.
    const QString resumo = ResumoHex(sal + codEmpresa + dia + usuario);
    const QString json = QStringLiteral("{\"chave\":") + TextoJson(codEmpresa) +
                         QStringLiteral(",\"usuario\":") + TextoJson(usuario) +
                         QStringLiteral(",\"token\":") + TextoJson(resumo) + QLatin1Char('}');
    return CodificarBase64(json);
}
