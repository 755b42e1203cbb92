/*
 * Shows a client dataset in a table view through a TDataSetTableModel it owns, and keeps the
 * view's current row and the dataset's current record in step in both directions. SetDataSet
 * replaces the model and connects three things: the model's reset to column sizing, its
 * currentRowChanged to followDataSet, and the view's current-cell changes to userMoved.
 * m_following marks the moves the grid makes itself, so they are not sent back to the dataset.
 */
#include "components/DBGrid.h"

#include "components/DataSetTableModel.h"
#include "core/Dialogs.h"
#include "db/ClientDataSet.h"
#include "db/Exception.h"

#include <QHeaderView>

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Row height is the font height plus 6 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

TClientDataSet* TDBGrid::DataSet() const {
    return m_model ? m_model->DataSet() : nullptr;
}

void TDBGrid::SetDataSet(TClientDataSet* dataSet) {
    QAbstractItemModel* old = m_model;
    m_model = dataSet ? new TDataSetTableModel(dataSet, this) : nullptr;
    setModel(m_model);
    // The old model is deleted only after setModel has detached it, so the view never holds a
    // freed model.
    delete old;
    if (!m_model)
        return;
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBGrid::applyWidths);
    connect(m_model, &TDataSetTableModel::currentRowChanged, this, &TDBGrid::followDataSet);
    // setModel gives the view a new selection model, so this connection is made again for each
    // dataset.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDBGrid::userMoved);
    applyWidths();
    followDataSet(m_model->CurrentRow());
}

void TDBGrid::applyWidths() {
    const QFontMetrics fm = fontMetrics();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const TClientField* field = m_model->FieldOfColumn(column);
        // An average character of 7 px and a DisplayWidth of 10 give 70; a 40 px label loses, and
        // the section becomes 82.
        const int width = std::max(fm.averageCharWidth() * field->DisplayWidth(),
                                   fm.horizontalAdvance(field->DisplayLabel()));
        horizontalHeader()->resizeSection(column, width + 12);
    }
}

void TDBGrid::followDataSet(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_following = true;
    // Keeps the user's column; with no current index, column -1 becomes 0.
    const int column = std::max(0, currentIndex().column());
    setCurrentIndex(m_model->index(row, column));
    m_following = false;
}

void TDBGrid::userMoved(const QModelIndex& current) {
    if (m_following || !current.isValid() || current.row() == m_model->CurrentRow())
        return;
    try {
        m_model->MoveToRow(current.row());
    } catch (const Exception& e) { // the move was refused: say why and stay
        Dialogs::Error(e.message());
        // Puts the view back on the record the dataset stayed on.
        followDataSet(m_model->CurrentRow());
    }
}
