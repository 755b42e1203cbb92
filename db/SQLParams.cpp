/*
 * Binds named statement parameters and turns ":NAME" text into the positional "?" text the server
 * takes. TParam keeps a value, its field type and whether it was ever bound; TParams is a vector
 * of them searched by name without regard to case. Rebuild lets the statement text change while
 * the bindings of names that remain keep their values. ParseNamedParams walks the text once,
 * copying quoted texts and comments unchanged and replacing each marker with "?".
 */
#include "db/SQLParams.h"

#include "db/Exception.h"
#include "db/ValueConversion.h"

TParam::TParam(QString name) : m_name(std::move(name)) {}

void TParam::SetValue(const QVariant& value, TFieldType type) {
    m_value = value;
    m_dataType = type;
    m_bound = true;
}

// ftUnknown keeps the type the parameter already had, so a parameter set with setAsInteger and
// then cleared binds a NULL still typed ftInteger; it also counts as bound.
void TParam::Clear(TFieldType type) {
    SetValue(QVariant(), type == TFieldType::ftUnknown ? m_dataType : type);
}

QString TParam::AsString() const {
    return ValueConversion::toString(m_value);
}
int TParam::AsInteger() const {
    return ValueConversion::toInteger(m_value);
}
qint64 TParam::AsLargeInt() const {
    return ValueConversion::toInt64(m_value);
}
double TParam::AsFloat() const {
    return ValueConversion::toFloat(m_value);
}
QDateTime TParam::AsDateTime() const {
    return ValueConversion::toDateTime(m_value);
}

TParam* TParams::FindParam(const QString& name) {
    for (TParam& p : m_items)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// The cast only reuses the search; the non-const overload changes nothing.
const TParam* TParams::FindParam(const QString& name) const {
    return const_cast<TParams*>(this)->FindParam(name);
}

TParam& TParams::ParamByName(const QString& name) {
    if (TParam* p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

TParam& TParams::Add(const QString& name) {
    // No duplicate check is made here, and emplace_back may reallocate, so a reference returned by
    // an earlier Add can dangle after this one.
    m_items.emplace_back(name);
    return m_items.back();
}

// The new list is built apart because the lookups must still see the old items. Old entries are
// copied whole, spelling included: items A=1 and B=2 rebuilt for "b", "C" give B=2 and a new,
// unbound C; A is dropped.
void TParams::Rebuild(const QStringList& names) {
    std::vector<TParam> rebuilt;
    rebuilt.reserve(names.size());
    for (const QString& name : names) {
        const TParam* old = FindParam(name);
        rebuilt.push_back(old ? *old : TParam(name));
    }
    m_items = std::move(rebuilt);
}

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Index just past a quoted text starting at i (the quote doubles inside).
int skipQuoted(const QString& s, int i) {
    // i must point at the opening quote. A doubled quote stays inside, so 'it''s' ends past its
    // last quote; with no closing quote the rest of the text counts as quoted.
    const QChar q = s[i];
    for (++i; i < s.size(); ++i) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q)
                ++i;
            else
                return i + 1;
        }
    }
    return i;
}

} // namespace

TParsedSql ParseNamedParams(const QString& sql) {
    TParsedSql out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        int next = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted texts and quoted identifiers are copied as they are, so a colon inside them
            // never becomes a marker.
            next = skipQuoted(sql, i);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The newline itself is not skipped; it is copied as the next character. With no
            // newline the comment runs to the end.
            next = sql.indexOf(QLatin1Char('\n'), i);
            next = next < 0 ? n : next;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            next = sql.indexOf(QLatin1String("*/"), i + 2);
            next = next < 0 ? n : next + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(sql[i + 1])) {
            int end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            out.names << name;
            // "where ID = :Id or PARENT = :ID" gives names Id, ID, unique Id only, and text "where
            // ID = ? or PARENT = ?".
            if (!out.unique.contains(name, Qt::CaseInsensitive))
                out.unique << name;
            out.sql += QLatin1Char('?');
            i = end;
            continue;
        }
        // Copies one plain character, or the whole quoted text or comment skipped above.
        out.sql += QStringView(sql).mid(i, next - i);
        i = next;
    }
    return out;
}
