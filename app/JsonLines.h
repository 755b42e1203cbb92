#pragma once

#include "core/Dialogs.h"

#include <QStringList>

// What the command-line programs (sorvane-scan, sorvane-tool) write: one
// JSON object per line, and message boxes answered as Enter answers them.

// A JSON object written by hand, so that its keys keep the documented order.
class TJsonObject {
public:
    TJsonObject& add(const char* key, const QString& rawValue);
    TJsonObject& text(const char* key, const QString& value);
    TJsonObject& number(const char* key, qint64 value);
    TJsonObject& boolean(const char* key, bool value);
    // A number with a fraction, written with up to `decimals` places
    // (trailing zeros dropped), never in exponent form.
    TJsonObject& real(const char* key, double value, int decimals = 6);
    TJsonObject& texts(const char* key, const QStringList& values);
    TJsonObject& null(const char* key);
    QString str() const;

private:
    QStringList m_members;
};

namespace JsonLines {

// {"type": "box", "caption": ..., "icon": ..., "text": ...}
TJsonObject Box(const TDialogRequest& request);
// What nobody at the keyboard answers: a message or input box its default
// button (an input keeps its value), any chooser Cancel.
TDialogAnswer DefaultAnswer(const TDialogRequest& request);

} // namespace JsonLines
