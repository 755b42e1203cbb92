/*
 * Exercises the production Qt dialogs through the Dialogs front end. Each test first queues a step
 * with onNextBox and then makes a blocking Dialogs call. The queued zero-delay timer fires inside
 * the modal box's own event loop, where the step checks the box and closes it by clicking,
 * accepting or rejecting, and that hands the answer back to the call under test. The order is
 * required: a step queued after the call would never run, because nothing after the call executes
 * until the box closes. ProductionDialogs installs a TQtDialogs for each test and puts the earlier
 * responder back when the test ends.
 */
#include "components/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the step on the box the next event loop shows.
void onNextBox(std::function<void(QWidget&)> step) {
    // A zero-delay single shot runs only once an event loop processes events, which here is the
    // loop of the box the blocking call opens, so the box is the active modal widget by then.
    // ASSERT_TRUE inside the lambda leaves only the lambda, not the test.
    QTimer::singleShot(0, [step] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        step(*box);
    });
}

class ProductionDialogs : public ::testing::Test {
protected:
    // Install answers the responder it replaces; it is kept so the destructor can restore it and
    // other tests see the same responder as before.
    ProductionDialogs() : m_previous(Dialogs::Install(&dialogs)) {}
    ~ProductionDialogs() override { Dialogs::Install(m_previous); }

    TQtDialogs dialogs;

private:
    TDialogResponder* m_previous;
};

} // namespace

TEST_F(ProductionDialogs, AMessageBoxShowsTheRequestAndAnswersTheButtonClicked) {
    QStringList buttons;
    onNextBox([&buttons](QWidget& widget) {
        auto& box = dynamic_cast<QMessageBox&>(widget);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Confirmação"));
        EXPECT_EQ(box.text(), QStringLiteral("Gravar?\nOs dados serão enviados."));
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        const QList<QAbstractButton*> all = box.buttons();
        for (const QAbstractButton* b : all)
            buttons << b->text();
        // The mbNo argument of the Confirm call below is what makes No the default button.
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
        box.button(QMessageBox::No)->click();
    });
    // The request separates its lines with a carriage return, but the box text has a line feed, so
    // Confirm converts the separator; clicking No makes Confirm answer false.
    EXPECT_FALSE(Dialogs::Confirm(QStringLiteral("Gravar?\rOs dados serão enviados."), mbNo));
    // Sorting keeps the check independent of the order in which the box lays out its buttons.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim")}));

    onNextBox([](QWidget& widget) {
        auto& box = dynamic_cast<QMessageBox&>(widget);
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        box.button(QMessageBox::Ok)->click();
    });
    // The Error icon is shown as Critical, and clicking Ok yields mbOK.
    EXPECT_EQ(Dialogs::MessageBox(QStringLiteral("Falhou."), QStringLiteral("Erro"), TMsgIcon::Error), mbOK);
}

TEST_F(ProductionDialogs, AnInputBoxAnswersTheTypedTextOrNothingWhenCancelled) {
    onNextBox([](QWidget& widget) {
        auto& box = dynamic_cast<QInputDialog&>(widget);
        EXPECT_EQ(box.labelText(), QStringLiteral("Senha:"));
        EXPECT_EQ(box.textValue(), QStringLiteral("abc"));
        box.setTextValue(QStringLiteral("xyz"));
        box.accept();
    });
    // The third argument pre-fills the field: the step reads "abc", replaces it and accepts, so
    // the answer is the replaced text.
    EXPECT_EQ(Dialogs::InputQuery(QStringLiteral("Acesso"), QStringLiteral("Senha:"), QStringLiteral("abc")),
              std::optional<QString>(QStringLiteral("xyz")));
    // reject belongs to QDialog, so a cast to the base class is enough to cancel the box.
    onNextBox([](QWidget& widget) { dynamic_cast<QDialog&>(widget).reject(); });
    EXPECT_EQ(Dialogs::InputQuery(QStringLiteral("Acesso"), QStringLiteral("Senha:")), std::nullopt);
}
