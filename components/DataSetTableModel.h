#pragma once

#include "db/ClientDataSet.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

// Shows a client dataset in a table view: one column per visible field,
// headed by its display label, cells as the field displays them (display
// format, alignment), one row per record in cursor order, plus the record
// being inserted at the row where it is inserted. Editing a cell moves the
// dataset to that row and writes the field; the edit is posted when the
// dataset moves on, as in any other data-aware control.
class TDataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetTableModel(TClientDataSet* dataSet, QObject* parent = nullptr);

    TClientDataSet* DataSet() const { return m_dataSet; }
    TClientField* FieldOfColumn(int column) const;
    // The row of the dataset's current record (the inserted one while inserting).
    int CurrentRow() const;
    // Moves the dataset to the record shown at the row, posting a pending
    // edit first. Raises what the dataset raises.
    void MoveToRow(int row);
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Takes changed field properties (visibility, labels) into account.
    void Refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);

private:
    void collectColumns();
    // Whether the row shows the dataset's buffer (the record being edited or inserted).
    bool showsBuffer(int row) const;
    int recordOf(int row) const;
    QVariant valueAt(int row, const TClientField& field) const;
    void recordChanged(int field);
    void stateChanged();

    QPointer<TClientDataSet> m_dataSet;
    std::vector<int> m_columns; // field index per column
    int m_rows = 0;
    bool m_readOnly = false;
};
