/*
 * Implements an in-memory dataset. Records live in a TRecordStore, which is either owned or is a
 * master record's nested store. A sorted, filtered TRecordView of pointers into that store is what
 * the cursor walks. SetData and CreateDataSet adopt the fields, fill a fresh store and call
 * openStore, which resolves the order and filter before building the view. Edits go through a
 * separate buffer record that Post writes back, and the change log is numbered by changeSeq.
 * Detail datasets are released before master records can go away and are re-attached through
 * syncDetails; notifications wait on a pending flag while controls are disabled.
 */
#include "db/ClientDataSet.h"

#include "db/ClientRecord.h"
#include "db/DataSetProvider.h"
#include "db/Exception.h"
#include "db/FieldValue.h"

#include <algorithm>

namespace {

// Trims each piece and drops empty ones, so "A; ;B;" gives ["A", "B"].
QStringList splitNames(const QString& names) {
    QStringList out;
    for (const QString& name : names.split(QLatin1Char(';')))
        if (!name.trimmed().isEmpty())
            out << name.trimmed();
    return out;
}

// Post uses this to drop an edit that changed no value, so such an edit neither logs a change nor
// moves the record in the view.
bool sameValues(const TRow& a, const TRow& b, const std::vector<std::unique_ptr<TClientField>>& fields) {
    for (size_t i = 0; i < fields.size(); ++i)
        if (FieldValue::Compare(a.value(int(i)), b.value(int(i)), fields[i]->DataType()) != 0)
            return false;
    return true;
}

} // namespace

TClientDataSet::TClientDataSet(QObject* parent) : QObject(parent) {}

// Detaches every living detail and then this dataset from its master, so no dataset keeps pointing
// at these fields or records; the QPointer test skips details already destroyed.
TClientDataSet::~TClientDataSet() {
    for (const QPointer<TClientDataSet>& detail : m_details)
        if (detail)
            detail->SetDataSetField(nullptr);
    if (m_master)
        SetDataSetField(nullptr);
}

// ---------------------------------------------------------------- structure

TClientField* TClientDataSet::FindField(const QString& name) const {
    // The name comparison ignores case, and the first match wins.
    for (const auto& f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TClientField& TClientDataSet::FieldByName(const QString& name) const {
    if (TClientField* f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

// Builds the new field list, reusing an old field whose name (ignoring case) and type both match.
// The reused field takes the new definition but keeps its provider flags. Each field's index is
// its position. ftDataSet fields number their nested index among themselves only: types [int,
// dataset, string, dataset] give -1, 0, -1, 1.
void TClientDataSet::adoptFields(const TFieldDefs& defs) {
    std::vector<std::unique_ptr<TClientField>> fields;
    int nested = 0;
    for (const TFieldDef& def : defs.Items()) {
        std::unique_ptr<TClientField> field;
        for (auto& old : m_fields)
            if (old && old->FieldName().compare(def.Name, Qt::CaseInsensitive) == 0 &&
                old->DataType() == def.DataType) {
                // Moving out leaves a null slot, which the `old &&` test skips, so each old field
                // is reused at most once.
                field = std::move(old);
                const TProviderFlags flags = field->ProviderFlags();
                field->m_def = def;
                field->m_def.ProviderFlags = flags;
                break;
            }
        if (!field)
            field = std::make_unique<TClientField>(this, def);
        field->m_index = int(fields.size());
        field->m_nestedIndex = def.DataType == TFieldType::ftDataSet ? nested++ : -1;
        fields.push_back(std::move(field));
    }
    // Only fields that were not reused are still non-null here; their nested dataset must let go
    // before the field object is freed by the assignment below.
    for (auto& dropped : m_fields)
        if (dropped && dropped->m_nested)
            dropped->m_nested->SetDataSetField(nullptr);
    m_fields = std::move(fields);
    m_fieldDefs = defs;
}

// The packet has no rows, so SetData opens an empty set with these fields.
void TClientDataSet::CreateDataSet() {
    if (m_fieldDefs.IsEmpty())
        throw EDatabaseError(QStringLiteral("%1: Missing field definitions").arg(objectName()));
    TDataPacket packet;
    packet.FieldDefs = m_fieldDefs;
    SetData(std::move(packet));
}

// ------------------------------------------------------------ opening, data

TDataSetProvider* TClientDataSet::FindProvider() const {
    // Only direct children of this dataset's parent are searched, by object name.
    if (m_providerName.isEmpty() || !parent())
        return nullptr;
    return parent()->findChild<TDataSetProvider*>(m_providerName, Qt::FindDirectChildrenOnly);
}

void TClientDataSet::Open() {
    if (Active())
        return;
    // A nested dataset opens only by attaching to its master's current record; if the master is
    // closed, attachNested leaves it closed and the error below is raised.
    if (m_masterField) {
        attachNested();
        if (!Active())
            throw EDatabaseError(QStringLiteral("%1: the master dataset is not open").arg(objectName()));
        return;
    }
    DoBeforeOpen();
    TDataSetProvider* provider = FindProvider();
    if (!provider)
        throw EDatabaseError(QStringLiteral("%1: Missing data provider or data packet").arg(objectName()));
    SetData(provider->GetData(m_params));
}

// Details are released first because resetting m_ownStore frees the records whose nested stores
// they point into. syncDetails at the end lets them see this dataset inactive and close too.
void TClientDataSet::Close() {
    if (!Active())
        return;
    releaseDetails();
    m_buffer.reset();
    m_insertRow = -1;
    m_view.clear();
    m_ownStore.reset();
    m_store = nullptr;
    m_pos = 0;
    m_bof = m_eof = true;
    setState(TDataSetState::dsInactive);
    notifyLayout();
    syncDetails();
}

// Each packet row is padded or cut to the field count. The row's status and unassigned bits are
// copied as given.
void TClientDataSet::SetData(TDataPacket packet) {
    if (m_masterField)
        throw EDatabaseError(
            QStringLiteral("%1: a nested dataset takes its rows from its master").arg(objectName()));
    releaseDetails();
    m_buffer.reset();
    m_insertRow = -1;
    adoptFields(packet.FieldDefs);
    m_ownStore = std::make_unique<TRecordStore>();
    m_store = m_ownStore.get();
    m_store->records.reserve(packet.Rows.size());
    const int width = FieldCount();
    for (TPacketRow& row : packet.Rows) {
        auto record = std::make_unique<TRecord>();
        record->values = std::move(row.Values);
        record->values.resize(width);
        record->status = row.Status;
        record->unassigned = std::move(row.Unassigned);
        // lastRank grows by kRankGap before it is assigned, leaving room so later inserts can take
        // ranks between neighbours.
        record->rank = m_store->lastRank += TRecordStore::kRankGap;
        m_store->add(std::move(record));
    }
    openStore();
    DoAfterOpen();
}

// Shows the store's records from the start, with the current index and filter.
void TClientDataSet::openStore() {
    // resolveOrder and bindFilter may throw for an unknown index or field name; the catch drops
    // both view and store and marks the dataset inactive before rethrowing.
    try {
        resolveOrder();
        bindFilter();
    } catch (...) { // a bad index or filter leaves the dataset closed
        m_view.clear();
        m_store = nullptr;
        m_ownStore.reset();
        setState(TDataSetState::dsInactive);
        notifyLayout();
        throw;
    }
    // The cursor starts on the first record with Bof set.
    rebuildView(nullptr);
    setState(TDataSetState::dsBrowse);
    notifyLayout();
    scrolled();
}

// Rows follow change order. An inserted or deleted record gives one row with its current values. A
// modified record gives two rows: its original values as usUnmodified, then a row holding only the
// changed values. Example: (1,"a",5) edited to (1,"b",5) yields (1,"a",5), then (null,"b",null)
// with unassigned bits 1,0,1.
TDataPacket TClientDataSet::Delta() const {
    checkActive();
    TDataPacket delta;
    for (const auto& f : m_fields)
        delta.FieldDefs.Items().push_back(f->m_def);
    const int width = FieldCount();
    for (TRecord* r : pendingChanges()) {
        if (r->status != TUpdateStatus::usModified) {
            delta.Rows.push_back({r->values, r->status, {}});
            continue;
        }
        const TRow& before = *r->original;
        // Every field starts out marked unassigned; only fields whose value differs are filled in
        // and cleared.
        TPacketRow changed{TRow(width), TUpdateStatus::usModified, QBitArray(width, true)};
        for (int i = 0; i < width; ++i)
            if (FieldValue::Compare(before.value(i), r->values.value(i), m_fields[size_t(i)]->DataType()) !=
                0) {
                changed.Values[i] = r->values.value(i);
                changed.Unassigned.clearBit(i);
            }
        delta.Rows.push_back({before, TUpdateStatus::usUnmodified, {}});
        delta.Rows.push_back(std::move(changed));
    }
    return delta;
}

void TClientDataSet::FetchParams() {
    TDataSetProvider* provider = FindProvider();
    if (!provider)
        throw EDatabaseError(QStringLiteral("%1: Missing data provider").arg(objectName()));
    m_params.Rebuild(provider->ParamNames());
}

// CheckBrowseMode posts or cancels a pending edit first. With nothing pending, the method returns
// 0 without calling the provider. Applied flags are read by position against the same
// changeSeq-ordered list that Delta walks; each flagged record is merged, and deleted ones leave
// the store.
int TClientDataSet::ApplyUpdates(int maxErrors) {
    checkActive();
    CheckBrowseMode();
    TDataSetProvider* provider = FindProvider();
    if (!provider)
        throw EDatabaseError(QStringLiteral("%1: Missing data provider").arg(objectName()));
    const std::vector<TRecord*> changes = pendingChanges();
    if (changes.empty())
        return 0;
    const TDataSetProvider::TApplyResult result = provider->ApplyUpdates(Delta(), maxErrors);
    for (size_t i = 0; i < changes.size() && i < result.Applied.size(); ++i)
        if (result.Applied[i])
            mergeRecord(changes[i]);
    return result.ErrorCount;
}

// ------------------------------------------------------------------ cursor

TRecord* TClientDataSet::current() const {
    // Null when m_pos is outside the view, as on an empty view.
    return m_pos >= 0 && m_pos < m_view.size() ? m_view[m_pos] : nullptr;
}

// While editing or inserting, fields read the buffer rather than the stored record.
const TRow* TClientDataSet::currentValues() const {
    if (m_buffer)
        return &m_buffer->values;
    const TRecord* r = current();
    return r ? &r->values : nullptr;
}

// A row outside the view gives a null QVariant.
QVariant TClientDataSet::RowValue(int row, int field) const {
    if (row < 0 || row >= m_view.size())
        return {};
    return m_view[row]->values.value(field);
}

int TClientDataSet::RecNo() const {
    return m_view.empty() ? 0 : m_pos + 1;
}

// Clamps into [0, count-1], or to 0 when the view is empty; for example, row 7 with 3 records
// gives position 2. An empty view always sets both Bof and Eof.
void TClientDataSet::moveTo(int row, bool bof, bool eof) {
    m_pos = std::clamp(row, 0, std::max(0, RecordCount() - 1));
    m_bof = bof || m_view.empty();
    m_eof = eof || m_view.empty();
}

void TClientDataSet::First() {
    checkActive();
    CheckBrowseMode();
    moveTo(0, true, false);
    scrolled();
}

void TClientDataSet::Last() {
    checkActive();
    CheckBrowseMode();
    moveTo(RecordCount() - 1, false, true);
    scrolled();
}

// On the last record, Next only sets Eof; it neither scrolls nor notifies.
void TClientDataSet::Next() {
    checkActive();
    CheckBrowseMode();
    if (m_pos + 1 < RecordCount()) {
        moveTo(m_pos + 1, false, false);
        scrolled();
    } else {
        m_eof = true;
    }
}

void TClientDataSet::Prior() {
    checkActive();
    CheckBrowseMode();
    if (m_pos > 0 && !m_view.empty()) {
        moveTo(m_pos - 1, false, false);
        scrolled();
    } else {
        m_bof = true;
    }
}

// recNo counts from 1, and moveTo clamps values out of range. Asking for the current position does
// nothing, not even an AfterScroll.
void TClientDataSet::SetRecNo(int recNo) {
    checkActive();
    CheckBrowseMode();
    if (m_view.empty() || recNo - 1 == m_pos)
        return;
    moveTo(recNo - 1, false, false);
    scrolled();
}

// FieldByName throws on an unknown name. Keys are coerced to each field's type first; a key that
// cannot be coerced returns false instead of throwing.
bool TClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
    checkActive();
    CheckBrowseMode();
    std::vector<const TClientField*> fields;
    for (const QString& name : splitNames(keyFields))
        fields.push_back(&FieldByName(name));
    const QVariantList values =
        keyValues.userType() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{keyValues};
    if (fields.empty() || int(fields.size()) != values.size())
        throw EDatabaseError(QStringLiteral("%1: Locate needs one value per field").arg(objectName()));
    QVariantList keys;
    try {
        for (size_t i = 0; i < fields.size(); ++i)
            keys << FieldValue::Coerce(values[int(i)], fields[i]->DataType());
    } catch (const EConvertError&) {
        return false; // no record holds a value its field cannot hold
    }
    const Qt::CaseSensitivity cs =
        options.testFlag(TLocateOption::loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(TLocateOption::loPartialKey);

    // Prefix matching applies only to text fields where neither the key nor the value is null;
    // every other case uses a full compare under the chosen case rule.
    auto matches = [&](const TRecord* r) {
        for (size_t i = 0; i < fields.size(); ++i) {
            const QVariant& v = r->values.at(fields[i]->Index());
            const QVariant& key = keys[int(i)];
            if (partial && !key.isNull() && !v.isNull() && FieldValue::IsText(fields[i]->DataType())) {
                if (!v.toString().startsWith(key.toString(), cs))
                    return false;
            } else if (FieldValue::Compare(v, key, fields[i]->DataType(), cs) != 0) {
                return false;
            }
        }
        return true;
    };

    // The active index answers an exact search on its leading fields at once.
    bool indexed = !partial && m_order.size() >= fields.size();
    for (size_t i = 0; indexed && i < fields.size(); ++i)
        indexed = m_order[i].field == fields[i]->Index() &&
                  (!FieldValue::IsText(fields[i]->DataType()) || m_order[i].cs == cs);
    int found = -1;
    if (indexed) {
        // Because the view is sorted on these fields, only the first candidate from seekOrder
        // needs checking.
        const int at = seekOrder(keys);
        if (at < RecordCount() && matches(m_view[at]))
            found = at;
    } else {
        found = m_view.findIf(matches);
    }
    if (found < 0)
        return false;
    moveTo(found, false, false);
    scrolled();
    return true;
}

// The keys may cover fewer fields than the index, matching on that prefix. The row seekOrder finds
// must equal every key under that field's case rule.
bool TClientDataSet::FindKey(const QVariantList& keyValues) {
    checkActive();
    CheckBrowseMode();
    if (m_order.empty())
        throw EDatabaseError(QStringLiteral("%1: No index currently active").arg(objectName()));
    if (keyValues.isEmpty() || size_t(keyValues.size()) > m_order.size())
        throw EDatabaseError(QStringLiteral("%1: FindKey takes one value per index field").arg(objectName()));
    QVariantList keys;
    try {
        for (int i = 0; i < keyValues.size(); ++i)
            keys << FieldValue::Coerce(keyValues[i], Fields(m_order[size_t(i)].field).DataType());
    } catch (const EConvertError&) {
        return false;
    }
    const int at = seekOrder(keys);
    if (at >= RecordCount())
        return false;
    const TRecord* r = m_view[at];
    for (int i = 0; i < keys.size(); ++i) {
        const TOrderField& o = m_order[size_t(i)];
        if (FieldValue::Compare(r->values.at(o.field), keys[i], Fields(o.field).DataType(), o.cs) != 0)
            return false;
    }
    moveTo(at, false, false);
    scrolled();
    return true;
}

// The first row whose leading index fields are not before the keys.
int TClientDataSet::seekOrder(const QVariantList& keys) const {
    // Assumes the view is sorted by m_order. A descending field flips the test, so "before" there
    // means greater. Returns RecordCount() when every row sorts before the keys.
    return m_view.partitionPoint([&](const TRecord* r) {
        for (int i = 0; i < keys.size(); ++i) {
            const TOrderField& o = m_order[size_t(i)];
            const int c =
                FieldValue::Compare(r->values.at(o.field), keys[i], Fields(o.field).DataType(), o.cs);
            if (c)
                return o.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

// ----------------------------------------------------------------- editing

void TClientDataSet::checkActive() const {
    if (!Active())
        throw EDatabaseError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

// Details go first, recursively, so their pending edits are posted while the master's current
// record, which holds their store, is still in place. UpdateRecord lets widgets write their text
// before m_modified decides between Post and Cancel.
void TClientDataSet::CheckBrowseMode() {
    for (const QPointer<TClientDataSet>& detail : m_details)
        if (detail && detail->Active())
            detail->CheckBrowseMode();
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    UpdateRecord();
    if (m_modified)
        Post();
    else
        Cancel();
}

void TClientDataSet::Append() {
    checkActive();
    CheckBrowseMode();
    beginInsert(RecordCount());
}

void TClientDataSet::Insert() {
    checkActive();
    CheckBrowseMode();
    beginInsert(m_view.empty() ? 0 : m_pos);
}

// A nested dataset whose master has no current record has no store to add to. Details are released
// because the new buffer becomes the master record they show; syncDetails attaches them to the
// buffer's nested store.
void TClientDataSet::beginInsert(int row) {
    if (m_masterField && !m_store)
        throw EDatabaseError(
            QStringLiteral("%1: the master dataset has no current record").arg(objectName()));
    releaseDetails();
    m_buffer = std::make_unique<TRecord>();
    m_buffer->values.resize(FieldCount());
    m_modified = false;
    m_insertRow = row;
    setState(TDataSetState::dsInsert);
    notifyLayout();
    syncDetails();
    DoAfterInsert();
}

void TClientDataSet::Edit() {
    checkActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return;
    if (m_view.empty()) {
        Insert();
        return;
    }
    // Changes stay in this copy until Post writes them back, so Cancel only needs to drop it.
    m_buffer = std::make_unique<TRecord>();
    m_buffer->values = current()->values;
    m_modified = false;
    setState(TDataSetState::dsEdit);
    DoAfterEdit();
}

// The value is coerced to the field's type and size. Read-only fields and nested-dataset fields
// refuse writes.
void TClientDataSet::setFieldValue(const TClientField& field, const QVariant& value) {
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    if (field.ReadOnly() || field.DataType() == TFieldType::ftDataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName()));
    m_buffer->values[field.Index()] = FieldValue::Coerce(value, field.DataType(), field.Size());
    m_modified = true;
    notifyRecord(field.Index());
}

void TClientDataSet::UpdateRecord() {
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        emit updateRecord();
}

// BeforePost runs before anything changes, so a handler that throws leaves the edit or insert and
// its buffer intact.
void TClientDataSet::Post() {
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    UpdateRecord();
    if (m_beforePost)
        m_beforePost(*this);
    if (m_state == TDataSetState::dsInsert) {
        std::unique_ptr<TRecord> record = std::move(m_buffer);
        // The rank comes from the insert row, which fixes the natural-order position the record
        // takes.
        record->rank = rankBefore(m_insertRow);
        if (m_logChanges) {
            record->status = TUpdateStatus::usInserted;
            changeSeqOf(record.get());
        }
        placeInView(m_store->add(std::move(record)), m_insertRow);
        m_insertRow = -1;
    } else {
        TRecord* r = current();
        TRow values = std::move(m_buffer->values);
        m_buffer.reset();
        // The original is saved only on the first change of an unmodified record, so repeated
        // edits keep the loaded values and an inserted record stays usInserted.
        if (!sameValues(values, r->values, m_fields)) {
            if (m_logChanges && r->status == TUpdateStatus::usUnmodified) {
                r->original = std::make_unique<TRow>(r->values);
                r->status = TUpdateStatus::usModified;
                changeSeqOf(r);
            }
            // The record leaves the view before its values change because its sorted position
            // depends on them; placeInView then finds the new position.
            m_view.erase(m_pos);
            r->values = std::move(values);
            placeInView(r, m_pos);
        }
    }
    m_bof = m_eof = m_view.empty();
    setState(TDataSetState::dsBrowse);
    notifyLayout();
    notifyCurrent();
    syncDetails();
    DoAfterPost();
    if (m_afterPost)
        m_afterPost(*this);
}

// Only cancelling an insert changes the layout, since the insert row disappears. Details re-attach
// to the current record afterwards.
void TClientDataSet::Cancel() {
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    const bool inserting = m_state == TDataSetState::dsInsert;
    if (inserting)
        releaseDetails();
    m_buffer.reset();
    m_insertRow = -1;
    setState(TDataSetState::dsBrowse);
    if (inserting)
        notifyLayout();
    notifyRecord(-1);
    syncDetails();
    DoAfterCancel();
}

// In insert mode, Delete only cancels. A pending edit is dropped without posting.
void TClientDataSet::Delete() {
    checkActive();
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (m_state == TDataSetState::dsEdit) {
        m_buffer.reset();
        setState(TDataSetState::dsBrowse);
    }
    if (m_view.empty())
        throw EDatabaseError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    releaseDetails();
    // wasLast keeps Eof set when the last record goes; moveTo then clamps the cursor onto the new
    // last record.
    TRecord* r = current();
    const bool wasLast = m_pos == RecordCount() - 1;
    m_view.erase(m_pos);
    // Unlogged records, and records inserted since the last merge, leave the store. Any other
    // record is kept as usDeleted with a change sequence, which visible() hides from the view.
    if (!m_logChanges || r->status == TUpdateStatus::usInserted) {
        m_store->remove(r);
    } else {
        if (r->original) {
            // Reverting restores the values as loaded, so Delta sends the deletion with the values
            // the provider knows.
            r->values = std::move(*r->original);
            r->original.reset();
        }
        r->status = TUpdateStatus::usDeleted;
        changeSeqOf(r);
    }
    moveTo(m_pos, false, wasLast);
    notifyLayout();
    scrolled();
}

TUpdateStatus TClientDataSet::UpdateStatus() const {
    if (m_state == TDataSetState::dsInsert)
        return TUpdateStatus::usInserted;
    const TRecord* r = current();
    return r ? r->status : TUpdateStatus::usUnmodified;
}

// Returns the saved original while a record is modified, otherwise its current values; gives null
// while inserting.
QVariant TClientDataSet::oldValue(const TClientField& field) const {
    if (m_state == TDataSetState::dsInsert)
        return {};
    const TRecord* r = current();
    if (!r)
        return {};
    return (r->original ? *r->original : r->values).value(field.Index());
}

bool TClientDataSet::newValueAssigned(const TClientField& field) const {
    const TRecord* r = m_state == TDataSetState::dsInsert ? nullptr : current();
    // An empty bit array means every field was assigned; only rows loaded with unassigned bits can
    // report otherwise.
    return !r || r->unassigned.isEmpty() || !r->unassigned.testBit(field.Index());
}

// -------------------------------------------------------------- change log

int TClientDataSet::changeSeqOf(TRecord* r) {
    // A record gets a sequence number once, at its first change, so later changes keep its place
    // in the log and count only once.
    if (!r->changeSeq) {
        r->changeSeq = m_store->nextChangeSeq++;
        ++m_store->changeCount;
    }
    return int(r->changeSeq);
}

int TClientDataSet::ChangeCount() const {
    return m_store ? m_store->changeCount : 0;
}

// Scans the whole store; sorting by changeSeq yields the order in which records were first
// changed.
std::vector<TRecord*> TClientDataSet::pendingChanges() const {
    std::vector<TRecord*> changes;
    if (!m_store)
        return changes;
    for (const auto& r : m_store->records)
        if (r->changeSeq)
            changes.push_back(r.get());
    std::sort(changes.begin(), changes.end(),
              [](const TRecord* a, const TRecord* b) { return a->changeSeq < b->changeSeq; });
    return changes;
}

// Accepting a deletion frees the record; any other change becomes the new unmodified state with no
// original.
void TClientDataSet::mergeRecord(TRecord* r) {
    if (r->status == TUpdateStatus::usDeleted) {
        m_store->remove(r);
        return;
    }
    dropFromLog(r);
}

void TClientDataSet::dropFromLog(TRecord* r) {
    r->original.reset();
    r->status = TUpdateStatus::usUnmodified;
    if (r->changeSeq) {
        r->changeSeq = 0;
        --m_store->changeCount;
    }
}

void TClientDataSet::MergeChangeLog() {
    checkActive();
    CheckBrowseMode();
    for (TRecord* r : pendingChanges())
        mergeRecord(r);
}

// Cancel and releaseDetails come first because the loop may free records that details point into.
// Inserted records are removed. Modified and deleted ones get their originals back and leave the
// log, so deleted records reappear in the rebuilt view.
void TClientDataSet::CancelUpdates() {
    checkActive();
    Cancel();
    releaseDetails();
    for (TRecord* r : pendingChanges()) {
        if (r->status == TUpdateStatus::usInserted) {
            m_store->remove(r);
            continue;
        }
        if (r->original)
            r->values = std::move(*r->original);
        dropFromLog(r);
    }
    rebuildView(nullptr);
    notifyLayout();
    scrolled();
}

// Nothing is logged. The view is cleared before the store so it holds no pointers to freed
// records.
void TClientDataSet::EmptyDataSet() {
    checkActive();
    Cancel();
    releaseDetails();
    m_view.clear();
    m_store->clear();
    moveTo(0, true, true);
    notifyLayout();
    scrolled();
}

// ------------------------------------------------------------- order, view

void TClientDataSet::resolveOrder() {
    // When IndexName is set, the named definition supplies the fields, descending fields and
    // case-insensitive fields. Otherwise IndexFieldNames is used, with every field ascending and
    // case-sensitive. For Fields "Name;Date" with DescFields "Date", Name sorts ascending and Date
    // descending. An unknown name throws before m_order is replaced.
    std::vector<TOrderField> order;
    QString fields = m_indexFieldNames;
    QStringList descending;
    QStringList caseInsensitive;
    bool allDescending = false;
    bool allCaseInsensitive = false;
    if (!m_indexName.isEmpty()) {
        const TIndexDef* def = m_indexDefs.Find(m_indexName);
        if (!def)
            throw EDatabaseError(QStringLiteral("%1: Index '%2' not found").arg(objectName(), m_indexName));
        fields = def->Fields;
        descending = splitNames(def->DescFields);
        caseInsensitive = splitNames(def->CaseInsFields);
        allDescending = def->Options.testFlag(TIndexOption::ixDescending);
        allCaseInsensitive = def->Options.testFlag(TIndexOption::ixCaseInsensitive);
    }
    for (const QString& name : splitNames(fields)) {
        const TClientField& f = FieldByName(name);
        const bool ci = allCaseInsensitive || caseInsensitive.contains(name, Qt::CaseInsensitive);
        order.push_back({f.Index(), allDescending || descending.contains(name, Qt::CaseInsensitive),
                         ci ? Qt::CaseInsensitive : Qt::CaseSensitive});
    }
    m_order = std::move(order);
}

// True when the field appears at any position of the active order.
bool TClientDataSet::isIndexField(int field) const {
    return std::any_of(m_order.begin(), m_order.end(),
                       [field](const TOrderField& o) { return o.field == field; });
}

void TClientDataSet::SetIndexFieldNames(const QString& fields) {
    changeIndex(fields, QString());
}

void TClientDataSet::SetIndexName(const QString& name) {
    changeIndex(QString(), name);
}

// An index is given either by field names or by name; a change that cannot
// be resolved leaves the previous order in place.
void TClientDataSet::changeIndex(const QString& fields, const QString& name) {
    // A closed dataset only stores the names; resolving waits for openStore. An open one posts or
    // cancels a pending edit before reordering and stays on the current record.
    const QString oldFields = m_indexFieldNames;
    const QString oldName = m_indexName;
    m_indexFieldNames = fields;
    m_indexName = name;
    if (!Active())
        return;
    CheckBrowseMode();
    try {
        resolveOrder();
    } catch (...) {
        m_indexFieldNames = oldFields;
        m_indexName = oldName;
        throw;
    }
    rebuildView(current());
    notifyLayout();
    notifyCurrent();
}

// Maps the filter's field names to this dataset's field indexes and types; an unknown name yields
// nullopt. Binding is skipped while the filter is off.
void TClientDataSet::bindFilter() {
    if (!m_filtered)
        return;
    m_filter.Bind([this](const QString& name) -> std::optional<TFilterExpression::TFieldInfo> {
        const TClientField* f = FindField(name);
        if (!f)
            return std::nullopt;
        return TFilterExpression::TFieldInfo{f->Index(), f->DataType()};
    });
}

// The text is parsed first, so a parse error changes nothing. On a closed or unfiltered dataset
// the filter is only stored and is bound later by openStore or SetFiltered.
void TClientDataSet::SetFilter(const QString& expression) {
    TFilterExpression parsed = TFilterExpression::Parse(expression);
    const QString oldText = m_filterText;
    TFilterExpression old = std::move(m_filter);
    m_filterText = expression;
    m_filter = std::move(parsed);
    if (!Active() || !m_filtered)
        return;
    CheckBrowseMode();
    try {
        bindFilter();
    } catch (...) {
        m_filterText = oldText;
        m_filter = std::move(old);
        throw;
    }
    rebuildView(nullptr);
    notifyLayout();
    scrolled();
}

void TClientDataSet::SetFiltered(bool filtered) {
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    if (!Active())
        return;
    CheckBrowseMode();
    try {
        bindFilter();
    } catch (...) {
        // A failed bind restores the previous flag, keeping the view consistent with it.
        m_filtered = !filtered;
        throw;
    }
    rebuildView(nullptr);
    notifyLayout();
    scrolled();
}

void TClientDataSet::SetFilterOptions(TFilterOptions options) {
    m_filterOptions = options;
    if (!Active() || !m_filtered)
        return;
    CheckBrowseMode();
    rebuildView(nullptr);
    notifyLayout();
    scrolled();
}

// When every index field ties, rank decides, so the order is total and equal keys keep their
// natural order. With no index, rank alone gives load and insert order.
bool TClientDataSet::before(const TRecord* a, const TRecord* b) const {
    for (const TOrderField& o : m_order) {
        const int c = FieldValue::Compare(a->values.at(o.field), b->values.at(o.field),
                                          m_fields[size_t(o.field)]->DataType(), o.cs);
        if (c)
            return o.descending ? c > 0 : c < 0;
    }
    return a->rank < b->rank;
}

bool TClientDataSet::visible(const TRecord* r) const {
    if (r->status == TUpdateStatus::usDeleted && r->changeSeq) // a loaded change set shows its deletions
        return false;
    if (!m_filtered || m_filter.IsEmpty())
        return true;
    return m_filter.Matches(r->values, m_filterOptions.testFlag(TFilterOption::foCaseInsensitive)
                                           ? Qt::CaseInsensitive
                                           : Qt::CaseSensitive);
}

// Rebuilds the cursor's records; the cursor stays on `keep` when it is
// still shown, otherwise it goes to the first record.
void TClientDataSet::rebuildView(const TRecord* keep) {
    // Without a store, as in a nested dataset whose master has no record, the view opens empty.
    std::vector<TRecord*> records;
    if (m_store) {
        records.reserve(m_store->records.size());
        for (const auto& r : m_store->records)
            if (visible(r.get()))
                records.push_back(r.get());
        std::sort(records.begin(), records.end(),
                  [this](const TRecord* a, const TRecord* b) { return before(a, b); });
    }
    m_view.assign(records);
    const int at = keep ? viewPosition(keep) : -1;
    if (at >= 0)
        moveTo(at, false, false);
    else
        moveTo(0, true, false);
}

// A binary search finds the first record not before r, then the loop scans the run that compares
// equal to r; since rank breaks ties, that run is normally just r. Returns -1 when r is not shown.
int TClientDataSet::viewPosition(const TRecord* r) const {
    for (int i = m_view.partitionPoint([&](const TRecord* a) { return before(a, r); });
         i < m_view.size() && !before(r, m_view[i]); ++i)
        if (m_view[i] == r)
            return i;
    return -1;
}

// Puts a new or changed record where the order wants it; a record the
// filter rejects leaves the cursor at fallbackRow.
void TClientDataSet::placeInView(TRecord* r, int fallbackRow) {
    if (!visible(r)) {
        moveTo(fallbackRow, false, false);
        return;
    }
    // r goes after every record it does not precede, and the cursor moves onto its new row.
    m_pos = m_view.partitionPoint([&](const TRecord* a) { return !before(r, a); });
    m_view.insert(m_pos, r);
}

// A natural-order rank for a record inserted at a row: between its
// neighbours when the cursor shows the natural order, last otherwise.
qint64 TClientDataSet::rankBefore(int row) {
    // With an active index, or an insert at or past the end, the record ranks after all others.
    // Otherwise it takes the midpoint of its neighbours' ranks: 3000 and 4000 give 3500. The first
    // row uses a predecessor two gaps below. When the neighbours differ by less than 2,
    // spreadRanks renumbers the store and the call retries.
    if (!m_order.empty() || row < 0 || row >= RecordCount())
        return m_store->lastRank += TRecordStore::kRankGap;
    const qint64 next = m_view[row]->rank;
    const qint64 prev = row > 0 ? m_view[row - 1]->rank : next - 2 * TRecordStore::kRankGap;
    if (next - prev < 2) {
        std::vector<TRecord*> all;
        for (const auto& r : m_store->records)
            all.push_back(r.get());
        m_store->spreadRanks(std::move(all));
        return rankBefore(row);
    }
    return prev + (next - prev) / 2;
}

// ------------------------------------------------------------------ nested

void TClientDataSet::SetDataSetField(TClientField* field) {
    // Closes first, then unlinks from the previous master field and from the master's detail list
    // before linking to the new one. Passing null only detaches.
    if (field && field->DataType() != TFieldType::ftDataSet)
        throw EDatabaseError(
            QStringLiteral("Field '%1' is not a nested dataset field").arg(field->FieldName()));
    Close();
    if (m_masterField && m_masterField->m_nested == this)
        m_masterField->m_nested = nullptr;
    if (m_master) {
        auto& details = m_master->m_details;
        details.erase(std::remove(details.begin(), details.end(), this), details.end());
    }
    m_masterField = field;
    m_master = field ? field->DataSet() : nullptr;
    if (!field)
        return;
    field->m_nested = this;
    m_master->m_details.push_back(this);
    attachNested();
}

// Shows the nested rows of the master's current record (or of the record
// it is inserting).
void TClientDataSet::attachNested() {
    // While the master inserts, its buffer is the record shown. With no master record the store is
    // null and the dataset still opens empty. Fields are adopted from the master field's child
    // definitions only when opening from closed.
    if (!m_master || !m_master->Active()) {
        Close();
        return;
    }
    TRecord* masterRecord =
        m_master->m_state == TDataSetState::dsInsert ? m_master->m_buffer.get() : m_master->current();
    TRecordStore* store = masterRecord ? &masterRecord->nestedStore(m_masterField->m_nestedIndex) : nullptr;
    // Staying on the same store changes nothing, so moves that keep the master record leave the
    // detail's cursor alone.
    if (Active() && store == m_store)
        return;
    m_buffer.reset();
    m_insertRow = -1;
    if (!Active()) {
        TFieldDefs defs;
        defs.Items() = m_masterField->Def().ChildDefs;
        adoptFields(defs);
    }
    m_store = store;
    openStore();
}

// Detaches the details from the master's records before any of those can
// go away; syncDetails attaches them again.
void TClientDataSet::releaseDetails() {
    // Works recursively. Details stay in dsBrowse but become empty and storeless until
    // syncDetails.
    for (const QPointer<TClientDataSet>& detail : m_details) {
        if (!detail || !detail->Active())
            continue;
        detail->releaseDetails();
        detail->m_buffer.reset();
        detail->m_insertRow = -1;
        detail->m_view.clear();
        detail->m_store = nullptr;
        detail->moveTo(0, true, true);
        detail->setState(TDataSetState::dsBrowse);
    }
}

void TClientDataSet::syncDetails() {
    for (const QPointer<TClientDataSet>& detail : m_details)
        if (detail)
            detail->attachNested();
}

// ----------------------------------------------------------- notification

void TClientDataSet::setState(TDataSetState state) {
    // The OnStateChange handler runs even while controls are disabled; only the signal waits.
    if (state == m_state)
        return;
    m_state = state;
    if (m_onStateChange)
        m_onStateChange(*this);
    if (m_disabled)
        m_layoutPending = true;
    else
        emit stateChanged();
}

void TClientDataSet::EnableControls() {
    // Extra calls beyond the matching DisableControls are ignored. Only the outermost call
    // flushes, emitting state, layout and current once each, whichever of them was pending.
    if (m_disabled == 0 || --m_disabled > 0 || !m_layoutPending)
        return;
    m_layoutPending = false;
    emit stateChanged();
    emit layoutChanged();
    emit currentChanged();
}

void TClientDataSet::notifyLayout() {
    if (m_disabled)
        m_layoutPending = true;
    else
        emit layoutChanged();
}

void TClientDataSet::notifyCurrent() {
    if (m_disabled)
        m_layoutPending = true;
    else
        emit currentChanged();
}

// A deferred record change is folded into the full flush that EnableControls emits.
void TClientDataSet::notifyRecord(int field) {
    if (m_disabled)
        m_layoutPending = true;
    else
        emit recordChanged(field);
}

// Details re-attach before AfterScroll runs, so the handler already sees them on the new record.
void TClientDataSet::scrolled() {
    notifyCurrent();
    syncDetails();
    if (m_afterScroll)
        m_afterScroll(*this);
}
