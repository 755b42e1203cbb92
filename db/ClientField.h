#pragma once

#include "db/FieldDefs.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <functional>

class TClientDataSet;

// One field of a client dataset: its description and display properties,
// and its value in the dataset's current record. Values are written only in
// edit or insert state; a written value is converted to the field's type.
class TClientField {
public:
    TClientField(TClientDataSet* dataSet, const TFieldDef& def);

    TClientDataSet* DataSet() const { return m_dataSet; }
    const QString& FieldName() const { return m_def.Name; }
    TFieldType DataType() const { return m_def.DataType; }
    int Size() const { return m_def.Size; }
    int Index() const { return m_index; } // position among the dataset's fields
    const QString& Origin() const { return m_def.Origin; }
    const TFieldDef& Def() const { return m_def; }

    // Display: the label and width grids and edits use, the masks of
    // DisplayText (DisplayFormat for numbers, dates and times), the edit mask
    // for edits, the alignment, and whether grids show the field at all.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_def.Name : m_displayLabel; }
    void SetDisplayLabel(const QString& label) { m_displayLabel = label; }
    int DisplayWidth() const; // in characters
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format) { m_displayFormat = format; }
    // The mask of a number while it is being edited (display format when empty).
    const QString& EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString& format) { m_editFormat = format; }
    const QString& EditMask() const { return m_editMask; }
    void SetEditMask(const QString& mask) { m_editMask = mask; }
    // A screen's own text for the field's values, in place of DisplayFormat
    // (it is asked for NULL values too).
    using TGetTextHandler = std::function<QString(const TClientField& field, const QVariant& value)>;
    const TGetTextHandler& OnGetText() const { return m_onGetText; }
    void SetOnGetText(TGetTextHandler handler) { m_onGetText = std::move(handler); }
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    TProviderFlags ProviderFlags() const { return m_def.ProviderFlags; }
    // Whether the dataset's active index orders by this field.
    bool IsIndexField() const;
    void SetProviderFlags(TProviderFlags flags) { m_def.ProviderFlags = flags; }

    // The value in the current record (NULL when there is none).
    QVariant Value() const;
    bool IsNull() const { return Value().isNull(); }
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    // The value as grids show it: DisplayFormat applied, NULL as empty text.
    QString DisplayText() const { return DisplayTextOf(Value()); }
    // The same for a value of this field in any record.
    QString DisplayTextOf(const QVariant& value) const;

    void SetValue(const QVariant& value);
    void Clear() { SetValue(QVariant()); }
    void setAsString(const QString& v) { SetValue(v); }
    void setAsInteger(int v) { SetValue(v); }
    void setAsLargeInt(qint64 v) { SetValue(v); }
    void setAsFloat(double v) { SetValue(v); }
    void setAsBoolean(bool v) { SetValue(v); }
    void setAsDateTime(const QDateTime& v) { SetValue(v); }

    // The value before the current record's pending change (its current
    // value when it has none).
    QVariant OldValue() const;
    // False for a field that the changed image of a modified record, in a
    // loaded change set, leaves untouched: it carries no new value.
    bool NewValueAssigned() const;

    // The dataset that shows the current record's nested rows (ftDataSet
    // fields), once one was attached with TClientDataSet::SetDataSetField.
    TClientDataSet* NestedDataSet() const;

private:
    friend class TClientDataSet;

    TClientDataSet* m_dataSet;
    TFieldDef m_def;
    int m_index = 0;
    int m_nestedIndex = -1; // which of the record's nested stores belongs to this field
    QPointer<TClientDataSet> m_nested;
    QString m_displayLabel;
    int m_displayWidth = 0;
    QString m_displayFormat;
    QString m_editFormat;
    QString m_editMask;
    TGetTextHandler m_onGetText;
    Qt::Alignment m_alignment;
    bool m_visible = true;
    bool m_readOnly = false;
    int m_tag = 0;
};
