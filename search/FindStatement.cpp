/*
 * Builds the SQL a generic search runs: MontarCondicao copies the description's statement lines,
 * finds where a condition may go, picks the connector, then adds a condition on the :TEXTO
 * parameter and an ORDER BY for the chosen field. The helpers map a field to its condition and
 * order columns and read typed dates, and ProblemText gives the messages for texts that cannot
 * become a condition.
 */
#include "search/FindStatement.h"

#include <QDate>
#include <QRegularExpression>

namespace Search {

const char* const kValueParam = "TEXTO";

namespace {

// Matches only when GROUP BY begins the line, after any blanks, in any case.
bool isGroupBy(const QString& line) {
    static const QRegularExpression groupBy(QStringLiteral("^\\s*GROUP\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return groupBy.match(line).hasMatch();
}

bool isStrLike(const TFindField& field) {
    return field.type == QLatin1String("STR") || field.type == QLatin1String("COT");
}

// The column the order uses: the entry's own, T.DESC_TA for DESCLINHATP.
QString orderColumn(const TFindField& field) {
    if (field.type == QLatin1String("STR") &&
        field.column.compare(QLatin1String("DESCLINHATP"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("T.DESC_TA");
    return field.column;
}

// The column the condition compares.
QString conditionColumn(const TFindField& field) {
    if (field.type == QLatin1String("COT"))
        return field.column.compare(QLatin1String("nome_re"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("b.nome_re")
                   : QStringLiteral("d.nome_re");
    return orderColumn(field);
}

QDate readDate(const QString& text) {
    // Formats are tried in order and the first valid date wins; a two-digit year reads as 1900 to
    // 1999, so "05/03/24" becomes 2024 while "05/03/87" stays 1987.
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy"}) {
        QDate date = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (date.isValid()) {
            if (date.year() < 1950) // two-digit years: the ERP's window
                date = date.addYears(100);
            return date;
        }
    }
    return {};
}

} // namespace

QString ProblemText(TFindProblem problem) {
    switch (problem) {
    case TFindProblem::NotNumeric:
        return QStringLiteral("Você deve fornecer valores numéricos.");
    case TFindProblem::InvalidDate:
        return QStringLiteral("A data fornecida não é válida.");
    case TFindProblem::None:
        break;
    }
    return {};
}

QString Connector(const QStringList& linesBeforeCondition, bool comWhere) {
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (comWhere)
        return QStringLiteral("AND");
    // WHERE must stand as a whole word, so a column such as NOWHERE_X does not count.
    for (const QString& line : linesBeforeCondition)
        if (where.match(line).hasMatch())
            return QStringLiteral("AND");
    return QStringLiteral("WHERE");
}

TFindStatement MontarCondicao(const TPesquisa& pesquisa, const QVector<TFindField>& fields,
                              const TFindRequest& request) {
    TFindStatement statement;
    // Element 0 is the field list, so only the statement lines are copied.
    statement.lines = pesquisa.mid(1);
    int insertAt = int(statement.lines.size());
    for (int i = 0; i < statement.lines.size(); ++i)
        if (isGroupBy(statement.lines[i])) {
            insertAt = i;
            break;
        }
    statement.connector = Connector(statement.lines.mid(0, insertAt), request.comWhere);
    // With no field chosen the statement is the copied lines alone, without condition or order.
    if (request.field < 0 || request.field >= fields.size())
        return statement;

    const TFindField& field = fields[request.field];
    const QString& text = request.text;
    const QString param = QLatin1Char(':') + QLatin1String(kValueParam);
    QString condition;
    if (field.type == QLatin1String("INT") && !text.isEmpty()) {
        bool ok = false;
        const qint64 number = text.trimmed().toLongLong(&ok);
        // An INT text that is not a whole number returns here, so even the ORDER BY is left out.
        if (!ok) {
            statement.problem = TFindProblem::NotNumeric;
            return statement;
        }
        condition = field.column + QStringLiteral(" = ") + param;
        statement.value = number;
    } else if (field.type == QLatin1String("TIM") && !text.isEmpty()) {
        const QDate date = readDate(text);
        if (date.isValid()) {
            condition = field.column + QStringLiteral(" = ") + param;
            statement.value = date;
        } else {
            statement.problem = TFindProblem::InvalidDate;
        }
    } else if (isStrLike(field) && !text.isEmpty()) {
        const QString column = QStringLiteral("UPPER(") + conditionColumn(field) + QLatin1Char(')');
        const bool wildcards = text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
        // Example: "ab" with Sub-Procura gives LIKE with "%ab%"; "a_b" without it gives LIKE with
        // "a_b%"; "ab" alone gives STARTING WITH and "ab".
        if (!request.subProcura && !wildcards) {
            condition = column + QStringLiteral(" STARTING WITH UPPER(") + param + QLatin1Char(')');
            statement.value = text;
        } else {
            condition = column + QStringLiteral(" LIKE UPPER(") + param + QLatin1Char(')');
            statement.value =
                (request.subProcura ? QStringLiteral("%") : QString()) + text + QLatin1Char('%');
        }
    }
    // hasValue is set only with a condition, so a caller binds TEXTO only when the statement
    // contains :TEXTO; an empty text adds no condition but still gets the order.
    if (!condition.isEmpty()) {
        statement.lines.insert(insertAt, statement.connector + QLatin1Char(' ') + condition);
        statement.hasValue = true;
    }
    statement.lines.append(QStringLiteral("ORDER BY ") + orderColumn(field));
    return statement;
}

} // namespace Search
