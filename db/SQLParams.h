#pragma once

#include "db/FieldType.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <vector>

// One named parameter of a statement. A parameter that was never given a
// value makes the statement fail, so a forgotten binding is an error rather
// than a silent NULL; Clear() binds NULL on purpose.
class TParam {
public:
    explicit TParam(QString name = {});

    const QString& Name() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    bool IsBound() const { return m_bound; }
    bool IsNull() const { return m_value.isNull(); }
    const QVariant& Value() const { return m_value; }

    void SetValue(const QVariant& value, TFieldType type = TFieldType::ftUnknown);
    void Clear(TFieldType type = TFieldType::ftUnknown); // binds NULL
    // Text is never NULL: an empty or null QString binds ''.
    void setAsString(const QString& v) { SetValue(nonNull(v), TFieldType::ftString); }
    void setAsInteger(int v) { SetValue(v, TFieldType::ftInteger); }
    void setAsLargeInt(qint64 v) { SetValue(v, TFieldType::ftLargeint); }
    void setAsFloat(double v) { SetValue(v, TFieldType::ftFloat); }
    void setAsBCD(double v) { SetValue(v, TFieldType::ftBCD); }
    void setAsDate(const QDate& v) { SetValue(v, TFieldType::ftDate); }
    void setAsTime(const QTime& v) { SetValue(v, TFieldType::ftTime); }
    void setAsDateTime(const QDateTime& v) { SetValue(v, TFieldType::ftDateTime); }
    void setAsMemo(const QString& v) { SetValue(nonNull(v), TFieldType::ftMemo); }
    void setAsBlob(const QByteArray& v) { SetValue(v, TFieldType::ftBlob); }
    void setAsBoolean(bool v) { SetValue(v, TFieldType::ftBoolean); }

    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;

private:
    static QString nonNull(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }

    QString m_name;
    TFieldType m_dataType = TFieldType::ftUnknown;
    QVariant m_value;
    bool m_bound = false;
};

// The parameters of a statement, in the order their names first appear.
// Names are matched without regard to letter case.
class TParams {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TParam& operator[](int i) { return m_items[i]; }
    const TParam& operator[](int i) const { return m_items[i]; }

    TParam* FindParam(const QString& name);
    const TParam* FindParam(const QString& name) const;
    TParam& ParamByName(const QString& name); // EDatabaseError when missing
    TParam& Add(const QString& name);
    void Clear() { m_items.clear(); }

    // Rebuilds the list for these names, keeping the values of names that stay.
    void Rebuild(const QStringList& names);

private:
    std::vector<TParam> m_items;
};

// A statement with its ":NAME" markers replaced by "?". Markers are found
// outside quoted texts, quoted identifiers and comments; names may repeat.
struct TParsedSql {
    QString sql;        // text for the server
    QStringList names;  // one entry per "?", in order, as written
    QStringList unique; // distinct names (case-insensitive), first spelling
};

TParsedSql ParseNamedParams(const QString& sql);
