/*
 * Builds a query's SQL text from base lines, bracketed placeholders and criteria. SetSQL stores
 * the base lines and collects each [name] found there and in the criteria as a string parameter.
 * BuildSQL replaces placeholders with the parameters' values, places the enabled criteria under a
 * WHERE joined by AND, and resets the query only when the built text differs. Open calls
 * PrepareOpen first, which builds the text itself only when there are no criteria.
 */
#include "db/KxSQLQuery.h"

namespace {

const QString kIndent = QStringLiteral("       ");
// A marker in the base text, WHERE between acute accents, that says where criteria go; it is
// replaced by a plain WHERE.
const QString kWhereMarker = QStringLiteral("\u00B4WHERE\u00B4");

// An unnamed item is shown by its index, as 'Item 2'.
QString itemName(const QString& name, int index) {
    return name.isEmpty() ? QStringLiteral("Item %1").arg(index) : name;
}

// Each "[name]" of the text, in order; an opening bracket without a closing
// one after it ends the scan.
QStringList bracketedNames(const QString& text) {
    QStringList names;
    int from = 0;
    for (;;) {
        // For 'a [X] b [Y] c [Z' the result is X and Y, and the unclosed [Z is dropped.
        const int open = text.indexOf(QLatin1Char('['), from);
        if (open < 0)
            break;
        const int close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        names << text.mid(open + 1, close - open - 1);
        from = close + 1;
    }
    return names;
}

// Puts a line break before the first occurrence of the keyword unless it
// already starts a line.
void startOnNewLine(QString& text, const QString& keyword, Qt::CaseSensitivity cs) {
    const int at = text.indexOf(keyword, 0, cs);
    if (at < 0)
        return;
    // The keyword stays in place when only whitespace precedes it on its line; otherwise 'from T
    // ORDER BY N' becomes 'from T ' with 'ORDER BY N' on the next line.
    const int lineStart = text.lastIndexOf(QLatin1Char('\n'), at) + 1;
    if (!text.mid(lineStart, at - lineStart).trimmed().isEmpty())
        text.insert(at, QLatin1Char('\n'));
}

// Matches without regard to letter case; returns -1 when no line holds the text.
int firstLineContaining(const QStringList& lines, const QString& text) {
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace

// Adds without checking for a name already present; CollectStringParams makes that check before
// calling.
TStringParam& TStringParams::Add(const QString& name) {
    m_items.emplace_back(name);
    return m_items.back();
}

TStringParam* TStringParams::FindStringParam(const QString& name) {
    for (TStringParam& p : m_items)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString TStringParams::DisplayName(int i) const {
    return itemName(m_items[size_t(i)].Name(), i);
}

TCriterionItem& TCriteria::Add(const QString& name, const QString& criterion) {
    m_items.emplace_back();
    m_items.back().SetName(name);
    m_items.back().SetCriterion(criterion);
    return m_items.back();
}

QString TCriteria::DisplayName(int i) const {
    return itemName(m_items[size_t(i)].Name(), i);
}

TKxSQLQuery::TKxSQLQuery(QObject* parent, TSQLConnection* connection) : TSQLQuery(parent, connection) {}

void TKxSQLQuery::SetSQL(const QString& text) {
    SetSQL(text.split(QLatin1Char('\n')));
}

// An unchanged text keeps the open query and the placeholder values. A new text closes the query
// and drops all placeholders before they are collected again.
void TKxSQLQuery::SetSQL(const QStringList& lines) {
    if (lines != m_baseSQL) {
        Close();
        m_baseSQL = lines;
        TSQLQuery::SetSQL(lines.join(QLatin1Char('\n')));
        m_stringParams.Clear();
    }
    CollectStringParams();
}

TCriterionItem* TKxSQLQuery::FindCriterion(const QString& name) {
    for (int i = 0; i < m_criteria.Count(); ++i)
        if (m_criteria[i].Name().compare(name, Qt::CaseInsensitive) == 0)
            return &m_criteria[i];
    return nullptr;
}

// Names are compared exactly here, so [Nome] and [NOME] become two parameters; criteria are
// scanned whether they are enabled or not.
void TKxSQLQuery::CollectStringParams() {
    QStringList texts{m_baseSQL.join(QLatin1Char('\n'))};
    for (int i = 0; i < m_criteria.Count(); ++i)
        texts << m_criteria[i].Criterion();
    for (const QString& text : texts)
        for (const QString& name : bracketedNames(text)) {
            bool known = false;
            for (int i = 0; i < m_stringParams.Count() && !known; ++i)
                known = m_stringParams[i].Name() == name;
            if (!known)
                m_stringParams.Add(name);
        }
}

// Replaces every occurrence of each parameter in turn, matching the bracketed name with exact
// letter case.
void TKxSQLQuery::replacePlaceholders(QStringList& lines) const {
    for (QString& line : lines)
        for (int i = 0; i < m_stringParams.Count(); ++i)
            line.replace(QLatin1Char('[') + m_stringParams[i].Name() + QLatin1Char(']'),
                         m_stringParams[i].Value(), Qt::CaseSensitive);
}

void TKxSQLQuery::BuildSQL() {
    CollectStringParams();
    QStringList criteria;
    for (int i = 0; i < m_criteria.Count(); ++i)
        if (m_criteria[i].Enabled())
            criteria << m_criteria[i].Criterion();
    QStringList lines = m_baseSQL;
    // Placeholders in the base lines are replaced before the WHERE search, and again after
    // insertion so that those inside criteria are filled.
    replacePlaceholders(lines);

    if (!criteria.isEmpty()) {
        QString text = lines.join(QLatin1Char('\n'));
        // GROUP BY and ORDER BY are first moved to lines of their own, so that a WHERE inserted
        // before them lands on a separate line.
        startOnNewLine(text, QStringLiteral("GROUP BY"), Qt::CaseSensitive);
        startOnNewLine(text, QStringLiteral("ORDER BY"), Qt::CaseSensitive);
        int whereLine = -1;
        if (text.contains(kWhereMarker, Qt::CaseInsensitive)) {
            startOnNewLine(text, kWhereMarker, Qt::CaseInsensitive);
            lines = text.split(QLatin1Char('\n'));
            whereLine = firstLineContaining(lines, kWhereMarker);
            lines[whereLine].replace(kWhereMarker, QStringLiteral("WHERE"), Qt::CaseInsensitive);
        } else if (text.contains(QLatin1String("WHERE"), Qt::CaseSensitive)) {
            lines = text.split(QLatin1Char('\n'));
            whereLine = firstLineContaining(lines, QStringLiteral("WHERE"));
        } else {
            // With no WHERE, one goes before the GROUP BY line, else before the ORDER BY line,
            // else at the end. For example, 'select * from T' and 'ORDER BY N' with criteria A = 1
            // and B = 2 give WHERE, then A = 1 AND, then B = 2, then ORDER BY N.
            lines = text.split(QLatin1Char('\n'));
            whereLine = firstLineContaining(lines, QStringLiteral("GROUP BY"));
            if (whereLine < 0)
                whereLine = firstLineContaining(lines, QStringLiteral("ORDER BY"));
            if (whereLine < 0)
                whereLine = lines.size();
            lines.insert(whereLine, QStringLiteral("WHERE"));
        }
        // Each criterion takes its own indented line, and all but the last end in AND.
        for (int i = 0; i < criteria.size(); ++i)
            lines.insert(whereLine + 1 + i,
                         kIndent + criteria[i] +
                             (i + 1 < criteria.size() ? QStringLiteral(" AND ") : QString()));
        replacePlaceholders(lines);
    }

    const QString built = lines.join(QLatin1Char('\n'));
    // Comparing with the current text leaves an unchanged query open and prepared.
    if (built != SQLText()) {
        Close();
        TSQLQuery::SetSQL(built);
    }
}

void TKxSQLQuery::PrepareOpen() {
    // Only with no criteria does opening rebuild the text; otherwise the text from the last
    // BuildSQL is used.
    if (m_criteria.Count() == 0)
        BuildSQL();
}

void TKxSQLQuery::Open() {
    PrepareOpen();
    TSQLQuery::Open();
}
