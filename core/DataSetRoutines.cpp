/*
 * Housekeeping over TClientDataSet: emptying a set record by record with nested sets first,
 * preparing an empty open set, and marking a Boolean field on one or all records. Bulk work holds
 * display updates back through TControlsDisabled, whose destructor re-enables them even when an
 * exception leaves the loop.
 */
#include "core/DataSetRoutines.h"

#include "db/ClientDataSet.h"
#include "db/Exception.h"

namespace {

// Holds back the display updates of a dataset while it lives.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TClientDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~TControlsDisabled() { m_dataSet.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    TClientDataSet& m_dataSet;
};

// Each nested dataset field is emptied, recursively and in full, before the record that owns it is
// deleted.
void deleteCurrent(TClientDataSet& dataSet) {
    for (int i = 0; i < dataSet.FieldCount(); ++i)
        if (TClientDataSet* nested = dataSet.Fields(i).NestedDataSet())
            ApagarRegistros(*nested, true);
    dataSet.Delete();
}

} // namespace

int ContarRegistros(const TClientDataSet& dataSet) {
    return dataSet.Active() ? dataSet.RecordCount() : 0;
}

void PrepararDataSet(TClientDataSet& dataSet, const QString& indexFieldNames, bool manterLog) {
    const bool filtered = dataSet.Filtered();
    // The filter is off while emptying so the deletes reach the records it hides; afterwards it is
    // put back to its earlier state.
    dataSet.SetFiltered(false);
    if (dataSet.Active())
        ApagarRegistros(dataSet, true);
    else
        dataSet.CreateDataSet();
    if (!indexFieldNames.isEmpty())
        dataSet.SetIndexFieldNames(indexFieldNames);
    dataSet.SetLogChanges(manterLog);
    dataSet.SetFiltered(filtered);
}

void ApagarRegistros(TClientDataSet& dataSet, bool todos) {
    if (!dataSet.Active() || dataSet.IsEmpty())
        return;
    if (!todos) {
        deleteCurrent(dataSet);
        return;
    }
    const TControlsDisabled held(dataSet);
    dataSet.First();
    while (!dataSet.IsEmpty())
        deleteCurrent(dataSet);
}

void MarcarCampo(TClientDataSet& dataSet, bool valor, const QString& campo) {
    try {
        dataSet.Edit();
        dataSet.FieldByName(campo).setAsBoolean(valor);
        dataSet.Post();
    } catch (const Exception&) {
        // Cancel is called only while the set is still open; the failure itself never propagates
        // to the caller.
        if (dataSet.State() != TDataSetState::dsInactive)
            dataSet.Cancel();
    }
}

void MarcarRegistros(TClientDataSet& dataSet, bool valor, const QString& campo) {
    const TControlsDisabled held(dataSet);
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        MarcarCampo(dataSet, valor, campo);
    dataSet.First();
}
