/*
 * Shows a check list backed by a private in-memory dataset with SELECT, CODIGO and DESCRICAO
 * fields. The rows are filled from a query built on the configured SQL and the code and
 * description field names. Setting the connection, or setting Ativar while a connection is set,
 * reloads the rows or empties them. A click flips the clicked row's SELECT, which a delegate draws
 * as a check box, and the context menu marks or unmarks every row.
 */
#include "components/uKxCheckList.h"

#include "components/Application.h"
#include "components/DataSetTableModel.h"
#include "core/Dialogs.h"
#include "db/ClientDataSet.h"
#include "db/SQLQuery.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStyledItemDelegate>

namespace {

const QString kSelect = QStringLiteral("SELECT");
const QString kCodigo = QStringLiteral("CODIGO");
const QString kDescricao = QStringLiteral("DESCRICAO");

// Paints the SELECT column as a check box.
class TCheckDelegate : public QStyledItemDelegate {
public:
    TCheckDelegate(TClientDataSet* rows, QObject* parent) : QStyledItemDelegate(parent), m_rows(rows) {}

    // Reads the check state straight from the dataset row at the view's row number, not from the
    // model's data.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // Clearing the text keeps the cell from printing the boolean, while its background and
        // selection are still drawn.
        cell.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);

        QStyleOptionButton box;
        box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, view);
        box.rect.moveCenter(option.rect.center());
        const int select = m_rows->FieldByName(kSelect).Index();
        box.state = QStyle::State_Enabled |
                    (m_rows->RowValue(index.row(), select).toBool() ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view);
    }

private:
    TClientDataSet* m_rows;
};

} // namespace

TKxCheckList::TKxCheckList(QWidget* parent)
    : TDBGrid(parent)
    , m_rows(new TClientDataSet(this))
    , m_query(new TSQLQuery(this))
    , m_menu(new QMenu(this)) {
    m_rows->FieldDefs().Add(kSelect, TFieldType::ftBoolean);
    m_rows->FieldDefs().Add(kCodigo, TFieldType::ftString, 20);
    m_rows->FieldDefs().Add(kDescricao, TFieldType::ftString, 50);
    m_rows->CreateDataSet();
    m_rows->SetLogChanges(false);
    // CODIGO keeps each row's code without showing it.
    m_rows->FieldByName(kCodigo).SetVisible(false);
    SetDataSet(m_rows);
    // Widths are applied after each model reset, as well as at construction and after a load.
    connect(Model(), &QAbstractItemModel::modelReset, this, &TKxCheckList::applyColumnWidths);
    setItemDelegateForColumn(0, new TCheckDelegate(m_rows, this));

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(16); // the check box column is narrower than the style's least
    verticalHeader()->hide();
    setShowGrid(false);
    setAlternatingRowColors(true);
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, QColor(221, 238, 255));
    setPalette(p);
    setToolTip(QStringLiteral("Clique com o botão direito do mouse para acessar o menu de opções"));
    connect(this, &QAbstractItemView::clicked, this, &TKxCheckList::toggle);

    connect(m_menu->addAction(QStringLiteral("Marcar Todos os Itens")), &QAction::triggered, this,
            &TKxCheckList::MarcarTodos);
    connect(m_menu->addAction(QStringLiteral("Desmarcar Todos os Itens")), &QAction::triggered, this,
            &TKxCheckList::DesmarcarTodos);
    applyColumnWidths();
}

void TKxCheckList::SetSQLConnection(TSQLConnection* connection) {
    m_connection = connection;
    // A null connection leaves the rows as they are.
    if (connection)
        refresh();
}

void TKxCheckList::SetAtivar(bool ativar) {
    m_ativar = ativar;
    if (m_connection)
        refresh();
}

void TKxCheckList::refresh() {
    if (m_ativar)
        load();
    else
        m_rows->EmptyDataSet();
}

// Names the first unset property in the order connection, SQL, code field, description field; it
// is empty when all are set.
QString TKxCheckList::missingProperty() const {
    if (!m_connection)
        return QStringLiteral("SqlConnection");
    if (m_sql.isEmpty())
        return QStringLiteral("SQL");
    if (m_campoCodigo.isEmpty())
        return QStringLiteral("CampoCodigo");
    if (m_campoDescricao.isEmpty())
        return QStringLiteral("CampoDescricao");
    return {};
}

void TKxCheckList::load() {
    const QString missing = missingProperty();
    if (!missing.isEmpty()) {
        Dialogs::Error(QStringLiteral("Configure a propriedade %1!").arg(missing));
        // Switching off empties the rows, since load is reached only with a connection set. This
        // does not recurse, because refresh then skips load.
        SetAtivar(false);
        return;
    }
    m_rows->EmptyDataSet();
    m_query->Close();
    m_query->SetSQLConnection(m_connection);
    m_query->SQL() = m_sql;
    m_query->Open();
    // Controls are disabled so the grid is not updated for each appended row; each new row starts
    // unchecked.
    m_rows->DisableControls();
    for (; !m_query->Eof(); m_query->Next()) {
        m_rows->Append();
        m_rows->FieldByName(kSelect).setAsBoolean(false);
        m_rows->FieldByName(kCodigo).setAsString(m_query->FieldByName(m_campoCodigo).AsString());
        m_rows->FieldByName(kDescricao).setAsString(m_query->FieldByName(m_campoDescricao).AsString());
        m_rows->Post();
    }
    m_query->Close();
    // The first row is made current before the grid is allowed to update again.
    m_rows->First();
    m_rows->EnableControls();
    applyColumnWidths();
}

void TKxCheckList::applyColumnWidths() {
    // The visible columns are SELECT and DESCRICAO; CODIGO is a hidden field.
    horizontalHeader()->resizeSection(0, 30);
    // A width below 1 falls back to 150.
    horizontalHeader()->resizeSection(1, m_widthDescricao >= 1 ? m_widthDescricao : 150);
}

void TKxCheckList::toggle(const QModelIndex& index) {
    if (!m_rows->Active() || m_rows->IsEmpty() || !index.isValid())
        return;
    TApplication::Guard([&] {
        // The clicked row is made current first, since Edit and Post act on the current record.
        Model()->MoveToRow(index.row());
        TClientField& select = m_rows->FieldByName(kSelect);
        m_rows->Edit();
        select.setAsBoolean(!select.AsBoolean());
        m_rows->Post();
    });
}

void TKxCheckList::MarcarTodos() {
    markAll(true);
}

void TKxCheckList::DesmarcarTodos() {
    markAll(false);
}

void TKxCheckList::markAll(bool selected) {
    if (!m_rows->Active())
        return;
    // RecNo counts from 1. The saved position is restored only when it is still a row, so an empty
    // list restores nothing.
    const int current = m_rows->RecNo();
    m_rows->DisableControls();
    for (m_rows->First(); !m_rows->Eof(); m_rows->Next()) {
        m_rows->Edit();
        m_rows->FieldByName(kSelect).setAsBoolean(selected);
        m_rows->Post();
    }
    if (current >= 1 && current <= m_rows->RecordCount())
        m_rows->SetRecNo(current);
    m_rows->EnableControls();
    // The viewport is repainted so each check box shows its new state.
    viewport()->update();
}

void TKxCheckList::contextMenuEvent(QContextMenuEvent* event) {
    // The menu opens wherever the right click lands, whether on a row or not.
    m_menu->popup(event->globalPos());
}
