/*
 * Composes parameterised INSERT, UPDATE and DELETE statements that write rows of a change set into
 * one table. Every value becomes a parameter named P1, P2 and so on in the order it appears in the
 * text; written() decides which fields take part, and where() chooses the columns that find the
 * row. The resolver keeps a reference to the field definitions, so they must outlive it.
 * TableFromSQL finds the table a select reads first.
 */
#include "db/SQLResolver.h"

#include "db/Exception.h"
#include "db/FieldValue.h"

#include <QRegularExpression>

TSQLResolver::TSQLResolver(const QString& table, const QString& sourceTable, const TFieldDefs& fields)
    : m_table(table), m_sourceTable(sourceTable), m_fields(fields) {}

QString TSQLResolver::QuoteName(const QString& name) {
    // A name such as ORDER_ID stays bare; Name or a"b becomes "Name" or "a""b", inner quotes
    // doubled.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A field belongs in the statements unless it is a nested set or a column
// that another table of the query gave.
bool TSQLResolver::written(int field) const {
    const TFieldDef& def = m_fields[field];
    // An empty origin counts as belonging to the update table.
    return def.DataType != TFieldType::ftDataSet &&
           (def.Origin.isEmpty() || def.Origin.compare(m_table, Qt::CaseInsensitive) == 0 ||
            def.Origin.compare(m_sourceTable, Qt::CaseInsensitive) == 0);
}

QString TSQLResolver::bind(TResolverStatement& st, const QVariant& value, TFieldType type) {
    // Numbering follows the count already bound, so an update with two assignments gets :P3 for
    // its first key value.
    const QString name = QStringLiteral("P%1").arg(st.params.Count() + 1);
    st.params.Add(name).SetValue(value, type);
    return QLatin1Char(':') + name;
}

QString TSQLResolver::where(const TPacketRow& row, TResolverStatement& st) const {
    QList<int> fields;
    // Key fields are preferred; where-flagged fields are used only when no field is in the key.
    for (int i = 0; i < m_fields.Count(); ++i)
        if (written(i) && m_fields[i].ProviderFlags.testFlag(TProviderFlag::pfInKey))
            fields << i;
    if (fields.isEmpty())
        for (int i = 0; i < m_fields.Count(); ++i)
            if (written(i) && m_fields[i].ProviderFlags.testFlag(TProviderFlag::pfInWhere) &&
                !FieldValue::IsBlob(m_fields[i].DataType))
                fields << i;
    if (fields.isEmpty())
        throw EDatabaseError(QStringLiteral("Unable to find record. No key specified."));
    QStringList terms;
    for (int i : fields) {
        const QVariant& v = row.Values.value(i);
        const QString column = QuoteName(m_fields[i].Name);
        // A NULL original is matched with "is null", since "= NULL" never holds; it binds no
        // parameter.
        terms << (v.isNull() ? column + QStringLiteral(" is null")
                             : column + QStringLiteral(" = ") + bind(st, v, m_fields[i].DataType));
    }
    return QStringLiteral(" where ") + terms.join(QStringLiteral(" and "));
}

TResolverStatement TSQLResolver::Insert(const TPacketRow& row) const {
    TResolverStatement st;
    QStringList columns;
    QStringList values;
    for (int i = 0; i < m_fields.Count(); ++i) {
        const QVariant& v = row.Values.value(i);
        // NULL values are left out so the column takes its default; with no columns left the
        // insert uses "default values".
        if (!written(i) || !m_fields[i].ProviderFlags.testFlag(TProviderFlag::pfInUpdate) || v.isNull())
            continue;
        columns << QuoteName(m_fields[i].Name);
        values << bind(st, v, m_fields[i].DataType);
    }
    st.sql = QStringLiteral("insert into ") + QuoteName(m_table);
    st.sql += columns.isEmpty()
                  ? QStringLiteral(" default values")
                  : QStringLiteral(" (%1) values (%2)")
                        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    return st;
}

TResolverStatement TSQLResolver::Update(const TPacketRow& before, const TPacketRow& after) const {
    TResolverStatement st;
    QStringList assignments;
    for (int i = 0; i < m_fields.Count(); ++i) {
        // An empty Unassigned bit array means every field was assigned; otherwise a set bit leaves
        // that field out.
        const bool assigned = after.Unassigned.isEmpty() || !after.Unassigned.testBit(i);
        if (!assigned || !written(i) || !m_fields[i].ProviderFlags.testFlag(TProviderFlag::pfInUpdate))
            continue;
        const QVariant& v = after.Values.value(i);
        // Unchanged values are not written; when nothing changed the statement stays empty and
        // writes nothing.
        if (FieldValue::Compare(before.Values.value(i), v, m_fields[i].DataType) == 0)
            continue;
        assignments << QuoteName(m_fields[i].Name) + QStringLiteral(" = ") +
                           bind(st, v, m_fields[i].DataType);
    }
    if (assignments.isEmpty())
        return st;
    st.sql = QStringLiteral("update ") + QuoteName(m_table) + QStringLiteral(" set ") +
             assignments.join(QStringLiteral(", "));
    // The row is found by its values before the change, and these parameters are numbered after
    // the assignments: "update T set NAME = :P1 where ID = :P2".
    st.sql += where(before, st);
    return st;
}

TResolverStatement TSQLResolver::Delete(const TPacketRow& row) const {
    TResolverStatement st;
    st.sql = QStringLiteral("delete from ") + QuoteName(m_table);
    st.sql += where(row, st);
    return st;
}

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

QString TSQLResolver::TableFromSQL(const QString& sql) {
    const int n = sql.size();
    int depth = 0;
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        // Quoted texts and identifiers are skipped so a word "from" inside them is not taken.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = sql.indexOf(c, i + 1);
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            // Depth counts parentheses so a FROM inside a subquery or inside a call such as
            // EXTRACT(YEAR FROM D) is passed over.
            depth += c == QLatin1Char('(') ? 1 : -1;
            ++i;
        } else if (isNameChar(c)) {
            int end = i;
            while (end < n && isNameChar(sql[end]))
                ++end;
            // Only a whole word at depth 0 counts, so a name such as FROM_DATE does not.
            const bool from =
                depth == 0 &&
                QStringView(sql).mid(i, end - i).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0;
            i = end;
            if (!from)
                continue;
            while (i < n && sql[i].isSpace())
                ++i;
            if (i < n && sql[i] == QLatin1Char('"')) {
                const int close = sql.indexOf(QLatin1Char('"'), i + 1);
                // A quoted name is returned without quotes and in its own case; an unclosed quote
                // yields an empty name.
                return close < 0 ? QString() : sql.mid(i + 1, close - i - 1);
            }
            end = i;
            while (end < n && isNameChar(sql[end]))
                ++end;
            // "select * from orders o" gives ORDERS, the upper case the server gives an unquoted
            // name.
            return sql.mid(i, end - i).toUpper();
        } else {
            ++i;
        }
    }
    // No top-level FROM yields an empty name.
    return {};
}
