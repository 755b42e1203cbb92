#include "db/KxClientDataSet.h"

#include "db/DataSetProvider.h"

namespace {
const QString kInternal = QStringLiteral("internal");
}

TKxClientDataSet::TKxClientDataSet(QObject* parent)
    : TClientDataSet(parent), m_query(new TKxSQLQuery(this)), m_provider(new TDataSetProvider(this)) {
    m_query->setObjectName(QStringLiteral("InternalQuery"));
    m_provider->setObjectName(kInternal);
    m_provider->SetDataSet(m_query);
    m_provider->SetBeforeGetRecords([this] { m_query->PrepareOpen(); });
    m_provider->SetOnUpdateError(
        [](const EDatabaseError& error, TUpdateStatus) { throw Exception(error.message()); });
    SetProviderName(kInternal);
}

void TKxClientDataSet::SetSQL(const QString& text) {
    m_query->SetSQL(text);
    if (usesInternalProvider())
        FetchParams();
}

void TKxClientDataSet::SetCriteria(const TCriteria& criteria) {
    m_query->Criteria() = criteria;
    m_query->CollectStringParams();
}

void TKxClientDataSet::SetKeyFields(const QStringList& fields) {
    const bool hadKeys = !m_keyFields.isEmpty();
    m_keyFields = fields;
    if (fields.isEmpty() && hadKeys) // back to the where-all identification
        for (int i = 0; i < FieldCount(); ++i)
            Fields(i).SetProviderFlags(TProviderFlag::pfInUpdate | TProviderFlag::pfInWhere);
    applyKeyFields();
}

// Without key fields the flags stay as the provider gave them, so the
// resolver identifies rows by all their values.
void TKxClientDataSet::applyKeyFields() {
    if (m_keyFields.isEmpty())
        return;
    for (int i = 0; i < FieldCount(); ++i) {
        TClientField& f = Fields(i);
        const bool key = m_keyFields.contains(f.FieldName(), Qt::CaseInsensitive);
        f.SetProviderFlags(key ? TProviderFlags(TProviderFlag::pfInKey)
                               : TProviderFlags(TProviderFlag::pfInUpdate));
    }
}

bool TKxClientDataSet::usesInternalProvider() const {
    return ProviderName().compare(kInternal, Qt::CaseInsensitive) == 0;
}

void TKxClientDataSet::DoBeforeOpen() {
    applyKeyFields();
    if (usesInternalProvider() && !m_query->SQLConnection())
        throw Exception(QStringLiteral(
            "É necessário preencher a propriedade SQLConnection para utilizar o provider interno."));
}

void TKxClientDataSet::DoAfterOpen() {
    // The fields an opening creates take the key flags as well, so that the
    // key fields identify the row however the set was opened.
    applyKeyFields();
}

TDataSetProvider* TKxClientDataSet::FindProvider() const {
    return usesInternalProvider() ? m_provider : TClientDataSet::FindProvider();
}

void TKxClientDataSet::stateChangedEvent() {
    if (m_onStateChanged)
        m_onStateChanged(*this);
}
