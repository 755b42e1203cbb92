#pragma once

#include <QTableView>

class TClientDataSet;
class TDataSetTableModel;

// A grid over a client dataset: columns as wide as the fields' display
// widths (and at least their labels), the current cell on the dataset's
// current record, and the dataset moved to the row the user picks.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    void SetDataSet(TClientDataSet* dataSet);
    TClientDataSet* DataSet() const;
    TDataSetTableModel* Model() const { return m_model; }

private:
    void applyWidths();
    void followDataSet(int row);
    void userMoved(const QModelIndex& current);

    TDataSetTableModel* m_model = nullptr;
    bool m_following = false;
};
