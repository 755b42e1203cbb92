#pragma once

#include "db/ClientDataSet.h"

#include <QObject>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Binds an edit control to a field of a client dataset: the control shows
// the field of the current record; what the user types puts the dataset in
// edit state and is written to the field when the control is left, and
// before the dataset posts or moves on. Text the field cannot take is
// reported and stays in the control (the dataset refuses to post it).
// The link lives as a child of its control.
class TFieldDataLink : public QObject {
    Q_OBJECT
public:
    TFieldDataLink(QWidget* control, TClientDataSet* dataSet, const QString& fieldName);

    TClientDataSet* DataSet() const { return m_dataSet; }
    const QString& FieldName() const { return m_fieldName; }
    // The field, when the dataset is open and has it.
    TClientField* Field() const;

protected:
    virtual QString ControlText() const = 0;
    virtual void ShowText(const QString& text) = 0;
    virtual void SetEditable(bool editable) = 0;

    // The control calls these: the user changed its text; the user left it.
    void Edited();
    void Left();
    // Shows the field's value again (after the dataset changed).
    void Refresh();

private:
    void write(); // raises what the field raises

    QPointer<TClientDataSet> m_dataSet;
    QString m_fieldName;
    bool m_pending = false; // the control holds text the field does not have yet
    bool m_showing = false;
};

class TDBEditLink : public TFieldDataLink {
    Q_OBJECT
public:
    TDBEditLink(QLineEdit* edit, TClientDataSet* dataSet, const QString& fieldName);

protected:
    QString ControlText() const override;
    void ShowText(const QString& text) override;
    void SetEditable(bool editable) override;

private:
    QLineEdit* m_edit;
};

class TDBMemoLink : public TFieldDataLink {
    Q_OBJECT
public:
    TDBMemoLink(QPlainTextEdit* memo, TClientDataSet* dataSet, const QString& fieldName);

protected:
    QString ControlText() const override;
    void ShowText(const QString& text) override;
    void SetEditable(bool editable) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_memo;
};

// A combo box's text is the field's value; a value that is not among the
// items of a list-only combo shows as no choice.
class TDBComboLink : public TFieldDataLink {
    Q_OBJECT
public:
    TDBComboLink(QComboBox* combo, TClientDataSet* dataSet, const QString& fieldName);

protected:
    QString ControlText() const override;
    void ShowText(const QString& text) override;
    void SetEditable(bool editable) override;

private:
    QComboBox* m_combo;
};
