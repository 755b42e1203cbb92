/*
 * Tests the links that bind plain Qt widgets to data set fields. Line edits, a plain text edit and
 * combo boxes show the current record's field; typing or picking puts the data set in edit and
 * writes the field, and Post, Cancel and moves follow what the controls hold. Two combos are bound
 * to DESCR next to a line edit on the same field: one has fixed choices and one is editable. This
 * lets a test see one control's write reach the others.
 */
#include "components/FieldDataLink.h"

#include "DataAwareFixture.h"
#include "core/Dialogs.h"
#include "db/Exception.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Bound : public ::testing::Test {
protected:
    Bound() {
        FillProducts(cds);
        // The widgets are declared after form, so they are destroyed first and leave it before
        // form deletes its children.
        for (QWidget* w : std::initializer_list<QWidget*>{&edCod, &edDescr, &mmObs, &cbDescr, &cbLivre})
            w->setParent(&form);
        cbDescr.addItems({QStringLiteral("Bota"), QStringLiteral("Botina")});
        cbLivre.setEditable(true);
        new TDBEditLink(&edCod, &cds, QStringLiteral("COD"));
        new TDBEditLink(&edDescr, &cds, QStringLiteral("DESCR"));
        new TDBMemoLink(&mmObs, &cds, QStringLiteral("OBS"));
        new TDBComboLink(&cbDescr, &cds, QStringLiteral("DESCR"));
        new TDBComboLink(&cbLivre, &cds, QStringLiteral("DESCR"));
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    void type(QWidget& w, const QString& text) {
        w.setFocus();
        QTest::keyClicks(&w, text);
    }
    // Selecting all first makes the typed text replace the shown value.
    void retype(QLineEdit& edit, const QString& text) {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }

    TClientDataSet cds;
    QWidget form;
    QLineEdit edCod, edDescr;
    QPlainTextEdit mmObs;
    QComboBox cbDescr, cbLivre;
};

} // namespace

TEST_F(Bound, ControlsShowTheCurrentRecord) {
    EXPECT_EQ(edCod.text(), QStringLiteral("1"));
    EXPECT_EQ(edDescr.text(), QStringLiteral("Bota"));
    // The line edit's maximum length comes from the field's size of 10.
    EXPECT_EQ(edDescr.maxLength(), 10);
    EXPECT_EQ(cbDescr.currentText(), QStringLiteral("Bota"));
    EXPECT_EQ(cbLivre.currentText(), QStringLiteral("Bota"));
    cds.Last();
    EXPECT_EQ(edDescr.text(), QStringLiteral("Sandalia"));
    // Sandalia is not among the fixed combo's items, so it selects nothing, while the editable
    // combo shows the text.
    EXPECT_EQ(cbDescr.currentIndex(), -1); // not among the choices
    EXPECT_EQ(cbLivre.currentText(), QStringLiteral("Sandalia"));
    cds.FieldByName(QStringLiteral("DESCR")).SetReadOnly(true);
    cds.First();
    // After the move, the read-only field makes the line edit read-only and the fixed combo
    // disabled.
    EXPECT_TRUE(edDescr.isReadOnly());
    EXPECT_FALSE(cbDescr.isEnabled());
    cds.Close();
    // Once the data set is closed, the controls are empty and read-only.
    EXPECT_EQ(edCod.text(), QString());
    EXPECT_TRUE(edCod.isReadOnly());
}

TEST_F(Bound, TypingEditsTheRecordAndPostingWritesWhatWasTyped) {
    retype(edDescr, QStringLiteral("Chinelo"));
    EXPECT_EQ(cds.State(), TDataSetState::dsEdit);
    // Moving focus to the memo writes the line edit's text to DESCR.
    type(mmObs, QStringLiteral("sola dupla"));
    EXPECT_EQ(edDescr.text(), QStringLiteral("Chinelo")); // leaving one control keeps the other's text
    EXPECT_EQ(cds.FieldByName(QStringLiteral("DESCR")).AsString(), QStringLiteral("Chinelo"));
    cds.Post(); // the memo still has focus: Post takes its text
    EXPECT_EQ(cds.FieldByName(QStringLiteral("OBS")).AsString(), QStringLiteral("sola dupla"));
    EXPECT_EQ(cds.ChangeCount(), 1);
    cds.Next();
    // OBS of the next record was never filled, so the memo empties. DESCR's OldValue equals its
    // current value because that record was not edited.
    EXPECT_EQ(mmObs.toPlainText(), QString());
    EXPECT_EQ(cds.FieldByName(QStringLiteral("DESCR")).OldValue(), QVariant(QStringLiteral("Botina")));
}

TEST_F(Bound, AChoiceFromTheListIsWrittenAtOnce) {
    cds.Last();
    cbDescr.setFocus();
    QTest::keyClick(&cbDescr, Qt::Key_Down); // a pick from the keyboard, no popup
    EXPECT_EQ(cds.State(), TDataSetState::dsEdit);
    // The pick reaches the field while the combo still has focus, and the line edit on the same
    // field shows it.
    EXPECT_EQ(cds.FieldByName(QStringLiteral("DESCR")).AsString(), cbDescr.currentText());
    EXPECT_EQ(edDescr.text(), cbDescr.currentText());
    cds.Cancel();
    EXPECT_EQ(cbLivre.currentText(), QStringLiteral("Sandalia"));
}

TEST_F(Bound, TextTheFieldCannotTakeIsReportedKeptAndNeverPosted) {
    // "12x" cannot become an integer. Leaving the edit reports it, keeps the text and leaves COD
    // at 1. Post and Next both throw EConvertError while the text stands, and the data set stays
    // in edit. Correcting the text lets Post write 12.
    retype(edCod, QStringLiteral("12x"));
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Erro"));
    edDescr.setFocus(); // leaving the edit tries to write it
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(edCod.text(), QStringLiteral("12x"));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("COD")).AsInteger(), 1);
    EXPECT_THROW(cds.Post(), EConvertError);
    EXPECT_THROW(cds.Next(), EConvertError);
    EXPECT_EQ(cds.State(), TDataSetState::dsEdit);
    edCod.setText(QStringLiteral("12"));
    cds.Post();
    EXPECT_EQ(cds.FieldByName(QStringLiteral("COD")).AsInteger(), 12);
    EXPECT_EQ(edCod.text(), QStringLiteral("12"));
}

TEST_F(Bound, CancelShowsTheStoredValuesAgain) {
    retype(edDescr, QStringLiteral("Outra"));
    // Cancel shows the stored values again and logs no change.
    cds.Cancel();
    EXPECT_EQ(edDescr.text(), QStringLiteral("Bota"));
    EXPECT_EQ(cds.ChangeCount(), 0);
}
