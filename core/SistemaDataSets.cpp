// The system context's services on client datasets.

#include "core/DataSetRoutines.h"
#include "core/Sistema.h"
#include "db/ClientDataSet.h"
#include "db/DataSetProvider.h"
#include "db/Statements.h"

void TSistema::LoadClientDataSet(TClientDataSet& dataSet, const QString& sql) const {
    TOneShotQuery query(&MainConnection(), sql);
    TDataSetProvider provider;
    provider.SetDataSet(&query);
    dataSet.SetData(provider.GetData());
}

int TSistema::ActiveRecordCount(const TClientDataSet* dataSet) const {
    return dataSet ? ContarRegistros(*dataSet) : 0;
}

void TSistema::SetKeyFields(TClientDataSet& dataSet, const QString& keyFields) const {
    const QString keys = keyFields.toUpper();
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TClientField& field = dataSet.Fields(i);
        // A plain containment test, as the screens rely on: "ID_PS" also makes "ID" a key.
        field.SetProviderFlags(keys.contains(field.FieldName().toUpper())
                                   ? TProviderFlag::pfInUpdate | TProviderFlag::pfInWhere |
                                         TProviderFlag::pfInKey
                                   : TProviderFlags(TProviderFlag::pfInUpdate));
    }
}
