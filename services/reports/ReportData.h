#pragma once

#include <KReportDataSource>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TClientDataSet;
class TSQLQuery;

// The rows a report prints, copied once from a client dataset (in its
// current order, without moving its cursor) or from a query.
struct TReportTable {
    QStringList campos;
    QVector<QVector<QVariant>> linhas;

    static std::shared_ptr<const TReportTable> FromClientDataSet(const TClientDataSet& dataSet);
    // Opens the query when it is closed and reads it to its end.
    static std::shared_ptr<const TReportTable> FromQuery(TSQLQuery& query);
};

// KReport's view of a table. KReport does not sort: it hands the report's
// groups to setSorting before open, and the source orders its rows by them
// (stably, so rows keep the data set's order inside a group). KReport owns
// and deletes each source after a run: one source per run.
class TTableSource : public KReportDataSource {
public:
    explicit TTableSource(std::shared_ptr<const TReportTable> table,
                          QString nome = QStringLiteral("frxDBDataset1"));

    bool open() override;
    bool close() override { return true; }
    bool moveNext() override;
    bool movePrevious() override;
    bool moveFirst() override;
    bool moveLast() override;
    qint64 at() const override { return m_pos; }
    qint64 recordCount() const override { return m_order.size(); }
    int fieldNumber(const QString& field) const override;
    QStringList fieldNames() const override;
    QStringList fieldKeys() const override { return fieldNames(); }
    QVariant value(int pos) const override;
    QVariant value(const QString& field) const override;
    QStringList dataSourceNames() const override { return {m_nome}; }
    QString sourceName() const override { return m_nome; }
    void setSorting(const QList<SortedField>& sorting) override { m_sorting = sorting; }

    // The current row's value by field name, for the scripts' Rec object.
    QVariant Valor(const QString& field) const { return value(field); }

private:
    std::shared_ptr<const TReportTable> m_table;
    QString m_nome;
    QList<SortedField> m_sorting;
    QVector<int> m_order;
    qint64 m_pos = 0;
};

// "Rec" in report scripts: the current row of the run's source, which
// KReport gives scripts no way to read. The run hands it the source it made.
class TRegistroAtual : public QObject {
    Q_OBJECT
public:
    explicit TRegistroAtual(QObject* parent) : QObject(parent) {}
    void SetSource(const TTableSource* source) { m_source = source; }
    Q_INVOKABLE QVariant value(const QString& field) const;

private:
    const TTableSource* m_source = nullptr;
};
