#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <deque>
#include <optional>
#include <stdexcept>

// Every message box, input box and chooser of the program goes through
// here. The production responder (installed at start-up by the GUI) shows Qt
// dialogs; tests and the headless station install a responder that records
// the boxes and answers them. Nothing calls QMessageBox directly.

enum class TDialogKind { Message, Input, OpenFile, SaveFile, Color, OpenUrl };
enum class TMsgIcon { None, Warning, Error, Information, Question };

// Buttons of a message box, combined as flags; an answer is one of them.
enum TMsgButton : int {
    mbNone = 0,
    mbOK = 0x01,
    mbCancel = 0x02,
    mbYes = 0x04,
    mbNo = 0x08,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
};

struct TDialogRequest {
    TDialogKind kind = TDialogKind::Message;
    QString caption;
    QString text; // message, input prompt, or the address to open
    TMsgIcon icon = TMsgIcon::None;
    int buttons = mbOK;
    int defaultButton = mbNone; // mbNone: the first button
    QString value;              // input default, or the file or folder to start from
    QString filter;             // file chooser filter, "Texto (*.txt)"
    QColor color;               // colour chooser start
};

struct TDialogAnswer {
    int button = mbCancel; // the button chosen; choosers answer mbOK or mbCancel
    QString text;          // typed text, or the chosen file
    QColor color;
};

class TDialogResponder {
public:
    virtual ~TDialogResponder() = default;
    virtual TDialogAnswer Answer(const TDialogRequest& request) = 0;
};

namespace Dialogs {

// Installs a responder (not owned; nullptr restores the default, which logs
// each box and answers it as Enter would) and returns the one it replaces.
TDialogResponder* Install(TDialogResponder* responder);

// Shows a box described whole; the helpers below build their requests and
// come here.
TDialogAnswer Ask(const TDialogRequest& request);
int MessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons = mbOK,
               int defaultButton = mbNone);
void Alert(const QString& text);       // "Alerta", exclamation
void Error(const QString& text);       // "Erro"
void Information(const QString& text); // "Informação"
void Warning(const QString& text);     // the standard warning dialog, "Aviso"
// "Confirmação", Yes and No; true when Yes is chosen.
bool Confirm(const QString& text, int defaultButton = mbYes);

std::optional<QString> InputQuery(const QString& caption, const QString& prompt, const QString& value = {});
// The chosen file, or empty text when the user cancels.
QString OpenFileName(const QString& caption, const QString& start = {}, const QString& filter = {});
QString SaveFileName(const QString& caption, const QString& start = {}, const QString& filter = {});
std::optional<QColor> ChooseColor(const QColor& start);
// Hands an address to the desktop's default handler; false when none took it.
bool OpenUrl(const QString& url);

// The answer pressing Enter gives: the default button, else the first one.
int DefaultButton(const TDialogRequest& request);

} // namespace Dialogs

// Raised by a strict scripted responder for a box the test did not expect.
// It is not an Exception of the program, so the program's handlers let it
// through and the test fails where the box appeared.
class EUnexpectedDialog : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Records every box and answers from a queue of expected boxes. Installed
// while it lives. Strict: a box not in the queue, or not matching the head
// of it, raises EUnexpectedDialog. Lenient: such a box is answered as Enter
// would answer it (the headless station).
class TScriptedDialogs : public TDialogResponder {
public:
    enum class Mode { Strict, Lenient };

    struct Expected {
        TDialogKind kind = TDialogKind::Message;
        QString caption; // empty: any
        QString text;    // empty: any
        TDialogAnswer answer;
    };

    explicit TScriptedDialogs(Mode mode = Mode::Strict);
    ~TScriptedDialogs() override;
    TScriptedDialogs(const TScriptedDialogs&) = delete;
    TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

    TScriptedDialogs& Expect(Expected box);
    TScriptedDialogs& ExpectMessage(const QString& caption, const QString& text = {}, int answer = mbOK);
    // std::nullopt: the user cancels.
    TScriptedDialogs& ExpectInput(const QString& caption, const std::optional<QString>& typed);
    TScriptedDialogs& ExpectFile(TDialogKind kind, const QString& chosen);

    TDialogAnswer Answer(const TDialogRequest& request) override;

    const QVector<TDialogRequest>& Shown() const { return m_shown; }
    int Pending() const { return int(m_expected.size()); }
    void Clear();

private:
    Mode m_mode;
    std::deque<Expected> m_expected;
    QVector<TDialogRequest> m_shown;
    TDialogResponder* m_previous;
};
