/*
 * Split walks the script one character at a time, copying text into the current statement while
 * dropping comments, keeping quoted literals whole so a terminator inside them does not end a
 * statement, and noting the line where each statement starts. Run takes Split's statements in
 * order and, for each, picks one of four actions from a pattern or its first word: commit, skip,
 * commit then execute, or execute inside a transaction. The connection's InTransaction state is
 * what links one step to the next.
 */
#include "db/SQLScript.h"

#include "db/Exception.h"
#include "db/SQLConnection.h"

#include <QRegularExpression>

namespace {

bool startsWithWord(const QString& text, const QStringList& words) {
    // Split's statements are trimmed, so the first section is the keyword: "create table t (...)"
    // gives "CREATE".
    const QString first = text.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toUpper();
    return words.contains(first);
}

bool isDdl(const QString& statement) {
    static const QStringList ddl = {QStringLiteral("CREATE"),  QStringLiteral("ALTER"),
                                    QStringLiteral("DROP"),    QStringLiteral("RECREATE"),
                                    QStringLiteral("DECLARE"), QStringLiteral("GRANT"),
                                    QStringLiteral("REVOKE"),  QStringLiteral("COMMENT")};
    return startsWithWord(statement, ddl);
}

// isql settings that mean nothing to the server.
bool isClientSetting(const QString& statement) {
    // Anchored with ^, so only statements that begin with SET and one of these words are dropped;
    // \b keeps a longer word such as NAMESX from matching.
    static const QRegularExpression setting(
        QStringLiteral("^SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|BAIL|LIST|WARNINGS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return setting.match(statement).hasMatch();
}

} // namespace

QVector<TSQLScript::Statement> TSQLScript::Split(const QString& script) {
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QVector<Statement> out;
    QString terminator = QStringLiteral(";");
    QString current;
    int line = 1;
    // startLine is set at the first non-blank character read while current is still blank, so it
    // marks where each statement begins.
    int startLine = 0;
    const int n = script.size();
    for (int i = 0; i < n;) {
        const QChar c = script[i];
        if (c == QLatin1Char('\n'))
            ++line;
        // A block comment leaves only a space in current, which trims to nothing, so a statement
        // after a comment still records its own first line.
        if (current.trimmed().isEmpty() && !c.isSpace())
            startLine = line;
        // A "--" comment runs to the end of its line and adds nothing to current.
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            const int end = script.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end; // the newline itself is counted by the loop
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            // The loop never sees the comment's own newlines, so they are counted here; an
            // unclosed comment swallows the rest of the script.
            line += QStringView(script).mid(i, stop - i).count(QLatin1Char('\n'));
            current += QLatin1Char(' ');
            i = stop;
            continue;
        }
        // Quoted text is copied whole, so a terminator or comment marker inside it is kept; a
        // doubled quote, as in 'it''s', is an escaped quote and does not end the literal.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c)
                        j += 2;
                    else
                        break;
                } else {
                    ++j;
                }
            }
            // j stops on the closing quote, or at n when the literal is unclosed; min keeps stop
            // within the script.
            const int stop = std::min(j + 1, n);
            line += QStringView(script).mid(i + 1, stop - i - 1).count(QLatin1Char('\n'));
            current += QStringView(script).mid(i, stop - i);
            i = stop;
            continue;
        }
        // Tested only outside quotes and comments, and the terminator may be longer than one
        // character.
        if (QStringView(script).mid(i).startsWith(terminator)) {
            const QString text = current.trimmed();
            current.clear();
            i += terminator.size();
            if (text.isEmpty())
                continue;
            // SET TERM is consumed, not returned: "SET TERM ^" read under ";" makes "^" the
            // terminator, and "SET TERM ;" read under "^" sets it back.
            const auto term = setTerm.match(text);
            if (term.hasMatch())
                terminator = term.captured(1);
            else
                out.append({text, startLine});
            continue;
        }
        current += c;
        ++i;
    }
    // Text after the last terminator still counts as a statement.
    const QString rest = current.trimmed();
    if (!rest.isEmpty())
        out.append({rest, startLine});
    return out;
}

void TSQLScript::Run(TSQLConnection& connection, const QString& script) {
    // Only COMMIT or COMMIT WORK by itself; longer forms fall through to the data branch.
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const Statement& s : Split(script)) {
        try {
            if (commit.match(s.text).hasMatch()) {
                if (connection.InTransaction())
                    connection.Commit();
            } else if (isClientSetting(s.text)) {
                continue;
            } else if (isDdl(s.text)) {
                if (connection.InTransaction())
                    connection.Commit();
                connection.ExecuteDirect(s.text);
            } else {
                // Data statements share one transaction, started on demand.
                if (!connection.InTransaction())
                    connection.StartTransaction();
                connection.ExecuteDirect(s.text);
            }
        } catch (const EDatabaseError& e) {
            // The rethrown error keeps the gds and SQL codes and prefixes the line where the
            // failing statement starts.
            connection.Rollback();
            throw EDatabaseError(QStringLiteral("Script line %1: %2").arg(s.line).arg(e.message()),
                                 e.gdsCode(), e.sqlCode());
        }
    }
    // Data statements left open at the end of the script are committed.
    if (connection.InTransaction())
        connection.Commit();
}
