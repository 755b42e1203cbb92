/*
 * Helpers that create each database component as a child of its module under its lookup name,
 * chain query to provider to client dataset, and reopen a query or dataset by closing and opening
 * it.
 */
#include "db/Statements.h"

#include "db/ClientDataSet.h"
#include "db/DataSetProvider.h"
#include "db/SQLQuery.h"

TSQLQuery* NewQuery(QObject& owner, const char* name, const QString& sql) {
    auto* query = new TSQLQuery(&owner);
    query->setObjectName(QLatin1String(name));
    // Empty text leaves the query without SQL, for text composed at run time.
    if (!sql.isEmpty())
        query->SetSQL(sql);
    return query;
}

TDataSetProvider* NewProvider(QObject& owner, const char* name, TSQLQuery& query) {
    auto* provider = new TDataSetProvider(&owner);
    provider->setObjectName(QLatin1String(name));
    provider->SetDataSet(&query);
    return provider;
}

TClientDataSet* NewClientDataSet(QObject& owner, const char* name, TDataSetProvider& provider) {
    auto* dataSet = new TClientDataSet(&owner);
    dataSet->setObjectName(QLatin1String(name));
    // The dataset finds its provider by object name, so the provider must already be named, as
    // NewProvider does.
    dataSet->SetProviderName(provider.objectName());
    dataSet->FetchParams();
    return dataSet;
}

void Reopen(TSQLQuery& query) {
    query.Close();
    query.Open();
}

void Reopen(TClientDataSet& dataSet) {
    dataSet.Close();
    dataSet.Open();
}
