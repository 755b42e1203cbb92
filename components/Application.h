#pragma once

#include <QApplication>

// The program's application object. An exception that escapes an event
// handler is shown in the standard error box ("Erro") and the event loop
// goes on, as the ERP's screens expect of their raised errors.
//
// It also maps the ERP's Windows font names to fonts this machine has, so
// screens can ask for "MS Sans Serif" and "Tahoma" as they were designed.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the exception being handled: call it inside a catch block. The
    // program's own errors show their message; a test's unexpected dialog
    // is thrown on, so the test fails where the box appeared.
    static void HandleException();
    // Runs the handler, showing what it raises; for event handlers that
    // must not let an exception through the toolkit.
    template <class Handler> static void Guard(Handler&& handler) {
        try {
            handler();
        } catch (...) {
            HandleException();
        }
    }

    // Font substitutes for the names the ERP's screens use.
    static void RegisterFontSubstitutes();

    // The program's title, the one message boxes without a caption of their
    // own take. It is not Qt's display name, which the window system would
    // append to every caption and box title: captions are shown as given.
    static void SetTitle(const QString& title);
};
