/*
 * Presents a TClientDataSet as a flat table. collectColumns maps each column to a visible field
 * index, skipping nested datasets, and counts the rows, with one extra row while a record is being
 * inserted. valueAt reads the edit buffer for the current row while editing or inserting, and
 * stored row values otherwise; recordOf shifts the rows after the insertion point. Dataset signals
 * drive updates: layout changes reset the model, record changes emit dataChanged for the current
 * row, and state changes reset only when the row count or the columns no longer match.
 */
#include "components/DataSetTableModel.h"

#include "core/Dialogs.h"
#include "db/ClientDataSet.h"
#include "db/Exception.h"
#include "db/ValueConversion.h"

#include <algorithm>

TDataSetTableModel::TDataSetTableModel(TClientDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet) {
    collectColumns();
    connect(dataSet, &TClientDataSet::layoutChanged, this, &TDataSetTableModel::Refresh);
    connect(dataSet, &TClientDataSet::recordChanged, this, &TDataSetTableModel::recordChanged);
    connect(dataSet, &TClientDataSet::stateChanged, this, &TDataSetTableModel::stateChanged);
    // The dataset's move is forwarded as a row number, which the grid follows.
    connect(dataSet, &TClientDataSet::currentChanged, this, [this] { emit currentRowChanged(CurrentRow()); });
}

void TDataSetTableModel::collectColumns() {
    m_columns.clear();
    m_rows = 0;
    if (!m_dataSet || !m_dataSet->Active())
        return;
    for (int i = 0; i < m_dataSet->FieldCount(); ++i)
        if (m_dataSet->Fields(i).Visible() && m_dataSet->Fields(i).DataType() != TFieldType::ftDataSet)
            m_columns.push_back(i);
    // Five records while inserting give six rows; the extra row is the buffer.
    m_rows = m_dataSet->RecordCount() + (m_dataSet->State() == TDataSetState::dsInsert ? 1 : 0);
}

void TDataSetTableModel::Refresh() {
    beginResetModel();
    collectColumns();
    endResetModel();
    emit currentRowChanged(CurrentRow());
}

TClientField* TDataSetTableModel::FieldOfColumn(int column) const {
    if (!m_dataSet || column < 0 || size_t(column) >= m_columns.size())
        return nullptr;
    return &m_dataSet->Fields(m_columns[size_t(column)]);
}

int TDataSetTableModel::CurrentRow() const {
    if (!m_dataSet || !m_dataSet->Active())
        return -1;
    if (m_dataSet->State() == TDataSetState::dsInsert)
        return m_dataSet->InsertRow();
    // RecNo counts from 1, rows from 0.
    return m_dataSet->RecNo() - 1;
}

bool TDataSetTableModel::showsBuffer(int row) const {
    const TDataSetState state = m_dataSet->State();
    return (state == TDataSetState::dsInsert || state == TDataSetState::dsEdit) && row == CurrentRow();
}

// The record index behind a row: rows after the inserted one are shifted by it.
int TDataSetTableModel::recordOf(int row) const {
    // With InsertRow 2 and five records, row 2 is the buffer and row 3 shows record 2.
    if (m_dataSet->State() == TDataSetState::dsInsert && row > m_dataSet->InsertRow())
        return row - 1;
    return row;
}

QVariant TDataSetTableModel::valueAt(int row, const TClientField& field) const {
    return showsBuffer(row) ? field.Value() : m_dataSet->RowValue(recordOf(row), field.Index());
}

int TDataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TDataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetTableModel::data(const QModelIndex& index, int role) const {
    const TClientField* field = FieldOfColumn(index.column());
    // m_rows is the count from the last collect, so a row past it gets nothing until the model
    // refreshes.
    if (!field || index.row() >= m_rows)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return field->DisplayTextOf(valueAt(index.row(), *field));
    case Qt::EditRole:
        // Editors get the raw value as text, not the display format, so what is typed back parses
        // as the stored value.
        return ValueConversion::toString(valueAt(index.row(), *field));
    case Qt::TextAlignmentRole:
        return int(field->Alignment());
    default:
        return {};
    }
}

QVariant TDataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        if (const TClientField* field = FieldOfColumn(section))
            return field->DisplayLabel();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TDataSetTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const TClientField* field = FieldOfColumn(index.column());
    if (field && !m_readOnly && !field->ReadOnly() && field->DataType() != TFieldType::ftBlob)
        f |= Qt::ItemIsEditable;
    return f;
}

void TDataSetTableModel::MoveToRow(int row) {
    if (!m_dataSet || !m_dataSet->Active() || row == CurrentRow())
        return;
    // recordOf depends on the insert state, so it is read before CheckBrowseMode posts and leaves
    // that state; the + 1 is because SetRecNo counts from 1.
    const int record = recordOf(row);
    m_dataSet->CheckBrowseMode();
    m_dataSet->SetRecNo(record + 1);
}

bool TDataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TClientField* field = FieldOfColumn(index.column());
    if (role != Qt::EditRole || !field || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // The move comes first so Edit opens the clicked row's record and not the one the dataset
        // was on.
        MoveToRow(index.row());
        m_dataSet->Edit();
        field->SetValue(value);
        return true;
    } catch (const Exception& e) { // a view's edit has no caller to raise to
        Dialogs::Error(e.message());
        return false;
    }
}

void TDataSetTableModel::recordChanged(int field) {
    const int row = CurrentRow();
    if (row < 0 || m_columns.empty())
        return;
    int first = 0;
    int last = int(m_columns.size()) - 1;
    // A field of -1 means the whole record; a field with no column changes nothing visible.
    if (field >= 0) {
        const auto it = std::find(m_columns.begin(), m_columns.end(), field);
        if (it == m_columns.end())
            return;
        first = last = int(it - m_columns.begin());
    }
    emit dataChanged(index(row, first), index(row, last));
}

void TDataSetTableModel::stateChanged() {
    const int rows = m_dataSet && m_dataSet->Active()
                         ? m_dataSet->RecordCount() + (m_dataSet->State() == TDataSetState::dsInsert ? 1 : 0)
                         : 0;
    // Resets when the row count changed, as when an insert starts or is cancelled, or when the
    // dataset opened after the columns were collected empty; otherwise only the current row is
    // repainted.
    if (rows != m_rows || (m_columns.empty() && m_dataSet && m_dataSet->Active()))
        Refresh();
    else
        recordChanged(-1);
}
