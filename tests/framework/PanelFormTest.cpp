/*
 * Tests for TKxPanelForm, which puts a design panel inside a dialog reached through Form().
 * SetPanel moves the panel into that dialog, sizes the dialog, and names the panel after the panel
 * form. ShowModal reads FormConfig and Handlers each time it is called. Key handlers and the close
 * query act on the dialog, and deleting the panel also deletes the panel form. The fixture's
 * OnShow handler closes the dialog as soon as it shows and records its title and size, so every
 * ShowModal call in these tests returns.
 */
#include "framework/uPanelForm.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A screen's panel form over a panel with an edit; the dialog closes as
// soon as it shows and tells what it looked like.
class PanelForm : public ::testing::Test {
protected:
    PanelForm() {
        form.setObjectName(QStringLiteral("pnfSolicitante"));
        edEmail->setObjectName(QStringLiteral("edEmail"));
        // Without this handler, ShowModal would block in its modal loop, because nothing else in
        // these tests closes the dialog.
        form.Handlers().OnShow = [this] { closeAtOnce(); };
    }

    void closeAtOnce() {
        // A zero-delay timer fires once the modal loop is running and the dialog is shown. Using
        // Form() as the context object means the timer is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, form.Form(), [this] {
            shownTitle = form.Form()->windowTitle();
            shownSize = form.Form()->size();
            form.Form()->close();
        });
    }

    QWidget screen;
    TKxPanelForm form{&screen};
    TKxDesignPanel* panel = new TKxDesignPanel(&screen);
    QLineEdit* edEmail = new QLineEdit(panel);
    QString shownTitle;
    QSize shownSize;
};

} // namespace

TEST_F(PanelForm, TheDialogTakesThePanelsSizeOrElseFormWidthAndHeight) {
    const struct {
        QSize panel;
        QSize dialog;
    } cases[] = {{{300, 200}, {300, 200}}, {{0, 200}, {444, 136}}};
    for (const auto& c : cases) {
        // Each case gets a fresh owner and panel form, so no case inherits a panel from the one
        // before.
        QWidget owner;
        TKxPanelForm f(&owner);
        f.SetFormWidth(444);
        f.SetFormHeight(136);
        auto* p = new TKxDesignPanel(&owner);
        p->resize(c.panel);
        f.SetPanel(p);
        EXPECT_EQ(f.Form()->size(), c.dialog) << c.panel.width();
        // SetPanel reparents the panel into the dialog.
        EXPECT_EQ(p->parentWidget(), f.Form());
    }
}

TEST_F(PanelForm, ThePanelIsNamedAfterThePanelForm) {
    form.SetPanel(panel);
    // The name is the form's object name plus "_Panel", and it changes when the form is renamed.
    EXPECT_EQ(panel->objectName(), QStringLiteral("pnfSolicitante_Panel"));
    form.setObjectName(QStringLiteral("pnfEmail"));
    EXPECT_EQ(panel->objectName(), QStringLiteral("pnfEmail_Panel"));
    // Once reparented, the panel's own children can be found from the dialog.
    EXPECT_EQ(form.Form()->findChild<QLineEdit*>(QStringLiteral("edEmail")), edEmail);
}

TEST_F(PanelForm, EachShowingTakesTheConfigurationAndHandlersOfThatMoment) {
    panel->resize(476, 159);
    form.SetPanel(panel);
    form.FormConfig().Caption = QStringLiteral("Adicionar Imagem na Descrição");
    form.FormConfig().BorderStyle = TFormBorderStyle::bsSingle;
    form.FormConfig().BorderIcons = TBorderIcon::biSystemMenu;
    form.FormConfig().Position = TPosition::poScreenCenter;
    form.ShowModal();
    EXPECT_EQ(shownTitle, QStringLiteral("Adicionar Imagem na Descrição"));
    // The panel is 476x159, which is not empty, so the dialog takes the panel's size.
    EXPECT_EQ(shownSize, QSize(476, 159));
    EXPECT_FALSE(form.Form()->windowFlags() & Qt::WindowMinimizeButtonHint);
    // A single border fixes the dialog's size, so its minimum and maximum sizes are equal.
    EXPECT_EQ(form.Form()->minimumSize(), form.Form()->maximumSize()) << "a single border is not resizable";

    int shows = 0;
    // This handler replaces the fixture's only after the first showing. The count of 1 proves the
    // handler is read when the dialog shows, not when SetPanel is called.
    form.Handlers().OnShow = [&] {
        ++shows;
        closeAtOnce();
    };
    form.FormConfig().Caption = QStringLiteral("Validar Email");
    form.ShowModal();
    EXPECT_EQ(shows, 1) << "a handler set after the first showing runs on the second";
    EXPECT_EQ(shownTitle, QStringLiteral("Validar Email"));
}

TEST_F(PanelForm, KeyHandlersReachTheDialogAtOnce) {
    form.SetPanel(panel);
    QString typed;
    // Key preview lets the form's key handler see each key before the focused edit does.
    form.SetKeyPreview(true);
    form.SetOnKeyPress([&typed](QChar& key) {
        typed += key;
        // Setting the character to a null QChar stops it from reaching edEmail, so typing "axb"
        // leaves "ab".
        if (key == QLatin1Char('x'))
            key = QChar(); // swallowed
    });
    form.Form()->show();
    form.Form()->activateWindow();
    // Key clicks only reach the focus widget once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Form()));
    edEmail->setFocus();
    QTest::keyClicks(edEmail, QStringLiteral("axb"));
    EXPECT_EQ(typed, QStringLiteral("axb"));
    EXPECT_EQ(edEmail->text(), QStringLiteral("ab"));
    form.Form()->hide();
}

TEST_F(PanelForm, CloseQueryCanKeepTheDialogOpen) {
    form.SetPanel(panel);
    int asked = 0;
    // The first query sees asked = 1 and refuses. The second sees asked = 2 and allows the close.
    form.Handlers().OnCloseQuery = [&asked](bool& canClose) { canClose = ++asked > 1; };
    form.Handlers().OnShow = [this] {
        // Both closes happen in one callback inside the modal loop: the first is refused and
        // leaves the dialog visible, the second ends ShowModal.
        QTimer::singleShot(0, form.Form(), [this] {
            form.Form()->close();
            EXPECT_TRUE(form.Form()->isVisible()) << "refused the first time";
            form.Form()->close();
        });
    };
    form.ShowModal();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(form.Form()->isVisible());
}

TEST(PanelFormLife, DestroyingThePanelDestroysThePanelForm) {
    QWidget screen;
    // The QPointer becomes null once the panel form is destroyed.
    QPointer<TKxPanelForm> form = new TKxPanelForm(&screen);
    auto* panel = new TKxDesignPanel(&screen);
    form->SetPanel(panel);
    delete panel;
    // The panel form is freed through a deferred delete, so pending deletions are flushed before
    // the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    QPointer<TKxPanelForm> other = new TKxPanelForm(&screen);
    other->SetPanel(new TKxDesignPanel(&screen));
    delete other; // takes its dialog and the panel with it, once
    EXPECT_FALSE(other);
}
