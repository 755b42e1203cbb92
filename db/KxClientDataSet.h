#pragma once

#include "db/ClientDataSet.h"
#include "db/IConnectable.h"
#include "db/KxSQLQuery.h"

class TDataSetProvider;

// A client dataset with its own query and provider, so that a screen sets
// one component (text, connection, placeholders, criteria, key fields) to
// get an editable copy of a result. Its provider is named "internal".
// Update errors are raised again as plain errors with the provider's
// message, so applying with errors never passes silently.
class TKxClientDataSet : public TClientDataSet, public IConnectable {
    Q_OBJECT
public:
    explicit TKxClientDataSet(QObject* parent = nullptr);

    const QStringList& SQL() const { return m_query->SQL(); }
    // Passes the text to the internal query and fetches its parameters.
    void SetSQL(const QString& text);
    TSQLConnection* SQLConnection() const { return m_query->SQLConnection(); }
    void SetSQLConnection(TSQLConnection* connection) override { m_query->SetSQLConnection(connection); }
    TStringParams& StringParams() { return m_query->StringParams(); }
    TCriteria& Criteria() { return m_query->Criteria(); }
    // Replaces the criteria and collects their placeholders.
    void SetCriteria(const TCriteria& criteria);
    TCriterionItem* FindCriterion(const QString& name) { return m_query->FindCriterion(name); }
    void BuildSQL() { m_query->BuildSQL(); }

    // Fields named here identify the row and are not written; every other
    // field is written. Applied at once, before each opening and to the
    // fields an opening creates. An empty list leaves the provider's flags:
    // rows are then identified by all their values.
    const QStringList& KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QStringList& fields);

    TKxSQLQuery* InternalQuery() const { return m_query; }
    TDataSetProvider* InternalProvider() const { return m_provider; }

    // Raised after each cancel, edit, insert and post.
    void SetOnStateChanged(TDataSetNotifyEvent handler) { m_onStateChanged = std::move(handler); }

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    TDataSetProvider* FindProvider() const override;
    void DoAfterInsert() override { stateChangedEvent(); }
    void DoAfterEdit() override { stateChangedEvent(); }
    void DoAfterPost() override { stateChangedEvent(); }
    void DoAfterCancel() override { stateChangedEvent(); }

private:
    bool usesInternalProvider() const;
    void applyKeyFields();
    void stateChangedEvent();

    TKxSQLQuery* m_query;
    TDataSetProvider* m_provider;
    QStringList m_keyFields;
    TDataSetNotifyEvent m_onStateChanged;
};
