/*
 * Holds a statement as a list of lines, builds its parameter list from the text on demand and runs
 * it on the connection, keeping the whole TSQLResult in memory. Each TField reads the current row
 * through the query's CurrentValue, so First and Next change what every field returns without
 * touching the fields. Open replaces the result and the fields together; Close empties both.
 */
#include "db/SQLQuery.h"

#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "db/ValueConversion.h"

TField::TField(const TSQLQuery* query, int index, TColumn column)
    : m_query(query), m_index(index), m_column(std::move(column)) {}

const QVariant& TField::Value() const {
    return m_query->CurrentValue(m_index);
}
QString TField::AsString() const {
    return ValueConversion::toString(Value());
}
int TField::AsInteger() const {
    return ValueConversion::toInteger(Value());
}
qint64 TField::AsLargeInt() const {
    return ValueConversion::toInt64(Value());
}
double TField::AsFloat() const {
    return ValueConversion::toFloat(Value());
}
bool TField::AsBoolean() const {
    return ValueConversion::toBoolean(Value());
}
QDateTime TField::AsDateTime() const {
    return ValueConversion::toDateTime(Value());
}
QByteArray TField::AsBytes() const {
    return ValueConversion::toBytes(Value());
}

TSQLQuery::TSQLQuery(QObject* parent, TSQLConnection* connection)
    : QObject(parent), m_connection(connection) {}

void TSQLQuery::SetSQL(const QString& text) {
    // Split on newlines so SQLText, which joins with newlines, gives back the same text.
    m_sql = text.split(QLatin1Char('\n'));
}

TParams& TSQLQuery::Params() {
    const QString text = SQLText();
    // Lines edited through SQL() are noticed here because the joined text is compared; the list is
    // re-parsed only when it differs, and values of names that remain are kept.
    if (text != m_paramsFor) {
        m_params.Rebuild(ParseNamedParams(text).unique);
        m_paramsFor = text;
    }
    return m_params;
}

TSQLConnection& TSQLQuery::connection() const {
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("%1: no connection").arg(objectName()));
    return *m_connection;
}

void TSQLQuery::Open() {
    // Closing first leaves the query inactive and empty when Execute throws.
    Close();
    m_result = connection().Execute(SQLText(), Params());
    m_fields.clear();
    m_fields.reserve(size_t(m_result.columns.size()));
    for (int i = 0; i < m_result.columns.size(); ++i)
        m_fields.emplace_back(this, i, m_result.columns[i]);
    m_row = 0;
    m_active = true;
}

void TSQLQuery::Close() {
    m_active = false;
    m_result = {};
    m_fields.clear();
    m_row = 0;
}

int TSQLQuery::ExecSQL() {
    Close();
    return int(connection().Execute(SQLText(), Params()).rowsAffected);
}

QString TSQLQuery::Plan() {
    return connection().Plan(SQLText());
}

void TSQLQuery::Next() {
    // The row never passes the row count, so Eof stays true once reached.
    if (!Eof())
        ++m_row;
}

TField* TSQLQuery::FindField(const QString& name) {
    for (TField& f : m_fields)
        if (f.FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

TField& TSQLQuery::FieldByName(const QString& name) {
    if (TField* f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

const QVariant& TSQLQuery::CurrentValue(int column) const {
    // An empty result or a row past the end reads as this static NULL, so fields at Eof give NULL
    // instead of failing; a static keeps the returned reference valid.
    static const QVariant null;
    if (m_row < 0 || m_row >= m_result.rows.size())
        return null;
    return m_result.rows[m_row].at(column);
}
