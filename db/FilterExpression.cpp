/*
 * Parses a filter text into a flat vector of nodes and evaluates it against one row. TFilterParser
 * tokenizes the whole text first, then builds nodes by recursive descent, appending each child
 * before its parent and linking them by index. Bind must run before Matches, turning field names
 * into column indexes and types. Evaluator walks from m_root; NULL operands and values that do not
 * convert make a comparison false rather than raising.
 */
#include "db/FilterExpression.h"

#include "db/Exception.h"
#include "db/FieldValue.h"

namespace {

// IsNull, Not, Upper, Lower and Trim use only the left child; Compare, Like, And and Or use both.
enum class Kind { Literal, Field, Upper, Lower, Trim, Compare, Like, IsNull, And, Or, Not };
enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// What an operand evaluates to: a value and, for fields and conditions, its
// type (literals are typed by the field they meet).
struct Value {
    QVariant v;
    TFieldType type = TFieldType::ftUnknown;
};

// SQL LIKE over the whole text: '%' any run, '_' one character, no escape. After a mismatch behind
// a '%', the text restarts one character later. Example, 'abxc' against 'a%c': 'a' matches, '%'
// sets star 1 and resume 1, 'c' fails on 'b' and 'x', moving resume on each time, then matches the
// last 'c', using up the pattern, so true.
bool like(QStringView text, QStringView pattern, Qt::CaseSensitivity cs) {
    auto same = [cs](QChar a, QChar b) {
        return cs == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
    };
    int t = 0;
    int p = 0;
    int star = -1;
    int resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('_') || same(pattern[p], text[t]))) {
            ++t;
            ++p;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Trailing '%' match the empty rest, so 'ab' matches 'ab%'; any other leftover pattern means
    // no match.
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

} // namespace

// left and right index m_nodes and stay -1 when unused; Bind fills field and type of Field nodes,
// the parser type of number literals.
struct TFilterExpression::Node {
    Kind kind = Kind::Literal;
    QVariant literal; // Literal: QString or double
    QString name;     // Field
    int field = -1;
    TFieldType type = TFieldType::ftUnknown;
    Op op = Op::Eq;
    bool negate = false; // Like, IsNull
    int left = -1;
    int right = -1;
};

namespace {

struct Token {
    enum Type { End, Name, Text, Number, LParen, RParen, Compare } type = End;
    QString text;
    int pos = 0;
};

} // namespace

// Recursive descent over the tokens of one filter text.
class TFilterParser {
public:
    explicit TFilterParser(const QString& text) : m_text(text) { tokenize(); }

    TFilterExpression parse() {
        // Blank text yields only the End token, so no root is built; Matches accepts every row
        // while m_root is negative.
        if (m_tokens.front().type != Token::End)
            m_out.m_root = orExpr();
        // Tokens left after a complete expression, as in "a = 1 b", are an error.
        if (peek().type != Token::End)
            fail(QStringLiteral("unexpected '%1'").arg(peek().text));
        return std::move(m_out);
    }

private:
    using Node = TFilterExpression::Node;

    [[noreturn]] void fail(const QString& what) const {
        throw EDatabaseError(QStringLiteral("Invalid filter expression \"%1\": %2").arg(m_text, what));
    }

    void tokenize() {
        const QString& s = m_text;
        int i = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            Token t;
            t.pos = i;
            if (c.isSpace()) {
                ++i;
                continue;
            }
            // Either quote opens a text closed by the same quote; a doubled quote stands for one,
            // so 'it''s' reads as it's.
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                t.type = Token::Text;
                ++i;
                for (;;) {
                    if (i >= s.size())
                        fail(QStringLiteral("unclosed quote"));
                    if (s[i] == c) {
                        if (i + 1 < s.size() && s[i + 1] == c) {
                            t.text += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    t.text += s[i++];
                }
            } else if (c == QLatin1Char('[')) {
                const int close = s.indexOf(QLatin1Char(']'), i);
                if (close < 0)
                    fail(QStringLiteral("unclosed '['"));
                t.type = Token::Name;
                t.text = s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1].isDigit())) {
                int end = i + 1;
                while (end < s.size() && (s[end].isDigit() || s[end] == QLatin1Char('.')))
                    ++end;
                t.type = Token::Number;
                t.text = s.mid(i, end - i);
                i = end;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int end = i + 1;
                // '.' and '$' belong to names, so T.AMOUNT is one token.
                while (end < s.size() && (s[end].isLetterOrNumber() || s[end] == QLatin1Char('_') ||
                                          s[end] == QLatin1Char('$') || s[end] == QLatin1Char('.')))
                    ++end;
                t.type = Token::Name;
                t.text = s.mid(i, end - i);
                i = end;
            } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                t.type = c == QLatin1Char('(') ? Token::LParen : Token::RParen;
                t.text = c;
                ++i;
            } else if (QStringLiteral("=<>!").contains(c)) {
                // '=' or '>' after a first character other than '=' gives <=, >=, <> and !=; forms
                // such as >> fail in compareOp, and == splits into two '=' tokens.
                int end = i + 1;
                if (end < s.size() && QStringLiteral("=>").contains(s[end]) && c != QLatin1Char('='))
                    ++end;
                t.type = Token::Compare;
                t.text = s.mid(i, end - i);
                if (t.text == QLatin1String("!"))
                    fail(QStringLiteral("unexpected '!'"));
                i = end;
            } else {
                fail(QStringLiteral("unexpected '%1'").arg(c));
            }
            m_tokens.push_back(t);
        }
        // The End token closes every list, so peek and the look-ahead in predicate never read past
        // the vector.
        Token end;
        end.pos = s.size();
        m_tokens.push_back(end);
    }

    const Token& peek() const { return m_tokens[size_t(m_next)]; }
    Token take() { return m_tokens[size_t(m_next++)]; }
    bool isWord(const Token& t, const char* word) const {
        return t.type == Token::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool takeWord(const char* word) {
        if (!isWord(peek(), word))
            return false;
        ++m_next;
        return true;
    }
    void expect(Token::Type type, const char* what) {
        if (peek().type != type)
            fail(QStringLiteral("%1 expected").arg(QLatin1String(what)));
        ++m_next;
    }

    int add(Node node) {
        m_out.m_nodes.push_back(std::move(node));
        return int(m_out.m_nodes.size()) - 1;
    }
    int binary(Kind kind, int left, int right) {
        Node n;
        n.kind = kind;
        n.left = left;
        n.right = right;
        return add(n);
    }

    // Precedence from loosest: OR, AND, NOT, predicate; both chain left, so a or b or c is (a or
    // b) or c.
    int orExpr() {
        int left = andExpr();
        while (takeWord("or"))
            left = binary(Kind::Or, left, andExpr());
        return left;
    }

    int andExpr() {
        int left = notExpr();
        while (takeWord("and"))
            left = binary(Kind::And, left, notExpr());
        return left;
    }

    // NOT binds tighter than AND: not a and b is (not a) and b.
    int notExpr() {
        if (takeWord("not"))
            return binary(Kind::Not, notExpr(), -1);
        return predicate();
    }

    int predicate() {
        const int left = operand();
        if (peek().type == Token::Compare) {
            const QString op = take().text;
            // "= null" builds an IsNull node instead of a comparison; only =, <> and != are
            // allowed, so "x > null" is rejected.
            if (takeWord("null")) { // "= null" and "<> null" test for NULL
                if (op != QLatin1String("=") && op != QLatin1String("<>") && op != QLatin1String("!="))
                    fail(QStringLiteral("NULL compared with '%1'").arg(op));
                Node n;
                n.kind = Kind::IsNull;
                n.left = left;
                n.negate = op != QLatin1String("=");
                return add(n);
            }
            Node n;
            n.kind = Kind::Compare;
            n.op = compareOp(op);
            n.left = left;
            n.right = operand();
            return add(n);
        }
        // NOT LIKE needs two words of look-ahead; the next token exists because the current one is
        // a Name and End comes last.
        const bool negated = isWord(peek(), "not") && isWord(m_tokens[size_t(m_next + 1)], "like");
        if (negated)
            ++m_next;
        if (takeWord("like")) {
            Node n;
            n.kind = Kind::Like;
            n.negate = negated;
            n.left = left;
            n.right = operand();
            return add(n);
        }
        if (takeWord("is")) {
            Node n;
            n.kind = Kind::IsNull;
            n.negate = takeWord("not");
            if (!takeWord("null"))
                fail(QStringLiteral("NULL expected after IS"));
            n.left = left;
            return add(n);
        }
        // A bare operand is itself a condition, so a boolean field alone filters on its value.
        return left;
    }

    Op compareOp(const QString& op) const {
        if (op == QLatin1String("="))
            return Op::Eq;
        if (op == QLatin1String("<>") || op == QLatin1String("!="))
            return Op::Ne;
        if (op == QLatin1String("<"))
            return Op::Lt;
        if (op == QLatin1String(">"))
            return Op::Gt;
        if (op == QLatin1String("<="))
            return Op::Le;
        if (op == QLatin1String(">="))
            return Op::Ge;
        fail(QStringLiteral("unknown operator '%1'").arg(op));
    }

    int operand() {
        const Token t = take();
        switch (t.type) {
        case Token::LParen: {
            const int inner = orExpr();
            expect(Token::RParen, "')'");
            return inner;
        }
        case Token::Text: {
            Node n;
            n.literal = t.text;
            return add(n);
        }
        case Token::Number: {
            bool ok = false;
            const double d = t.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("bad number '%1'").arg(t.text));
            Node n;
            n.literal = d;
            // Numbers are typed as floats; text literals stay untyped and take the type of what
            // they meet.
            n.type = TFieldType::ftFloat;
            return add(n);
        }
        case Token::Name:
            if (peek().type == Token::LParen)
                return function(t);
            if (isWord(t, "and") || isWord(t, "or") || isWord(t, "not") || isWord(t, "like") ||
                isWord(t, "is") || isWord(t, "null"))
                fail(QStringLiteral("'%1' where a value was expected").arg(t.text));
            {
                Node n;
                n.kind = Kind::Field;
                n.name = t.text;
                return add(n);
            }
        default:
            fail(t.type == Token::End ? QStringLiteral("the text ends too soon")
                                      : QStringLiteral("unexpected '%1'").arg(t.text));
        }
    }

    int function(const Token& name) {
        Kind kind;
        if (isWord(name, "upper"))
            kind = Kind::Upper;
        else if (isWord(name, "lower"))
            kind = Kind::Lower;
        else if (isWord(name, "trim"))
            kind = Kind::Trim;
        else
            fail(QStringLiteral("unknown function '%1'").arg(name.text));
        expect(Token::LParen, "'('");
        const int arg = orExpr();
        expect(Token::RParen, "')'");
        return binary(kind, arg, -1);
    }

    QString m_text;
    std::vector<Token> m_tokens;
    int m_next = 0;
    TFilterExpression m_out;
};

TFilterExpression::TFilterExpression() = default;
TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(const TFilterExpression&) = default;
TFilterExpression& TFilterExpression::operator=(const TFilterExpression&) = default;

TFilterExpression TFilterExpression::Parse(const QString& text) {
    return TFilterParser(text).parse();
}

// Each Field node's name resolves through the caller's lookup to a column index and type; an
// unknown name raises instead of matching nothing.
void TFilterExpression::Bind(const TFieldLookup& lookup) {
    for (Node& n : m_nodes) {
        if (n.kind != Kind::Field)
            continue;
        const std::optional<TFieldInfo> info = lookup(n.name);
        if (!info)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(n.name));
        n.field = info->index;
        n.type = info->type;
    }
}

namespace {

class Evaluator {
public:
    using Node = TFilterExpression::Node;

    Evaluator(const std::vector<Node>& nodes, const TRow& row, Qt::CaseSensitivity cs)
        : m_nodes(nodes), m_row(row), m_cs(cs) {}

    // NULL, or a value that does not convert to a boolean, counts as false, so NOT (x = 1) is true
    // when x is NULL.
    bool condition(int i) const {
        const Value v = value(i);
        if (v.v.isNull())
            return false;
        try {
            return FieldValue::Coerce(v.v, TFieldType::ftBoolean).toBool();
        } catch (const EConvertError&) {
            return false;
        }
    }

private:
    Value value(int i) const {
        const Node& n = m_nodes[size_t(i)];
        switch (n.kind) {
        case Kind::Literal:
            return {n.literal, n.type};
        case Kind::Field:
            // A field index past the row's end reads as NULL.
            return {n.field < m_row.size() ? m_row[n.field] : QVariant(), n.type};
        case Kind::Upper:
        case Kind::Lower:
        case Kind::Trim:
            return text(n);
        case Kind::Compare:
            return boolean(compare(n));
        case Kind::Like: {
            const Value l = value(n.left);
            const Value r = value(n.right);
            if (l.v.isNull() || r.v.isNull())
                return boolean(false);
            // NULL on either side makes LIKE and NOT LIKE both false; otherwise negate flips the
            // text match.
            return boolean(like(asText(l), asText(r), m_cs) != n.negate);
        }
        case Kind::IsNull:
            return boolean(value(n.left).v.isNull() != n.negate);
        case Kind::And:
            return boolean(condition(n.left) && condition(n.right));
        case Kind::Or:
            return boolean(condition(n.left) || condition(n.right));
        case Kind::Not:
            return boolean(!condition(n.left));
        }
        return {};
    }

    static Value boolean(bool b) { return {b, TFieldType::ftBoolean}; }

    static QString asText(const Value& v) { return FieldValue::Coerce(v.v, TFieldType::ftMemo).toString(); }

    // NULL stays NULL; results are typed as strings, so comparisons against them run as text.
    Value text(const Node& n) const {
        const Value arg = value(n.left);
        if (arg.v.isNull())
            return {QVariant(), TFieldType::ftString};
        const QString t = asText(arg);
        if (n.kind == Kind::Upper)
            return {t.toUpper(), TFieldType::ftString};
        if (n.kind == Kind::Lower)
            return {t.toLower(), TFieldType::ftString};
        return {t.trimmed(), TFieldType::ftString};
    }

    bool compare(const Node& n) const {
        const Value l = value(n.left);
        const Value r = value(n.right);
        if (l.v.isNull() || r.v.isNull())
            return false;
        // A typed side decides how both are read; two untyped texts compare as text.
        TFieldType type = l.type != TFieldType::ftUnknown ? l.type : r.type;
        // A typed side decides: [QTY] = '12' reads '12' as an integer, and 5 = '5.0' compares as
        // floats and is true.
        if (type == TFieldType::ftUnknown)
            type = TFieldType::ftString;
        int c = 0;
        try {
            c = FieldValue::Compare(FieldValue::Coerce(l.v, type), FieldValue::Coerce(r.v, type), type,
                                    FieldValue::IsText(type) ? m_cs : Qt::CaseSensitive);
        } catch (const EConvertError&) {
            // A side that does not convert, such as 'abc' against an integer field, makes every
            // operator false, even <>.
            return false;
        }
        switch (n.op) {
        case Op::Eq:
            return c == 0;
        case Op::Ne:
            return c != 0;
        case Op::Lt:
            return c < 0;
        case Op::Gt:
            return c > 0;
        case Op::Le:
            return c <= 0;
        case Op::Ge:
            return c >= 0;
        }
        return false;
    }

    const std::vector<Node>& m_nodes;
    const TRow& m_row;
    Qt::CaseSensitivity m_cs;
};

} // namespace

bool TFilterExpression::Matches(const TRow& values, Qt::CaseSensitivity cs) const {
    // A fresh Evaluator per call holds references to the nodes and the row only for this
    // evaluation.
    return m_root < 0 || Evaluator(m_nodes, values, cs).condition(m_root);
}
