/*
 * Sends every dialog box through one installed TDialogResponder. The default one logs the box and
 * answers as Enter would; TScriptedDialogs, installed while it lives, answers from a queue of
 * expected boxes for tests. The helpers build a TDialogRequest, call Ask and reduce the answer to
 * a button, text, colour or nothing, where anything but mbOK counts as cancel. Install reports the
 * default responder as nullptr, so a scripted responder can restore whatever it replaced.
 */
#include "core/Dialogs.h"

#include <QDebug>

namespace {

const char* kindName(TDialogKind kind) {
    switch (kind) {
    case TDialogKind::Message:
        return "message";
    case TDialogKind::Input:
        return "input";
    case TDialogKind::OpenFile:
        return "open file";
    case TDialogKind::SaveFile:
        return "save file";
    case TDialogKind::Color:
        return "colour";
    case TDialogKind::OpenUrl:
        return "open address";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

QString describe(const TDialogRequest& r) {
    return QStringLiteral("%1 box \"%2\": %3").arg(QLatin1String(kindName(r.kind)), r.caption, r.text);
}

// What Enter does: the default button of a message, the proposed text of an
// input box; choosers and addresses are left alone.
TDialogAnswer enterAnswer(const TDialogRequest& r) {
    TDialogAnswer a;
    switch (r.kind) {
    case TDialogKind::Message:
        a.button = Dialogs::DefaultButton(r);
        break;
    case TDialogKind::Input:
        a.button = mbOK;
        a.text = r.value;
        break;
    // File, colour and address requests are answered mbCancel, so under the log responder
    // OpenFileName gives an empty name and OpenUrl gives false.
    default:
        a.button = mbCancel;
        break;
    }
    return a;
}

// Without a window system (command line, before the GUI installs its own)
// a box goes to the log and is answered as Enter would answer it.
class TLogResponder : public TDialogResponder {
public:
    TDialogAnswer Answer(const TDialogRequest& request) override {
        qInfo().noquote() << describe(request);
        return enterAnswer(request);
    }
};

TLogResponder g_logResponder;
TDialogResponder* g_responder = &g_logResponder;

TDialogRequest message(const QString& text, const QString& caption, TMsgIcon icon, int buttons,
                       int defaultButton) {
    TDialogRequest r;
    r.text = text;
    r.caption = caption;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return r;
}

QString chooseFile(TDialogKind kind, const QString& caption, const QString& start, const QString& filter) {
    TDialogRequest r;
    r.kind = kind;
    r.caption = caption;
    r.value = start;
    r.filter = filter;
    const TDialogAnswer a = Dialogs::Ask(r);
    // A cancelled choice gives an empty name, the same as an empty answer text.
    return a.button == mbOK ? a.text : QString();
}

} // namespace

namespace Dialogs {

TDialogAnswer Ask(const TDialogRequest& request) {
    return g_responder->Answer(request);
}

TDialogResponder* Install(TDialogResponder* responder) {
    TDialogResponder* previous = g_responder;
    g_responder = responder ? responder : &g_logResponder;
    return previous == &g_logResponder ? nullptr : previous;
}

int DefaultButton(const TDialogRequest& request) {
    // The default button counts only if it is among the offered buttons. Otherwise the lowest
    // offered flag wins, the loop stepping single bits from mbOK to mbIgnore, and mbCancel comes
    // back when none is offered.
    if (request.defaultButton & request.buttons)
        return request.defaultButton;
    for (int b = mbOK; b <= mbIgnore; b <<= 1)
        if (request.buttons & b)
            return b;
    return mbCancel;
}

int MessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons, int defaultButton) {
    return Ask(message(text, caption, icon, buttons, defaultButton)).button;
}

void Alert(const QString& text) {
    MessageBox(text, QStringLiteral("Alerta"), TMsgIcon::Warning);
}

void Error(const QString& text) {
    MessageBox(text, QStringLiteral("Erro"), TMsgIcon::Error);
}

void Information(const QString& text) {
    MessageBox(text, QStringLiteral("Informação"), TMsgIcon::Information);
}

void Warning(const QString& text) {
    MessageBox(text, QStringLiteral("Aviso"), TMsgIcon::Warning);
}

bool Confirm(const QString& text, int defaultButton) {
    // True only for mbYes; any other answer, including a default of mbNo under the log responder,
    // gives false.
    return MessageBox(text, QStringLiteral("Confirmação"), TMsgIcon::Question, mbYes | mbNo, defaultButton) ==
           mbYes;
}

std::optional<QString> InputQuery(const QString& caption, const QString& prompt, const QString& value) {
    TDialogRequest r;
    r.kind = TDialogKind::Input;
    r.caption = caption;
    r.text = prompt;
    r.value = value;
    r.buttons = mbOK | mbCancel;
    const TDialogAnswer a = Ask(r);
    if (a.button != mbOK)
        return std::nullopt;
    return a.text;
}

QString OpenFileName(const QString& caption, const QString& start, const QString& filter) {
    return chooseFile(TDialogKind::OpenFile, caption, start, filter);
}

QString SaveFileName(const QString& caption, const QString& start, const QString& filter) {
    return chooseFile(TDialogKind::SaveFile, caption, start, filter);
}

std::optional<QColor> ChooseColor(const QColor& start) {
    TDialogRequest r;
    r.kind = TDialogKind::Color;
    r.color = start;
    const TDialogAnswer a = Ask(r);
    if (a.button != mbOK)
        return std::nullopt;
    return a.color;
}

bool OpenUrl(const QString& url) {
    TDialogRequest r;
    r.kind = TDialogKind::OpenUrl;
    r.text = url;
    return Ask(r).button == mbOK;
}

} // namespace Dialogs

// Installs itself at construction, so the script takes effect at once and ends with the object.
TScriptedDialogs::TScriptedDialogs(Mode mode) : m_mode(mode), m_previous(Dialogs::Install(this)) {}

TScriptedDialogs::~TScriptedDialogs() {
    Dialogs::Install(m_previous);
}

TScriptedDialogs& TScriptedDialogs::Expect(Expected box) {
    m_expected.push_back(std::move(box));
    return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectMessage(const QString& caption, const QString& text, int answer) {
    Expected e;
    e.caption = caption;
    e.text = text;
    e.answer.button = answer;
    return Expect(std::move(e));
}

TScriptedDialogs& TScriptedDialogs::ExpectInput(const QString& caption, const std::optional<QString>& typed) {
    Expected e;
    e.kind = TDialogKind::Input;
    e.caption = caption;
    // A missing typed text scripts a cancelled input box.
    e.answer.button = typed ? mbOK : mbCancel;
    e.answer.text = typed.value_or(QString());
    return Expect(std::move(e));
}

TScriptedDialogs& TScriptedDialogs::ExpectFile(TDialogKind kind, const QString& chosen) {
    Expected e;
    e.kind = kind;
    // An empty chosen name scripts a cancel.
    e.answer.button = chosen.isEmpty() ? mbCancel : mbOK;
    e.answer.text = chosen;
    return Expect(std::move(e));
}

TDialogAnswer TScriptedDialogs::Answer(const TDialogRequest& request) {
    // Every request is recorded before matching, even one that then throws.
    m_shown << request;
    // Only the front expectation is tried, so boxes must come in the expected order; its kind must
    // match, and an empty caption or text in it matches any.
    if (!m_expected.empty()) {
        const Expected& e = m_expected.front();
        if (e.kind == request.kind && (e.caption.isEmpty() || e.caption == request.caption) &&
            (e.text.isEmpty() || e.text == request.text)) {
            const TDialogAnswer answer = e.answer;
            m_expected.pop_front();
            return answer;
        }
    }
    // Lenient mode answers an unmatched box as Enter would and keeps the expectation queued for a
    // later box.
    if (m_mode == Mode::Lenient)
        return enterAnswer(request);
    QString wanted = QStringLiteral("nothing");
    if (!m_expected.empty())
        wanted = QStringLiteral("%1 box \"%2\": %3")
                     .arg(QLatin1String(kindName(m_expected.front().kind)), m_expected.front().caption,
                          m_expected.front().text);
    // Strict mode fails on any unmatched box, naming both that box and the one expected.
    throw EUnexpectedDialog(
        QStringLiteral("Unexpected %1 (expected %2)").arg(describe(request), wanted).toStdString());
}

void TScriptedDialogs::Clear() {
    m_expected.clear();
    m_shown.clear();
}
