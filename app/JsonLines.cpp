/*
 * Writes JSON text by hand for the command-line programs. Each TJsonObject call appends one
 * already-encoded "key: value" member, and str() wraps the members in braces in the order they
 * were added. Strings are escaped by QJsonDocument. Box and DefaultAnswer describe and answer
 * message boxes for runs without a keyboard.
 */
#include "app/JsonLines.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString jsonString(const QString& text) {
    // A one-element array in compact form gives ["..."]. Dropping its first and last bytes leaves
    // the quoted, escaped string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString iconName(TMsgIcon icon) {
    switch (icon) {
    case TMsgIcon::Warning:
        return QStringLiteral("warning");
    case TMsgIcon::Error:
        return QStringLiteral("error");
    case TMsgIcon::Information:
        return QStringLiteral("information");
    case TMsgIcon::Question:
        return QStringLiteral("question");
    case TMsgIcon::None:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

TJsonObject& TJsonObject::add(const char* key, const QString& rawValue) {
    m_members << jsonString(QLatin1String(key)) + QStringLiteral(": ") + rawValue;
    return *this;
}

TJsonObject& TJsonObject::text(const char* key, const QString& value) {
    return add(key, jsonString(value));
}

TJsonObject& TJsonObject::real(const char* key, double value, int decimals) {
    QString digits = QString::number(value, 'f', decimals);
    // Zeros are trimmed only after a decimal point, so "100" keeps its zeros. With 6 decimals, 2.5
    // gives "2.500000" and then "2.5"; 3.0 gives "3".
    if (digits.contains(QLatin1Char('.'))) {
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    // A tiny negative value rounds to "-0.000000", trims to "-0", and is written as "0".
    if (digits == QLatin1String("-0"))
        digits = QStringLiteral("0");
    return add(key, digits);
}

TJsonObject& TJsonObject::texts(const char* key, const QStringList& values) {
    QStringList items;
    for (const QString& value : values)
        items << jsonString(value);
    return add(key, QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

TJsonObject& TJsonObject::null(const char* key) {
    return add(key, QStringLiteral("null"));
}

TJsonObject& TJsonObject::number(const char* key, qint64 value) {
    return add(key, QString::number(value));
}

TJsonObject& TJsonObject::boolean(const char* key, bool value) {
    return add(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QString TJsonObject::str() const {
    return QLatin1Char('{') + m_members.join(QStringLiteral(", ")) + QLatin1Char('}');
}

namespace JsonLines {

TJsonObject Box(const TDialogRequest& request) {
    return TJsonObject()
        .text("type", QStringLiteral("box"))
        .text("caption", request.caption)
        .text("icon", iconName(request.icon))
        .text("text", request.text);
}

TDialogAnswer DefaultAnswer(const TDialogRequest& request) {
    TDialogAnswer answer;
    // Chooser kinds answer Cancel. The text is the request's value for every kind.
    answer.button = request.kind == TDialogKind::Message || request.kind == TDialogKind::Input
                        ? Dialogs::DefaultButton(request)
                        : mbCancel;
    answer.text = request.value;
    return answer;
}

} // namespace JsonLines
