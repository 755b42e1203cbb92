/*
 * Turns a dialog request into a modal Qt box, and the box's outcome back into an answer. Answer
 * picks a helper by the request's kind. message maps the request's button flags onto Qt's standard
 * buttons through kButtons, and maps the clicked button back the same way. input, file, color and
 * openUrl report success as OK and failure as Cancel through chosen. Boxes are parented to the
 * active window, and message and input texts pass through DisplayText first.
 */
#include "components/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

// One row ties a button flag to the Qt button it is shown as and the caption put on it; message
// walks the rows in order, so that order is the order the buttons are added.
struct TButtonText {
    TMsgButton button;
    QMessageBox::StandardButton standard;
    const char* text;
};

// Our buttons, Qt's, and the words on them.
const TButtonText kButtons[] = {
    {mbOK, QMessageBox::Ok, "OK"},
    {mbCancel, QMessageBox::Cancel, "Cancelar"},
    {mbYes, QMessageBox::Yes, "&Sim"},
    {mbNo, QMessageBox::No, "&Não"},
    {mbAbort, QMessageBox::Abort, "&Anular"},
    {mbRetry, QMessageBox::Retry, "&Repetir"},
    {mbIgnore, QMessageBox::Ignore, "&Ignorar"},
};

QMessageBox::Icon boxIcon(TMsgIcon icon) {
    switch (icon) {
    case TMsgIcon::Warning:
        return QMessageBox::Warning;
    case TMsgIcon::Error:
        return QMessageBox::Critical;
    case TMsgIcon::Information:
        return QMessageBox::Information;
    case TMsgIcon::Question:
        return QMessageBox::Question;
    case TMsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Accepted maps to mbOK and anything else to mbCancel; the entered text is carried along either
// way.
TDialogAnswer chosen(bool accepted, const QString& text = {}) {
    TDialogAnswer a;
    a.button = accepted ? mbOK : mbCancel;
    a.text = text;
    return a;
}

} // namespace

QString DisplayText(QString text) {
    // Pairs are replaced first, so a carriage return followed by a line feed becomes one line
    // break and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

TDialogAnswer TQtDialogs::Answer(const TDialogRequest& request) {
    switch (request.kind) {
    case TDialogKind::Message:
        return message(request);
    case TDialogKind::Input:
        return input(request);
    case TDialogKind::OpenFile:
    case TDialogKind::SaveFile:
        return file(request);
    case TDialogKind::Color:
        return color(request);
    case TDialogKind::OpenUrl:
        return openUrl(request);
    }
    // A kind outside the switch gets a default-constructed answer.
    return {};
}

TDialogAnswer TQtDialogs::message(const TDialogRequest& request) {
    QMessageBox box(boxIcon(request.icon), request.caption, DisplayText(request.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const int defaultButton = Dialogs::DefaultButton(request);
    for (const TButtonText& b : kButtons) {
        if (!(request.buttons & b.button))
            continue;
        QPushButton* button = box.addButton(b.standard);
        button->setText(QString::fromUtf8(b.text));
        if (b.button == defaultButton)
            box.setDefaultButton(button);
        // Cancel is what Escape answers; without Cancel, No takes that part.
        if (b.button == mbCancel || (b.button == mbNo && !(request.buttons & mbCancel)))
            box.setEscapeButton(button);
    }
    box.exec();
    TDialogAnswer a;
    // Closing the box without a button gives no clicked button, which matches no row, so the
    // answer keeps its default button.
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const TButtonText& b : kButtons)
        if (b.standard == clicked)
            a.button = b.button;
    return a;
}

TDialogAnswer TQtDialogs::input(const TDialogRequest& request) {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setLabelText(DisplayText(request.text));
    box.setTextValue(request.value);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Cancelar"));
    const bool accepted = box.exec() == QDialog::Accepted;
    return chosen(accepted, box.textValue());
}

TDialogAnswer TQtDialogs::file(const TDialogRequest& request) {
    QWidget* parent = QApplication::activeWindow();
    const QString name =
        request.kind == TDialogKind::OpenFile
            ? QFileDialog::getOpenFileName(parent, request.caption, request.value, request.filter)
            : QFileDialog::getSaveFileName(parent, request.caption, request.value, request.filter);
    // An empty name is taken as a cancelled chooser.
    return chosen(!name.isEmpty(), name);
}

TDialogAnswer TQtDialogs::color(const TDialogRequest& request) {
    const QColor c = QColorDialog::getColor(request.color, QApplication::activeWindow(), request.caption);
    // An invalid colour is the cancelled case; the colour is stored either way.
    TDialogAnswer a = chosen(c.isValid());
    a.color = c;
    return a;
}

TDialogAnswer TQtDialogs::openUrl(const TDialogRequest& request) {
    // fromUserInput also accepts text without a scheme; whether the desktop could open it decides
    // OK or Cancel.
    return chosen(QDesktopServices::openUrl(QUrl::fromUserInput(request.text)));
}
