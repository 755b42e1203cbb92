/*
 * Copies a client dataset's or a query's rows into a shared, read-only table, then serves that
 * table to KReport through a cursor that moves over a row order rather than over the rows
 * themselves. open builds that order: first the identity, then a stable sort by the keys given to
 * setSorting, so setSorting must be called before open. Moving changes only the position within
 * the order, which may stand one past the end, and value reads the row the position points to. The
 * current-row object reads through the source it was handed and answers nothing once that is
 * cleared.
 */
#include "services/reports/ReportData.h"

#include "db/ClientDataSet.h"
#include "db/SQLQuery.h"

#include <QRegExp>
#include <algorithm>
#include <numeric>

namespace {

// Nulls first, then numbers, dates and texts by their own order.
int compareValues(const QVariant& a, const QVariant& b) {
    // A null sorts before any value, and two nulls are equal.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // The case is chosen by a's type alone: an Int 2 against a Double 10.5 compares as 2.0 < 10.5
    // and gives -1. Types without a case compare as locale-aware text.
    switch (a.type()) {
    case QVariant::Int:
    case QVariant::LongLong:
    case QVariant::UInt:
    case QVariant::ULongLong:
    case QVariant::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case QVariant::Date:
    case QVariant::DateTime:
    case QVariant::Time: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default:
        return QString::localeAwareCompare(a.toString(), b.toString());
    }
}

} // namespace

std::shared_ptr<const TReportTable> TReportTable::FromClientDataSet(const TClientDataSet& dataSet) {
    auto table = std::make_shared<TReportTable>();
    for (int f = 0; f < dataSet.FieldCount(); ++f)
        table->campos << dataSet.Fields(f).FieldName();
    // Field names are taken even from a closed dataset, so such a table has columns and no rows.
    if (!dataSet.Active())
        return table;
    table->linhas.reserve(dataSet.RecordCount());
    for (int row = 0; row < dataSet.RecordCount(); ++row) {
        QVector<QVariant> values(table->campos.size());
        for (int f = 0; f < values.size(); ++f)
            values[f] = dataSet.RowValue(row, f);
        table->linhas << values;
    }
    return table;
}

std::shared_ptr<const TReportTable> TReportTable::FromQuery(TSQLQuery& query) {
    if (!query.Active())
        query.Open();
    auto table = std::make_shared<TReportTable>();
    for (int f = 0; f < query.FieldCount(); ++f)
        table->campos << query.Fields(f).FieldName();
    // Reading starts wherever the query's cursor stands and leaves the cursor at the end.
    for (; !query.Eof(); query.Next()) {
        QVector<QVariant> values(table->campos.size());
        for (int f = 0; f < values.size(); ++f)
            values[f] = query.Fields(f).Value();
        table->linhas << values;
    }
    return table;
}

TTableSource::TTableSource(std::shared_ptr<const TReportTable> table, QString nome)
    : m_table(std::move(table)), m_nome(std::move(nome)) {}

bool TTableSource::open() {
    m_order.resize(m_table->linhas.size());
    // The order starts as 0..n-1, so with no usable sort keys the rows keep the table's order.
    std::iota(m_order.begin(), m_order.end(), 0);
    QVector<QPair<int, bool>> keys; // column, descending
    for (const SortedField& s : m_sorting) {
        const int column = fieldNumber(s.field());
        // A sort field the table lacks gets fieldNumber -1 and is dropped instead of failing the
        // run.
        if (column >= 0)
            keys << qMakePair(column, s.order() == Qt::DescendingOrder);
    }
    if (!keys.isEmpty())
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            for (const auto& k : keys) {
                const int c = compareValues(m_table->linhas[a][k.first], m_table->linhas[b][k.first]);
                if (c != 0)
                    return k.second ? c > 0 : c < 0;
            }
            return false;
        });
    m_pos = 0;
    return true;
}

// Like a cursor, moving on from the last row goes past the end: KReport
// steps back from there to print the last group's footers on its last row.
bool TTableSource::moveNext() {
    // With 3 rows, a call from position 2 moves to 3 and answers false; a call from 3 stays at 3
    // and answers false again.
    if (m_pos >= m_order.size())
        return false;
    ++m_pos;
    return m_pos < m_order.size();
}

bool TTableSource::movePrevious() {
    if (m_pos <= 0)
        return false;
    // From position 3 with 3 rows this lands on 2, the last row; the clamp also covers a position
    // beyond a shorter order.
    m_pos = std::min<qint64>(m_pos, m_order.size()) - 1;
    return true;
}

bool TTableSource::moveFirst() {
    m_pos = 0;
    return !m_order.isEmpty();
}

bool TTableSource::moveLast() {
    // An empty table leaves the position at 0 and answers false.
    m_pos = std::max(0, m_order.size() - 1);
    return !m_order.isEmpty();
}

int TTableSource::fieldNumber(const QString& field) const {
    // The whole name must match, ignoring case: "total" finds "TOTAL", "TOT" finds nothing and
    // gives -1. With repeated names the first one wins.
    return m_table->campos.indexOf(QRegExp(field, Qt::CaseInsensitive, QRegExp::FixedString));
}

QStringList TTableSource::fieldNames() const {
    return m_table->campos;
}

QVariant TTableSource::value(int pos) const {
    // A position past the end, as after the last moveNext, or an unknown column gives an invalid
    // QVariant.
    if (m_pos < 0 || m_pos >= m_order.size() || pos < 0 || pos >= m_table->campos.size())
        return {};
    return m_table->linhas[m_order[int(m_pos)]][pos];
}

QVariant TTableSource::value(const QString& field) const {
    // KReport also asks for "" and for "=expression": those are no fields.
    return field.isEmpty() ? QVariant() : value(fieldNumber(field));
}

QVariant TRegistroAtual::value(const QString& field) const {
    // Once the run has cleared the source, scripts get an invalid QVariant.
    return m_source ? m_source->Valor(field) : QVariant();
}
