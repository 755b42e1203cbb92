/*
 * PruneJoins runs breakLines once so each join clause starts its own line, then calls prunePass
 * until a pass removes nothing, and finally collapses doubled CR LF pairs. In each pass, a regular
 * expression matches the join lines. readPiece turns each match into a Piece, and
 * referencedOutside asks whether the piece's name plus "." appears outside it. Starts and lengths
 * are taken from the statement as it stood when the pass began, so nothing is removed until every
 * piece has been read.
 */
#include "core/JoinPruning.h"

#include <QRegularExpression>
#include <QVector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Example: in "a inner join b", "inner join" is found at 2, so CR LF goes in at 1, before the
// blank. The position then moves on by two, so the next search starts after the keyword.
QString breakLines(QString text) {
    for (const QString& keyword : {QStringLiteral("inner join"), QStringLiteral("left join"),
                                   QStringLiteral("right join"), QStringLiteral("where")}) {
        const bool where = keyword == QLatin1String("where");
        int from = 0;
        int at;
        while ((at = text.indexOf(keyword, from, Qt::CaseInsensitive)) >= 0) {
            // A hit at position 0 or 1 is left where it is; QChar() only fills that unused case.
            const QChar before = at >= 2 ? text[at - 1] : QChar();
            if (at >= 2 && before != QLatin1Char('\r') && before != QLatin1Char('\n') &&
                (!where || before == QLatin1Char(' '))) {
                text.insert(at - 1, kCrLf);
                at += kCrLf.size();
            }
            from = at + keyword.size();
        }
    }
    return text;
}

// The text with everything between parentheses (nesting included) left out;
// an unbalanced ")" is dropped, an unclosed "(" hides the rest.
QString withoutParentheses(const QString& text) {
    QString out;
    int depth = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            depth = qMax(0, depth - 1);
        else if (depth == 0)
            out += c;
    }
    return out;
}

struct Piece {
    int start;
    int length;
    QString name; // what the rest of the statement must mention, followed by "."
};

// The table is the text after "join" and its blanks, up to a blank, a parenthesis or "|". The
// alias test reads the first three words after it, with text in parentheses ignored. For "join T
// ON T.x" the words are ON, T, x; neither alias form matches, so the name is T.
Piece readPiece(const QRegularExpressionMatch& match) {
    static const QRegularExpression tableExpr(QStringLiteral("join\\s+[^(\\s|\\()]*"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression wordExpr(QStringLiteral("[A-Za-z0-9_]+"));
    static const QRegularExpression blankExpr(QStringLiteral("\\s"));

    Piece piece{int(match.capturedStart()), int(match.capturedLength()), QString()};
    const QString text = match.captured();
    const QRegularExpressionMatch table = tableExpr.match(text);
    const QString tableText = table.captured();
    const QString tableName = tableText.mid(tableText.indexOf(blankExpr) + 1).trimmed();

    QStringList words;
    auto it = wordExpr.globalMatch(withoutParentheses(text.mid(table.capturedEnd())));
    while (it.hasNext() && words.size() < 3)
        words << it.next().captured();
    const auto is = [&words](int i, const char* word) {
        return i < words.size() && words[i].compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    if (is(0, "AS") && is(2, "ON"))
        piece.name = words[1];
    else if (!words.isEmpty() && is(1, "ON"))
        piece.name = words[0];
    else
        piece.name = tableName;
    return piece;
}

// A plain substring test on both sides of the piece, so text inside the piece, such as its own ON
// condition, never counts as a use.
bool referencedOutside(const QString& statement, const Piece& piece) {
    const QString needle = piece.name + QLatin1Char('.');
    return statement.leftRef(piece.start).contains(needle, Qt::CaseInsensitive) ||
           statement.midRef(piece.start + piece.length).contains(needle, Qt::CaseInsensitive);
}

// One pass: removes the unreferenced pieces, last first. True when any went.
bool prunePass(QString& statement) {
    static const QRegularExpression pieceExpr(QStringLiteral("(inner|left|right) join[^\\n]*"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::MultilineOption);
    QVector<Piece> unused;
    auto it = pieceExpr.globalMatch(statement);
    while (it.hasNext()) {
        const Piece piece = readPiece(it.next());
        if (!referencedOutside(statement, piece))
            unused << piece;
    }
    // Removing from the last piece backwards keeps the stored starts of the earlier pieces valid.
    for (int i = unused.size() - 1; i >= 0; --i)
        statement.remove(unused[i].start, unused[i].length);
    return !unused.isEmpty();
}

} // namespace

QString PruneJoins(const QString& statement) {
    QString text = breakLines(statement);
    while (prunePass(text)) {
    }
    text.replace(kCrLf + kCrLf, kCrLf);
    return text;
}
