#pragma once

#include "db/ClientField.h"
#include "db/DataPacket.h"
#include "db/FilterExpression.h"
#include "db/IndexDefs.h"
#include "db/RecordView.h"
#include "db/SQLParams.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class TDataSetProvider;
struct TRecord;
struct TRecordStore;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum class TLocateOption {
    loCaseInsensitive = 0x1,
    loPartialKey = 0x2, // a text value matches the fields that begin with it
};
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum class TFilterOption { foCaseInsensitive = 0x1 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

// An in-memory copy of a query result (or a set made in memory) that screens
// browse and edit locally; a provider loads it and applies its changes.
//
// Every record keeps its values as loaded (or last applied) besides its
// current ones, and an update status; the pending changes form the change
// log (ChangeCount, Delta, CancelUpdates, MergeChangeLog). A cursor walks
// the records in the order of the active index and skips those the active
// filter rejects.
//
// Events are single handlers, as screens assign them; a handler that raises
// stops the operation (BeforePost) or reaches the caller (the others).
// Widgets follow the dataset through the signals, which DisableControls
// holds back until EnableControls.
class TClientDataSet : public QObject {
    Q_OBJECT
public:
    using TDataSetNotifyEvent = std::function<void(TClientDataSet&)>;

    explicit TClientDataSet(QObject* parent = nullptr);
    ~TClientDataSet() override;

    // Structure
    TFieldDefs& FieldDefs() { return m_fieldDefs; }
    // Opens an empty set with the fields of FieldDefs.
    void CreateDataSet();
    int FieldCount() const { return int(m_fields.size()); }
    TClientField& Fields(int i) const { return *m_fields.at(size_t(i)); }
    TClientField* FindField(const QString& name) const;
    TClientField& FieldByName(const QString& name) const; // EDatabaseError when missing

    // Opening and data. Open takes the data from the provider (ProviderName);
    // fields that keep their name and type across a reopen keep their
    // display properties and provider flags.
    void Open();
    void Close();
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    TDataSetState State() const { return m_state; }
    // Replaces fields and records by the packet's and opens; the loaded rows
    // are no pending changes (a loaded change set keeps its row statuses).
    void SetData(TDataPacket packet);
    // The pending changes, in the order they were made. EDatabaseError when
    // the dataset is not open.
    TDataPacket Delta() const;

    const QString& ProviderName() const { return m_providerName; }
    void SetProviderName(const QString& name) { m_providerName = name; }
    TParams& Params() { return m_params; }
    // Rebuilds Params for the named parameters of the provider's query.
    void FetchParams();
    // Applies the pending changes through the provider and merges those
    // applied. Returns how many failed; with maxErrors 0 the first failure is
    // raised and nothing is applied; more than maxErrors (when not -1)
    // failures apply nothing.
    int ApplyUpdates(int maxErrors);

    // Cursor
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const { return int(m_view.size()); }
    int RecNo() const; // from 1; 0 when there is no current record
    void SetRecNo(int recNo);
    // keyFields: names separated by ";"; keyValues: one value, or a
    // QVariantList with one value per field.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});
    // Looks up the active index's leading fields (one value each).
    bool FindKey(const QVariantList& keyValues);

    // Editing
    void Append();
    void Insert();
    void Edit(); // on an empty set, Insert
    void Post();
    void Cancel();
    void Delete();
    TUpdateStatus UpdateStatus() const;
    // Asks the widgets bound to the record being edited to write what they
    // hold (updateRecord); Post and every move do it first.
    void UpdateRecord();
    // Posts a touched edit or insert, cancels an untouched one.
    void CheckBrowseMode();

    // Change log
    bool LogChanges() const { return m_logChanges; }
    void SetLogChanges(bool log) { m_logChanges = log; }
    int ChangeCount() const;
    void CancelUpdates();
    void MergeChangeLog();
    void EmptyDataSet();

    // Order
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString& fields); // clears IndexName
    TIndexDefs& IndexDefs() { return m_indexDefs; }
    const QString& IndexName() const { return m_indexName; }
    void SetIndexName(const QString& name); // clears IndexFieldNames

    // Filter
    const QString& Filter() const { return m_filterText; }
    void SetFilter(const QString& expression); // EDatabaseError when the text is not a filter
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);

    // Nested: this dataset shows the rows of master field's current record.
    TClientField* DataSetField() const { return m_masterField; }
    void SetDataSetField(TClientField* field);

    void DisableControls() { ++m_disabled; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disabled > 0; }

    void SetBeforePost(TDataSetNotifyEvent handler) { m_beforePost = std::move(handler); }
    void SetAfterPost(TDataSetNotifyEvent handler) { m_afterPost = std::move(handler); }
    void SetAfterScroll(TDataSetNotifyEvent handler) { m_afterScroll = std::move(handler); }
    void SetOnStateChange(TDataSetNotifyEvent handler) { m_onStateChange = std::move(handler); }

    // For views: the row (from 0) the record being inserted shows at.
    int InsertRow() const { return m_insertRow; }
    // For views: a record's field by row, without moving the cursor; rows
    // count like RecNo - 1 (the record being inserted is not among them).
    QVariant RowValue(int row, int field) const;

signals:
    void stateChanged();
    void currentChanged();         // another record became the current one
    void recordChanged(int field); // a value of the current record; -1: all of them
    void layoutChanged();          // records added, removed or reordered, or reopened
    void updateRecord();           // write pending widget text into the fields now

protected:
    // What subclasses add to opening: before the data is asked for, and
    // which provider serves it.
    virtual void DoBeforeOpen() {}
    virtual void DoAfterOpen() {}
    virtual TDataSetProvider* FindProvider() const;
    virtual void DoAfterInsert() {}
    virtual void DoAfterEdit() {}
    virtual void DoAfterPost() {}
    virtual void DoAfterCancel() {}

private:
    friend class TClientField;

    TRecord* current() const;
    const TRow* currentValues() const;
    TRow* writableValues();
    void setFieldValue(const TClientField& field, const QVariant& value);
    QVariant oldValue(const TClientField& field) const;
    bool newValueAssigned(const TClientField& field) const;
    bool isIndexField(int field) const;
    void changeIndex(const QString& fields, const QString& name);

    void checkActive() const;
    void beginInsert(int row);
    void adoptFields(const TFieldDefs& defs);
    void openStore();
    void setState(TDataSetState state);

    // View maintenance
    bool before(const TRecord* a, const TRecord* b) const;
    bool visible(const TRecord* r) const;
    void resolveOrder();
    void bindFilter();
    void rebuildView(const TRecord* keep);
    int viewPosition(const TRecord* r) const;
    void placeInView(TRecord* r, int fallbackRow);
    int seekOrder(const QVariantList& keys) const;
    void moveTo(int row, bool bof, bool eof);
    qint64 rankBefore(int row);

    int changeSeqOf(TRecord* r);
    void dropFromLog(TRecord* r);
    void mergeRecord(TRecord* r);
    std::vector<TRecord*> pendingChanges() const;

    void attachNested();
    void syncDetails();
    void releaseDetails();

    void notifyLayout();
    void notifyCurrent();
    void notifyRecord(int field);
    void scrolled();

    TFieldDefs m_fieldDefs;
    std::vector<std::unique_ptr<TClientField>> m_fields;
    TDataSetState m_state = TDataSetState::dsInactive;

    std::unique_ptr<TRecordStore> m_ownStore;
    TRecordStore* m_store = nullptr; // own store, or the master record's nested rows
    TRecordView m_view;              // the records the cursor walks, in order
    int m_pos = 0;
    bool m_bof = true;
    bool m_eof = true;
    std::unique_ptr<TRecord> m_buffer; // the record being edited or inserted
    bool m_modified = false;           // a field of the buffer was written
    int m_insertRow = -1;
    bool m_logChanges = true;

    QString m_providerName;
    TParams m_params;

    QString m_indexFieldNames;
    QString m_indexName;
    TIndexDefs m_indexDefs;
    struct TOrderField {
        int field;
        bool descending;
        Qt::CaseSensitivity cs;
    };
    std::vector<TOrderField> m_order;

    QString m_filterText;
    TFilterExpression m_filter;
    bool m_filtered = false;
    TFilterOptions m_filterOptions;

    QPointer<TClientDataSet> m_master;
    TClientField* m_masterField = nullptr;
    std::vector<QPointer<TClientDataSet>> m_details;

    int m_disabled = 0;
    bool m_layoutPending = false;

    TDataSetNotifyEvent m_beforePost;
    TDataSetNotifyEvent m_afterPost;
    TDataSetNotifyEvent m_afterScroll;
    TDataSetNotifyEvent m_onStateChange;
};
