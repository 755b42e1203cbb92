/*
 * Holds back everything one scan would show and gives it out later. The constructor installs this
 * object as the tone player and the dialog responder and keeps the ones it replaced. Each observer
 * handler and Beep queues a closure with copies of its arguments. Release puts the replaced ones
 * back and runs the queue in order; the destructor only puts them back, so whatever is still
 * queued is dropped. Questions skip the queue and are answered at once.
 */
#include "station/ScanOutput.h"

#include <QScopeGuard>

TScanOutput::TScanOutput(IScanObserver* target)
    : m_target(target), m_previousPlayer(Tones::Install(this)), m_previousResponder(Dialogs::Install(this)) {}

TScanOutput::~TScanOutput() {
    restore();
}

// The flag makes this run once, so a Release followed by the destructor does not reinstall the old
// player and responder over whatever was installed after them.
void TScanOutput::restore() {
    if (!m_installed)
        return;
    Tones::Install(m_previousPlayer);
    Dialogs::Install(m_previousResponder);
    m_installed = false;
}

void TScanOutput::Release() {
    restore();
    // A box given out may run the event loop: nothing held may be given twice.
    std::vector<std::function<void()>> held;
    // The swap empties m_held before any closure runs, so a closure that reenters the event loop
    // cannot cause an entry to run twice.
    held.swap(m_held);
    for (const auto& show : held)
        show();
}

void TScanOutput::VerdictShown(const TVerdict& verdict) {
    if (m_target)
        m_held.push_back([target = m_target, verdict] { target->VerdictShown(verdict); });
}

void TScanOutput::DisplayChanged(TDisplay::Field field, const QString& text) {
    if (m_target)
        m_held.push_back([target = m_target, field, text] { target->DisplayChanged(field, text); });
}

void TScanOutput::TotalsChanged(qint64 volumes, qint64 pares) {
    if (m_target)
        m_held.push_back([target = m_target, volumes, pares] { target->TotalsChanged(volumes, pares); });
}

void TScanOutput::BarcodeChanged(const QString& text) {
    if (m_target)
        m_held.push_back([target = m_target, text] { target->BarcodeChanged(text); });
}

void TScanOutput::Beep(int frequency, int durationMs) {
    m_held.push_back([frequency, durationMs] { Tones::Beep(frequency, durationMs); });
}

TDialogAnswer TScanOutput::Answer(const TDialogRequest& request) {
    const bool onlyOk =
        request.kind == TDialogKind::Message && (request.buttons == mbOK || request.buttons == mbNone);
    if (!onlyOk) {
        // Asked now, of whoever answers boxes outside a scan.
        TDialogResponder* const self = Dialogs::Install(m_previousResponder);
        const auto back = qScopeGuard([self] { Dialogs::Install(self); });
        return Dialogs::Ask(request);
    }
    m_held.push_back([request] { Dialogs::Ask(request); });
    TDialogAnswer answer;
    // The scan carries on as if the default button had been pressed. The real box is shown only
    // when Release runs.
    answer.button = Dialogs::DefaultButton(request);
    return answer;
}
