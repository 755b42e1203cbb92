/*
 * Runs a screen's key handlers before the line edit sees a key: keyPressEvent hands the key to
 * KeyDown, then the typed character to KeyPress, and passes the event on to QLineEdit only when
 * neither handler zeroed it.
 */
#include "components/KxCustomEdit.h"

#include <QKeyEvent>

QChar TypedChar(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QLatin1Char('\r');
    const QString text = event.text();
    if (text.size() != 1 || text[0] == QChar(0x7f))
        return {};
    return text[0];
}

TKxCustomEdit::TKxCustomEdit(QWidget* parent) : QLineEdit(parent) {}

void TKxCustomEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    KeyDown(key, *event);
    QChar typed = TypedChar(*event);
    const bool types = !typed.isNull();
    if (types)
        KeyPress(typed);
    // A character zeroed by the key press handler swallows the key too, even when the key down
    // handler let it through.
    if (key == 0 || (types && typed.isNull())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TKxCustomEdit::KeyDown(int& key, const QKeyEvent& event) {
    if (m_onKeyDown)
        m_onKeyDown(key, event.modifiers());
}

void TKxCustomEdit::KeyPress(QChar& key) {
    if (m_onKeyPress)
        m_onKeyPress(key);
}
