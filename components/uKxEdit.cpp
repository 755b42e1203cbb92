/*
 * Implements the barcode-reader and digits-only modes by filtering keys in KeyDown and KeyPress
 * and by blocking the mouse's paste routes. In reader mode each key down arms a countdown on the
 * timer, which tick ends by clearing the text; Enter clears the text at once.
 */
#include "components/uKxEdit.h"

#include "components/Timers.h"
#include "core/Dialogs.h"
#include "core/URotinas.h"

#include <QKeyEvent>

namespace {

constexpr int kReaderInterval = 10; // ms
constexpr QChar kPaste(22);         // Ctrl+V

} // namespace

TKxEdit::TKxEdit(QWidget* parent) : TKxCustomEdit(parent) {}

void TKxEdit::SetAlignment(TAlignment alignment) {
    m_alignment = alignment;
    // Every choice keeps the text vertically centred, and any value other than right or centre
    // aligns left.
    const Qt::Alignment horizontal = alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                     : alignment == TAlignment::taCenter     ? Qt::AlignHCenter
                                                                             : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignVCenter);
}

void TKxEdit::SetLeitorCodBarras(bool leitor) {
    if (leitor == m_leitor)
        return;
    m_leitor = leitor;
    // The timer is created on the first switch, so it exists whenever the reader mode is on.
    if (!m_timer) {
        m_timer = Timers::Create(this);
        m_timer->SetInterval(kReaderInterval);
        connect(m_timer, &TTimer::timeout, this, &TKxEdit::tick);
    }
    // Either way, a switch stops any countdown in progress; the next key down starts it again.
    m_timer->SetEnabled(false);
    setAcceptDrops(!leitor); // a drop is not a scan
    update();
}

void TKxEdit::SetPermitirSomenteNumeros(bool somenteNumeros) {
    if (somenteNumeros == m_somenteNumeros)
        return;
    m_somenteNumeros = somenteNumeros;
    update();
}

void TKxEdit::KeyDown(int& key, const QKeyEvent& event) {
    TKxCustomEdit::KeyDown(key, event);
    if ((m_leitor || m_somenteNumeros) && event.matches(QKeySequence::Paste))
        key = 0; // Shift+Insert pastes without typing Ctrl+V
    if (!m_leitor)
        return;
    if (key == Qt::Key_Control || key == Qt::Key_F10)
        key = 0;
    // Example: a key sets the count to 1, and the next tick sets it to 2. If no key comes before
    // the tick after that, that tick clears the text.
    m_contador = 1;
    m_timer->SetEnabled(true);
    // The clearing runs after the base KeyDown, and setting key to 0 stops Enter from going
    // further.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_timer->SetEnabled(false);
        clear();
        key = 0;
    }
}

void TKxEdit::KeyPress(QChar& key) {
    TKxCustomEdit::KeyPress(key);
    if (m_leitor && key == kPaste)
        key = QChar();
    if (m_somenteNumeros)
        FiltrarTeclaNumerica(key, false);
}

void TKxEdit::tick() {
    if (!m_leitor)
        return;
    if (m_contador == 1) {
        m_contador = 2;
        return;
    }
    m_timer->SetEnabled(false);
    clear();
}

void TKxEdit::mousePressEvent(QMouseEvent* event) {
    TKxCustomEdit::mousePressEvent(event);
    if (m_leitor && event->button() == Qt::RightButton)
        Dialogs::Error(QStringLiteral("Opção inválida!"));
}

void TKxEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (m_leitor && event->button() == Qt::MiddleButton)
        return; // the middle button pastes the selection
    TKxCustomEdit::mouseReleaseEvent(event);
}

void TKxEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (m_leitor)
        return; // its menu would offer Paste
    TKxCustomEdit::contextMenuEvent(event);
}
