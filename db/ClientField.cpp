/*
 * Reads and writes one column of the owning dataset's current record, located by m_index. Reads
 * fetch the row from the dataset and pass the variant through ValueConversion; display text comes
 * from the OnGetText handler, or else from DisplayFormat by data type. Writes, old values,
 * assignment checks and index membership are all handed to the dataset, so the field itself keeps
 * only presentation settings.
 */
#include "db/ClientField.h"

#include "db/ClientDataSet.h"
#include "db/DisplayFormat.h"
#include "db/FieldValue.h"
#include "db/ValueConversion.h"

TClientField::TClientField(TClientDataSet* dataSet, const TFieldDef& def) : m_dataSet(dataSet), m_def(def) {}

int TClientField::DisplayWidth() const {
    // Any positive width set by the screen wins; the default of 0 falls through to a width chosen
    // by data type.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_def.DataType) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        // A string declared without a size (0) gets 20 characters rather than a zero-width column.
        return m_def.Size > 0 ? m_def.Size : 20;
    case TFieldType::ftSmallint:
        return 6;
    case TFieldType::ftLargeint:
        return 15;
    case TFieldType::ftDateTime:
        return 18;
    case TFieldType::ftBoolean:
        return 5;
    default:
        return 10;
    }
}

Qt::Alignment TClientField::Alignment() const {
    // A default-constructed Qt::Alignment has no flags set, which counts as "not set", so numeric
    // types align right and the rest align left.
    if (m_alignment)
        return m_alignment;
    return FieldValue::IsNumeric(m_def.DataType) ? Qt::AlignRight | Qt::AlignVCenter
                                                 : Qt::AlignLeft | Qt::AlignVCenter;
}

QVariant TClientField::Value() const {
    const TRow* values = m_dataSet->currentValues();
    // There may be no current record, or the row may be shorter than this field's index; both give
    // a null QVariant, so every As* getter then converts a null value.
    return values && m_index < values->size() ? values->at(m_index) : QVariant();
}

QString TClientField::AsString() const {
    return ValueConversion::toString(Value());
}
int TClientField::AsInteger() const {
    return ValueConversion::toInteger(Value());
}
qint64 TClientField::AsLargeInt() const {
    return ValueConversion::toInt64(Value());
}
double TClientField::AsFloat() const {
    return ValueConversion::toFloat(Value());
}
bool TClientField::AsBoolean() const {
    return ValueConversion::toBoolean(Value());
}
QDateTime TClientField::AsDateTime() const {
    return ValueConversion::toDateTime(Value());
}
QByteArray TClientField::AsBytes() const {
    return ValueConversion::toBytes(Value());
}

QString TClientField::DisplayTextOf(const QVariant& v) const {
    // The handler replaces all formatting, so it also decides what a NULL value shows.
    if (m_onGetText)
        return m_onGetText(*this, v);
    if (v.isNull())
        return {};
    switch (m_def.DataType) {
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return DisplayFormat::FormatFloat(m_displayFormat, ValueConversion::toFloat(v));
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        // With a mask, integers go through the float formatter, so "#,##0" turns 12345 into 12 345
        // grouped with the locale's separator; without a mask, the plain conversion keeps large
        // integers exact.
        return m_displayFormat.isEmpty()
                   ? ValueConversion::toString(v)
                   : DisplayFormat::FormatFloat(m_displayFormat, ValueConversion::toFloat(v));
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return m_displayFormat.isEmpty()
                   ? ValueConversion::toString(v)
                   : DisplayFormat::FormatDateTime(m_displayFormat, ValueConversion::toDateTime(v));
    case TFieldType::ftBlob:
        // Blob contents are never rendered; grids see a fixed marker instead.
        return QStringLiteral("(BLOB)");
    default:
        return ValueConversion::toString(v);
    }
}

void TClientField::SetValue(const QVariant& value) {
    m_dataSet->setFieldValue(*this, value);
}

QVariant TClientField::OldValue() const {
    return m_dataSet->oldValue(*this);
}

bool TClientField::NewValueAssigned() const {
    return m_dataSet->newValueAssigned(*this);
}

bool TClientField::IsIndexField() const {
    return m_dataSet->isIndexField(m_index);
}

TClientDataSet* TClientField::NestedDataSet() const {
    return m_nested;
}
