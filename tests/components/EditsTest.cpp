/*
 * Tests the line edits. TKxEdit in barcode-reader mode keeps only characters that come fast enough
 * between ticks of its timer, and on Enter it hands the whole code to the key-down handler. Its
 * digits-only mode and its alignment are also covered, as are the two branch edits, which check
 * their text against a list of authorized branches when focus leaves them. EditForm gives each
 * test a shown, active form with a second QLineEdit to move focus to. The reader tests expect the
 * edit's timer to be a TManualTimer that they advance with Tick instead of real time.
 */
#include "components/Timers.h"
#include "components/uKxDBFilialEdit.h"
#include "components/uKxEdit.h"
#include "components/uKxFilialEdit.h"
#include "core/Dialogs.h"
#include "db/ClientDataSet.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A form with the edit under test and a second edit to leave it for.
class EditForm : public ::testing::Test {
protected:
    // The edit is parented to the form and laid out in it; the form deletes it.
    template <class Edit> Edit* add() {
        auto* edit = new Edit(&form);
        form.layout()->addWidget(edit);
        return edit;
    }
    // The extra edit is added last so it follows the edits under test. Focus is set only after the
    // window is active, since setFocus does not take effect in an inactive window. A failed ASSERT
    // here returns only from this helper.
    void showWith(QWidget* focused) {
        form.layout()->addWidget(other);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        focused->setFocus();
    }

    TManualTimers timers;
    QWidget form;
    // These initializers rely on declaration order: form is already constructed when the layout
    // and the extra edit are created on it.
    QVBoxLayout* layout = new QVBoxLayout(&form);
    QLineEdit* other = new QLineEdit(&form);
};

class ReaderEdit : public EditForm {
protected:
    ReaderEdit() {
        edit = add<TKxEdit>();
        edit->SetLeitorCodBarras(true);
        // Captures the text at the moment Enter arrives, before the edit empties itself.
        edit->SetOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return)
                codeAtEnter = edit->text();
        });
        showWith(edit);
        // The cast yields null unless the edit's timer is a TManualTimer; the tests ASSERT on it
        // before use.
        timer = qobject_cast<TManualTimer*>(edit->Timer());
    }

    TKxEdit* edit;
    TManualTimer* timer = nullptr;
    QString codeAtEnter;
};

} // namespace

TEST_F(ReaderEdit, KeepsOnlyInputThatArrivesAtScannerSpeed) {
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->Interval(), 10);
    // A timeline: a character is a key, '.' a tick of the 10 ms timer.
    const struct {
        const char* timeline;
        const char* text;
    } cases[] = {
        {"78.91.23.45", "78912345"}, // 5 ms apart: two keys per tick
        {"7.8.9", "789"},            // 10 ms apart: a key between every two ticks
        {"7.", "7"},                 // one quiet tick is not yet a pause
        {"7..", ""},                 // a lone character is gone after the second tick
        {"78...9", "9"},             // a pause loses what came before it
    };
    for (const auto& c : cases) {
        // Each timeline starts from an empty edit.
        edit->clear();
        for (const char* t = c.timeline; *t; ++t)
            if (*t == '.')
                timer->Tick();
            else
                QTest::keyClick(edit, *t);
        EXPECT_EQ(edit->text(), QLatin1String(c.text)) << c.timeline;
    }
}

TEST_F(ReaderEdit, EnterHandsTheWholeCodeToTheKeyDownHandlerAndEmptiesTheEdit) {
    const QString code = QStringLiteral("7891234567890");
    // One tick after every second character models keys 5 ms apart against the 10 ms timer.
    for (int i = 0; i < code.size(); ++i) {
        QTest::keyClick(edit, code[i].toLatin1());
        if (i % 2 == 1)
            timer->Tick(); // 5 ms apart
    }
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(codeAtEnter, code);
    EXPECT_TRUE(edit->text().isEmpty());
    // After Enter the timer is stopped until the next key.
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(ReaderEdit, PastingControlF10AndTheRightButtonAreRefused) {
    QApplication::clipboard()->setText(QStringLiteral("123"));
    // None of Control alone, Ctrl+V, Shift+Insert or F10 may bring the clipboard's "123" into the
    // edit.
    QTest::keyClick(edit, Qt::Key_Control);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_F10);
    EXPECT_TRUE(edit->text().isEmpty());

    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Erro"), QStringLiteral("Opção inválida!"));
    // A right click is answered with the "Opção inválida!" error instead of a context menu.
    QTest::mouseClick(edit, Qt::RightButton);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(EditForm, DigitsOnlyTypesDigitsAndBackspace) {
    auto* edit = add<TKxEdit>();
    edit->SetPermitirSomenteNumeros(true);
    QString seen;
    edit->SetOnKeyPress([&seen](QChar& key) { seen += key; });
    bool returnPressed = false;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { returnPressed = true; });
    showWith(edit);
    // From "1a2-b3" only 1, 2 and 3 remain. Enter is refused too, while Backspace still deletes,
    // leaving "12". The handler saw every key first, Enter as '\r' and Backspace as '\b'.
    QTest::keyClicks(edit, QStringLiteral("1a2-b3"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    EXPECT_FALSE(returnPressed) << "Enter is not typed either";
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_EQ(seen, QStringLiteral("1a2-b3\r\b")) << "the screen's handler sees every character first";
}

TEST_F(EditForm, AlignmentPlacesTheText) {
    auto* edit = add<TKxEdit>();
    const struct {
        TAlignment alignment;
        Qt::Alignment qt;
    } cases[] = {{TAlignment::taRightJustify, Qt::AlignRight},
                 {TAlignment::taCenter, Qt::AlignHCenter},
                 {TAlignment::taLeftJustify, Qt::AlignLeft}};
    for (const auto& c : cases) {
        edit->SetAlignment(c.alignment);
        // Masking keeps only the horizontal flags, so any vertical alignment the edit also carries
        // does not matter.
        EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, c.qt);
    }
}

namespace {

// Both branch edits behave alike; the data-aware one edits a field.
class BranchEdits : public EditForm {
protected:
    // One empty posted row gives the data-aware edit a record whose FILIAL it can write.
    BranchEdits() {
        rows.FieldDefs().Add(QStringLiteral("FILIAL"), TFieldType::ftString, 5);
        rows.CreateDataSet();
        rows.Append();
        rows.Post();
        plain = add<TKxFilialEdit>();
        bound = add<TKxDBFilialEdit>();
        bound->SetDataField(&rows, QStringLiteral("FILIAL"));
        showWith(plain);
    }

    // Types the text into the edit and leaves it with Tab.
    void typeAndLeave(TKxCustomFilialEdit* edit, const QString& text) {
        edit->setFocus();
        // Selecting all makes the typed text replace what the edit held; Delete empties it for the
        // empty case.
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents(); // the refusal is shown once the focus change is over
    }

    TClientDataSet rows;
    TKxFilialEdit* plain;
    TKxDBFilialEdit* bound;
};

} // namespace

TEST_F(BranchEdits, LeavingChecksTheBranchAgainstTheAuthorizedOnes) {
    // The empty and no-list cases keep the application's standard base colour.
    const QColor standard = QApplication::palette().color(QPalette::Base);
    const struct {
        const char* name;
        QStringList authorized;
        const char* typed;
        bool accepted;
        QColor background;
    } cases[] = {
        {"an authorized branch turns green", {"1", "2"}, "2", true, QColor(0, 255, 0)},
        {"the text is compared exactly", {"1", "2"}, "02", false, QColor(255, 0, 0)},
        {"an empty edit is always accepted", {"1", "2"}, "", true, standard},
        {"without authorized branches any branch goes", {}, "57", true, standard},
    };
    // Every case runs on the plain edit, then on the bound one. The bound edit's last case types
    // "57" and is accepted, which is why its field ends holding "57".
    for (TKxCustomFilialEdit* edit : std::initializer_list<TKxCustomFilialEdit*>{plain, bound})
        for (const auto& c : cases) {
            TScriptedDialogs dialogs;
            // A refused branch shows "Filial inválida." and keeps focus in the edit with white
            // text on red. An accepted one lets Tab move focus on. "02" is refused because it is
            // compared as text, not as the number 2.
            if (!c.accepted)
                dialogs.ExpectMessage(QStringLiteral("Erro"), QStringLiteral("Filial inválida."));
            edit->SetFilial_Autorizada(c.authorized);
            typeAndLeave(edit, QLatin1String(c.typed));
            EXPECT_EQ(dialogs.Pending(), 0) << c.name;
            EXPECT_EQ(edit->hasFocus(), !c.accepted) << c.name;
            EXPECT_EQ(edit->palette().color(QPalette::Base), c.background) << c.name;
            if (!c.accepted) {
                EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::white)) << c.name;
            }
        }
    EXPECT_EQ(rows.FieldByName(QStringLiteral("FILIAL")).AsString(), QStringLiteral("57"))
        << "the data-aware edit writes its field";
}

TEST_F(BranchEdits, OnlyDigitsReachTheEditAndItsHandler) {
    QString seen;
    // Unlike TKxEdit in digits-only mode, this handler receives only the digits.
    plain->SetOnKeyPress([&seen](QChar& key) { seen += key; });
    QTest::keyClicks(plain, QStringLiteral("1a2 3"));
    EXPECT_EQ(plain->text(), QStringLiteral("123"));
    EXPECT_EQ(seen, QStringLiteral("123"));
    EXPECT_EQ(plain->Value(), 123);
    plain->setText(QStringLiteral("x9"));
    // Text that is not a number gives a Value of 0.
    EXPECT_EQ(plain->Value(), 0);
    plain->SetValue(7);
    EXPECT_EQ(plain->text(), QStringLiteral("7"));
}
