#pragma once

#include "db/SQLQuery.h"

#include <vector>

// A text placeholder of a query: "[Name]" in the base text or a criterion
// is replaced by Value when the query builds its text.
class TStringParam {
public:
    explicit TStringParam(QString name = {}) : m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }

private:
    QString m_name;
    QString m_value;
};

class TStringParams {
public:
    TStringParam& Add(const QString& name = {});
    int Count() const { return int(m_items.size()); }
    TStringParam& operator[](int i) { return m_items[size_t(i)]; }
    const TStringParam& operator[](int i) const { return m_items[size_t(i)]; }
    void Clear() { m_items.clear(); }
    // The first placeholder of that name, without regard to letter case.
    TStringParam* FindStringParam(const QString& name);
    // The name as lists show it: "Item <index>" when it has none.
    QString DisplayName(int i) const;

private:
    std::vector<TStringParam> m_items;
};

// A condition the screen switches on when the user gave a value for it.
class TCriterionItem {
public:
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name.trimmed(); }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const QString& Criterion() const { return m_criterion; }
    void SetCriterion(const QString& criterion) { m_criterion = criterion; }

private:
    QString m_name;
    bool m_enabled = true;
    QString m_criterion;
};

class TCriteria {
public:
    TCriterionItem& Add(const QString& name = {}, const QString& criterion = {});
    int Count() const { return int(m_items.size()); }
    TCriterionItem& operator[](int i) { return m_items[size_t(i)]; }
    const TCriterionItem& operator[](int i) const { return m_items[size_t(i)]; }
    void Clear() { m_items.clear(); }
    // The name as lists show it: "Item <index>" when it has none.
    QString DisplayName(int i) const;

private:
    std::vector<TCriterionItem> m_items;
};

// A query whose text is built from a base text, text placeholders and
// switchable conditions. SQL() is the base text; the text that runs (the
// inherited TSQLQuery::SQL()) is the one the last BuildSQL produced.
class TKxSQLQuery : public TSQLQuery {
    Q_OBJECT
public:
    explicit TKxSQLQuery(QObject* parent = nullptr, TSQLConnection* connection = nullptr);

    const QStringList& SQL() const { return m_baseSQL; }
    // A new text closes the query, becomes the base and the text that runs,
    // and collects its placeholders afresh; the same text only collects.
    void SetSQL(const QString& text);
    void SetSQL(const QStringList& lines);

    TStringParams& StringParams() { return m_stringParams; }
    TCriteria& Criteria() { return m_criteria; }
    TCriterionItem* FindCriterion(const QString& name);

    // Adds a placeholder for every "[name]" of the base text and the
    // criteria that none has yet (letter case counts).
    void CollectStringParams();
    void BuildSQL();
    // Builds first when the query has no criteria at all; with criteria it
    // runs the text of the last BuildSQL.
    void PrepareOpen();
    void Open();

private:
    void replacePlaceholders(QStringList& lines) const;

    QStringList m_baseSQL;
    TStringParams m_stringParams;
    TCriteria m_criteria;
};
