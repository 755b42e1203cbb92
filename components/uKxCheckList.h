#pragma once

#include "components/DBGrid.h"
#include "db/IConnectable.h"
#include "db/SQLConnection.h"

#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;
class TClientDataSet;
class TSQLQuery;

// A grid of check boxes filled from a query: one row per result row, with
// the row's code (CampoCodigo) hidden and its description (CampoDescricao)
// shown. A click on a row toggles it; the right button's menu marks or
// unmarks every row. The rows are the in-memory set DataSet() with the
// fields SELECT, CODIGO and DESCRICAO.
class TKxCheckList : public TDBGrid, public IConnectable {
    Q_OBJECT
public:
    explicit TKxCheckList(QWidget* parent = nullptr);

    TSQLConnection* SqlConnection() const { return m_connection; }
    // Loads the list (Ativar) or empties it.
    void SetSQLConnection(TSQLConnection* connection) override;
    const QString& CampoCodigo() const { return m_campoCodigo; }
    void SetCampoCodigo(const QString& campo) { m_campoCodigo = campo; }
    const QString& CampoDescricao() const { return m_campoDescricao; }
    void SetCampoDescricao(const QString& campo) { m_campoDescricao = campo; }
    const QStringList& Sql() const { return m_sql; }
    void SetSql(const QStringList& sql) { m_sql = sql; }
    int WidthCampoDescricao() const { return m_widthDescricao; }
    void SetWidthCampoDescricao(int width) { m_widthDescricao = width; }
    bool Ativar() const { return m_ativar; }
    // With a connection, loads the list (true) or empties it (false). A
    // configuration gap is reported and switches the list off.
    void SetAtivar(bool ativar);

    void MarcarTodos();
    void DesmarcarTodos();
    QMenu* PopupMenu() const { return m_menu; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refresh();
    void load();
    // The first property the configuration lacks, as the user is told.
    QString missingProperty() const;
    void applyColumnWidths();
    void toggle(const QModelIndex& index);
    void markAll(bool selected);

    TClientDataSet* m_rows;
    TSQLQuery* m_query;
    QMenu* m_menu;
    QPointer<TSQLConnection> m_connection;
    QString m_campoCodigo;
    QString m_campoDescricao;
    QStringList m_sql;
    int m_widthDescricao = 0;
    bool m_ativar = false;
};
