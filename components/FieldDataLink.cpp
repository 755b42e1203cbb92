/*
 * Binds one field of a client dataset to a line edit, memo or combo box. The base link does three
 * things: Refresh re-reads the field into the control on dataset signals, Edited puts the dataset
 * in edit when the user types, and write stores the control's text in the field when the control
 * is left or the dataset asks to update the record. Subclasses supply ControlText, ShowText and
 * SetEditable. m_pending holds from typing to writing and stops Refresh from overwriting the
 * typing. m_showing keeps the control's change signals raised by Refresh from counting as typing.
 */
#include "components/FieldDataLink.h"

#include "core/Dialogs.h"
#include "db/ClientDataSet.h"
#include "db/Exception.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

TFieldDataLink::TFieldDataLink(QWidget* control, TClientDataSet* dataSet, const QString& fieldName)
    : QObject(control), m_dataSet(dataSet), m_fieldName(fieldName) {
    connect(dataSet, &TClientDataSet::layoutChanged, this, &TFieldDataLink::Refresh);
    connect(dataSet, &TClientDataSet::currentChanged, this, &TFieldDataLink::Refresh);
    connect(dataSet, &TClientDataSet::stateChanged, this, &TFieldDataLink::Refresh);
    connect(dataSet, &TClientDataSet::recordChanged, this, [this](int field) {
        const TClientField* f = Field();
        // A field of -1 means the whole record changed.
        if (field < 0 || (f && f->Index() == field))
            Refresh();
    });
    // Text typed but not yet left is written when the dataset asks for its record to be updated.
    connect(dataSet, &TClientDataSet::updateRecord, this, &TFieldDataLink::write);
}

TClientField* TFieldDataLink::Field() const {
    // The field is looked up by name each time, so the link gets null while the dataset is closed
    // or lacks the field.
    return m_dataSet && m_dataSet->Active() ? m_dataSet->FindField(m_fieldName) : nullptr;
}

void TFieldDataLink::Refresh() {
    const TClientField* field = Field();
    const TDataSetState state = m_dataSet ? m_dataSet->State() : TDataSetState::dsInactive;
    // A control still holding the user's text keeps it while its record is edited.
    if (m_pending && (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert))
        return;
    m_pending = false;
    m_showing = true;
    // With no field the control shows empty text and is made read-only.
    ShowText(field ? field->AsString() : QString());
    SetEditable(field && !field->ReadOnly());
    m_showing = false;
}

void TFieldDataLink::Edited() {
    // Needed because the memo's textChanged also fires for text Refresh sets.
    if (m_showing)
        return;
    TClientField* field = Field();
    if (!field || field->ReadOnly())
        return;
    m_pending = true; // before Edit, whose state change must not overwrite the typing
    try {
        m_dataSet->Edit();
    } catch (const Exception& e) { // typing has no caller to raise to
        // Cleared before Refresh so the control goes back to the field's text.
        m_pending = false;
        Dialogs::Error(e.message());
        Refresh();
    }
}

void TFieldDataLink::Left() {
    try {
        write();
    } catch (const Exception& e) {
        Dialogs::Error(e.message());
    }
}

void TFieldDataLink::write() {
    TClientField* field = Field();
    if (!m_pending || !field)
        return;
    // If setAsString raises, m_pending stays set, so the typed text is kept and written again on
    // the next attempt.
    field->setAsString(ControlText());
    m_pending = false;
    Refresh();
}

TDBEditLink::TDBEditLink(QLineEdit* edit, TClientDataSet* dataSet, const QString& fieldName)
    : TFieldDataLink(edit, dataSet, fieldName), m_edit(edit) {
    connect(edit, &QLineEdit::textEdited, this, &TDBEditLink::Edited);
    connect(edit, &QLineEdit::editingFinished, this, &TDBEditLink::Left);
    Refresh();
}

QString TDBEditLink::ControlText() const {
    return m_edit->text();
}

void TDBEditLink::ShowText(const QString& text) {
    const TClientField* field = Field();
    const bool limited =
        field &&
        (field->DataType() == TFieldType::ftString || field->DataType() == TFieldType::ftFixedChar) &&
        field->Size() > 0;
    // 32767 is QLineEdit's default; a string field of size 20 limits input to 20 characters.
    m_edit->setMaxLength(limited ? field->Size() : 32767);
    m_edit->setText(text);
}

void TDBEditLink::SetEditable(bool editable) {
    m_edit->setReadOnly(!editable);
}

TDBMemoLink::TDBMemoLink(QPlainTextEdit* memo, TClientDataSet* dataSet, const QString& fieldName)
    : TFieldDataLink(memo, dataSet, fieldName), m_memo(memo) {
    connect(memo, &QPlainTextEdit::textChanged, this, &TDBMemoLink::Edited);
    memo->installEventFilter(this);
    Refresh();
}

bool TDBMemoLink::eventFilter(QObject* watched, QEvent* event) {
    // Returns false so the memo still gets its focus-out.
    if (watched == m_memo && event->type() == QEvent::FocusOut)
        Left();
    return false;
}

QString TDBMemoLink::ControlText() const {
    return m_memo->toPlainText();
}

void TDBMemoLink::ShowText(const QString& text) {
    // Same text skips setPlainText, which would move the cursor and raise textChanged.
    if (m_memo->toPlainText() != text)
        m_memo->setPlainText(text);
}

void TDBMemoLink::SetEditable(bool editable) {
    m_memo->setReadOnly(!editable);
}

TDBComboLink::TDBComboLink(QComboBox* combo, TClientDataSet* dataSet, const QString& fieldName)
    : TFieldDataLink(combo, dataSet, fieldName), m_combo(combo) {
    // A choice from the list is a whole edit: written at once.
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this] {
        // A choice from the list marks the record edited and writes it in one step.
        Edited();
        Left();
    });
    if (QLineEdit* edit = combo->lineEdit()) {
        connect(edit, &QLineEdit::textEdited, this, &TDBComboLink::Edited);
        connect(edit, &QLineEdit::editingFinished, this, &TDBComboLink::Left);
    }
    Refresh();
}

QString TDBComboLink::ControlText() const {
    return m_combo->currentText();
}

void TDBComboLink::ShowText(const QString& text) {
    if (m_combo->isEditable())
        m_combo->setEditText(text);
    else
        m_combo->setCurrentIndex(m_combo->findText(text));
}

void TDBComboLink::SetEditable(bool editable) {
    // A read-only field disables the whole combo, its list included.
    m_combo->setEnabled(editable);
}
