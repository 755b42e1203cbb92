#include "components/uKxFilialEdit.h"

#include "core/Dialogs.h"
#include "core/URotinas.h"

#include <QApplication>
#include <QFocusEvent>

TKxCustomFilialEdit::TKxCustomFilialEdit(QWidget* parent) : TKxCustomEdit(parent) {}

int TKxCustomFilialEdit::Value() const {
    return text().toInt(); // 0 when not a number
}

void TKxCustomFilialEdit::SetValue(int value) {
    setText(QString::number(value));
}

void TKxCustomFilialEdit::KeyPress(QChar& key) {
    FiltrarTeclaNumerica(key, false); // before the screen's handler sees it
    if (!key.isNull())
        TKxCustomEdit::KeyPress(key);
}

void TKxCustomFilialEdit::focusOutEvent(QFocusEvent* event) {
    TKxCustomEdit::focusOutEvent(event);
    // Only a move to another control leaves the edit; another window taking
    // the focus (a message box, a menu) does not.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (checkBranch())
        return;
    setFocus(Qt::OtherFocusReason);
    // Shown once the focus change is over, as a raised error would be.
    QMetaObject::invokeMethod(
        this, [] { Dialogs::Error(QStringLiteral("Filial inválida.")); }, Qt::QueuedConnection);
}

bool TKxCustomFilialEdit::checkBranch() {
    const QPalette standard = QApplication::palette(this);
    if (text().trimmed().isEmpty() || m_autorizadas.isEmpty()) {
        setColours(standard.color(QPalette::Base), standard.color(QPalette::Text));
        return true;
    }
    if (m_autorizadas.contains(text())) {
        setColours(QColor(0, 255, 0), standard.color(QPalette::Text));
        return true;
    }
    setColours(QColor(255, 0, 0), Qt::white);
    return false;
}

void TKxCustomFilialEdit::setColours(const QColor& background, const QColor& text) {
    QPalette p = palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, text);
    setPalette(p);
}
