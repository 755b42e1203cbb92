/*
 * Tests TClientDataSet with Google Test. The areas covered are cursor movement, field conversion
 * and display, the change log and its delta, events and view signals, indexes, filters, Locate and
 * FindKey, nested detail sets, and a large randomized workload. A fixed-seed generator builds
 * Person rows, and the Loaded fixture appends them with change logging off, so they count as
 * loaded data rather than pending changes. Each test compares what the cursor walks against an
 * order or subset computed separately from those same rows. Shared helpers define the five-field
 * layout, append one record, and walk from First to Eof, which leaves the cursor at the end.
 */
#include "db/ClientDataSet.h"

#include "db/Exception.h"

#include <QLocale>
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// A few hundred people with repeating cities, mixed-case names, some NULLs.
struct Person {
    // Ids are drawn from 0..999, so among 300 rows duplicates occur. The index tests therefore add
    // ID as a tie-breaker and still need a stable reference sort.
    int id;
    QString nome;
    QString cidade;
    // A default-constructed QVariant is the NULL case; tests that brace-initialise a Person with
    // {} get a NULL value, an empty name and city and a null date.
    QVariant valor; // double or NULL
    QDate data;
};

// Returns the same sequence on every call because the generator state starts from a fixed seed, so
// fixtures and expectations built from separate calls agree.
std::vector<Person> people(int count) {
    const QStringList first = {QStringLiteral("Ana"),   QStringLiteral("bruno"), QStringLiteral("CARLA"),
                               QStringLiteral("Diego"), QStringLiteral("elisa"), QStringLiteral("O'Brien")};
    const QStringList last = {QStringLiteral("Silva"), QStringLiteral("souza"), QStringLiteral("Lima")};
    // Two spellings of the same city differ only in case, which is what the case-insensitive
    // index, filter and locate cases depend on.
    const QStringList cities = {QStringLiteral("PORTO ALEGRE"), QStringLiteral("Canoas"),
                                QStringLiteral("NOVO HAMBURGO"), QStringLiteral("canoas")};
    std::vector<Person> out;
    unsigned seed = 7;
    // The comma expression first advances the seed, then yields bits 8..23 of it, so each draw
    // lies in 0..65535 before the caller reduces it with %.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
    for (int i = 0; i < count; ++i) {
        Person p;
        p.id = int(next() % 1000);
        // Names mix upper, lower and capitalised spellings and one contains an apostrophe, feeding
        // the LIKE, upper() and quote-escaping filter cases.
        p.nome = first[int(next() % first.size())] + QLatin1Char(' ') + last[int(next() % last.size())];
        p.cidade = cities[int(next() % cities.size())];
        // A draw divisible by 5 leaves valor NULL, so roughly one row in five has no value;
        // otherwise the value is in 0.00..99.99.
        if (next() % 5)
            p.valor = double(next() % 10000) / 100.0;
        // Adds 0..119 days, so dates fall in the first 120 days of 2024, on both sides of the
        // 01/03/2024 filter boundary.
        p.data = QDate(2024, 1, 1).addDays(int(next() % 120));
        out.push_back(p);
    }
    return out;
}

// Field definitions must all be added before CreateDataSet opens the set. The string sizes 30 and
// 20 are the lengths that longer writes get cut to and the default display width.
void define(TClientDataSet& cds) {
    cds.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    cds.FieldDefs().Add(QStringLiteral("NOME"), TFieldType::ftString, 30);
    cds.FieldDefs().Add(QStringLiteral("CIDADE"), TFieldType::ftString, 20);
    cds.FieldDefs().Add(QStringLiteral("VALOR"), TFieldType::ftFloat);
    cds.FieldDefs().Add(QStringLiteral("DATA"), TFieldType::ftDate);
    cds.CreateDataSet();
}

// Appends and posts one record. SetValue passes a NULL QVariant or null date through as NULL, and
// Post is what moves the set back to browse state.
void add(TClientDataSet& cds, const Person& p) {
    cds.Append();
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(p.id);
    cds.FieldByName(QStringLiteral("NOME")).setAsString(p.nome);
    cds.FieldByName(QStringLiteral("CIDADE")).setAsString(p.cidade);
    cds.FieldByName(QStringLiteral("VALOR")).SetValue(p.valor);
    cds.FieldByName(QStringLiteral("DATA")).SetValue(p.data);
    cds.Post();
}

// Ids of the records in cursor order.
QList<int> ids(TClientDataSet& cds) {
    QList<int> out;
    for (cds.First(); !cds.Eof(); cds.Next())
        out << cds.FieldByName(QStringLiteral("ID")).AsInteger();
    return out;
}

// Joins each record's AsString with commas, so a NULL or empty value shows as an empty slot
// between commas.
QString column(TClientDataSet& cds, const QString& field) {
    QStringList out;
    for (cds.First(); !cds.Eof(); cds.Next())
        out << cds.FieldByName(field).AsString();
    return out.join(QLatin1Char(','));
}

class Loaded : public ::testing::Test {
protected:
    // Logging is switched off while loading so the 300 rows are the baseline, leaving ChangeCount
    // at 0 and every record usUnmodified, then switched back on for the test body.
    Loaded() {
        define(cds);
        cds.SetLogChanges(false);
        for (const Person& p : rows)
            add(cds, p);
        cds.SetLogChanges(true);
    }

    // Ids of the rows the predicate keeps, in natural order.
    QList<int> expected(const std::function<bool(const Person&)>& keep) const {
        QList<int> out;
        for (const Person& p : rows)
            if (keep(p))
                out << p.id;
        return out;
    }

    // Declared before cds and initialised from its default member initialiser, so it is filled
    // before the constructor body loads it into cds.
    std::vector<Person> rows = people(300);
    TClientDataSet cds;
};

} // namespace

// ------------------------------------------------------------------ cursor

TEST(ClientDataSetCursor, WalksRecordsWithBofAndEofAsLoopsExpectThem) {
    TClientDataSet cds;
    define(cds);
    // An empty open set is expected to report both Bof and Eof with RecNo 0.
    EXPECT_TRUE(cds.Bof());
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.RecNo(), 0);
    for (int id : {1, 2, 3})
        add(cds, {id, QStringLiteral("N%1").arg(id), {}, {}, {}});

    cds.First();
    EXPECT_TRUE(cds.Bof());
    EXPECT_FALSE(cds.Eof());
    cds.Next();
    cds.Next();
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_FALSE(cds.Eof());
    cds.Next();
    // Next on the last record does not move; it only raises Eof, so RecNo stays at 3 on the
    // following line.
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.RecNo(), 3); // stays on the last record
    cds.Prior();
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_FALSE(cds.Eof());
    // An out-of-range record number is expected to clamp to the last record rather than throw.
    cds.SetRecNo(99);
    EXPECT_EQ(cds.RecNo(), 3);
    // Last is expected to leave Eof set, like a Next past the final record.
    cds.Last();
    EXPECT_TRUE(cds.Eof());
}

TEST(ClientDataSetCursor, InsertPutsTheRecordBeforeTheCurrentOneAndAppendAtTheEnd) {
    TClientDataSet cds;
    define(cds);
    for (int id : {1, 2, 3})
        add(cds, {id, {}, {}, {}, {}});
    cds.SetRecNo(2);
    // Insert places the new record before record 2. Trace: 1,2,3 becomes 1,10,2,3 with the cursor
    // on 10 at RecNo 2.
    cds.Insert();
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(10);
    cds.Post();
    EXPECT_EQ(cds.RecNo(), 2);
    cds.First();
    // Inserting at the first record puts 20 at the front, then Append adds 30 after 3 regardless
    // of cursor position, giving 20,1,10,2,3,30.
    cds.Insert();
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(20);
    cds.Post();
    cds.Append();
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(30);
    cds.Post();
    EXPECT_EQ(ids(cds), (QList<int>{20, 1, 10, 2, 3, 30}));
}

TEST(ClientDataSetCursor, DeletingWalksOnAndEndsAtEofAfterTheLastRecord) {
    TClientDataSet cds;
    define(cds);
    for (int id : {1, 2, 3, 4, 5})
        add(cds, {id, {}, {}, {}, {}});
    // the usual "delete what matches, step over the rest" loop
    cds.First();
    // Delete moves the cursor onto the following record, so only the kept branch calls Next.
    // Trace: 1 deleted → on 2, Next → 3 deleted → on 4, Next → 5 deleted → Eof.
    while (!cds.Eof()) {
        if (cds.FieldByName(QStringLiteral("ID")).AsInteger() % 2)
            cds.Delete();
        else
            cds.Next();
    }
    EXPECT_EQ(ids(cds), (QList<int>{2, 4}));
    cds.First();
    // Deleting repeatedly from the first record empties the set; Delete on the empty set then
    // throws EDatabaseError.
    while (!cds.IsEmpty())
        cds.Delete();
    EXPECT_TRUE(cds.Eof());
    EXPECT_THROW(cds.Delete(), EDatabaseError);
}

TEST(ClientDataSetCursor, MovingAwayFromAnUntouchedNewRecordDropsIt) {
    TClientDataSet cds;
    define(cds);
    add(cds, {1, {}, {}, {}, {}});
    // An appended record with no field written is dropped, not posted, when First moves away, so
    // RecordCount stays 1.
    cds.Append();
    cds.First();
    EXPECT_EQ(cds.RecordCount(), 1);
    cds.Append();
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(2);
    // Once a field was written, leaving the record posts it implicitly, so the walk sees ids 1 and
    // 2.
    cds.First(); // a touched one is posted
    EXPECT_EQ(ids(cds), (QList<int>{1, 2}));
}

// ------------------------------------------------------------------ fields

TEST(ClientDataSetFields, ConvertWhatIsWrittenToTheFieldType) {
    TClientDataSet cds;
    define(cds);
    add(cds, {1, QStringLiteral("Ana"), {}, 2.5, QDate(2024, 5, 1)});
    // Field writes are only accepted in edit or insert state; Edit here makes the conversions
    // below possible.
    cds.Edit();
    TClientField& id = cds.FieldByName(QStringLiteral("ID"));
    TClientField& nome = cds.FieldByName(QStringLiteral("NOME"));
    TClientField& valor = cds.FieldByName(QStringLiteral("VALOR"));
    TClientField& data = cds.FieldByName(QStringLiteral("DATA"));

    // Surrounding spaces are trimmed when converting to the integer field, so " 42 " stores 42.
    id.setAsString(QStringLiteral(" 42 "));
    EXPECT_EQ(id.Value(), QVariant(42));
    // A string that does not convert throws EConvertError and leaves the stored value at 42.
    EXPECT_THROW(id.setAsString(QStringLiteral("4x")), EConvertError);
    EXPECT_EQ(id.AsInteger(), 42); // a failed write changes nothing
    // The float field is expected to accept a comma as decimal separator, so "12,75" stores 12.75.
    valor.setAsString(QStringLiteral("12,75"));
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 12.75);
    // An empty string written to a float field stores NULL rather than zero.
    valor.setAsString(QString());
    EXPECT_TRUE(valor.IsNull());
    // Dates are read day first: "31/12/2023" is 31 December 2023.
    data.setAsString(QStringLiteral("31/12/2023"));
    EXPECT_EQ(data.Value(), QVariant(QDate(2023, 12, 31)));
    // A 40-character write to the size-30 NOME field is cut to 30 characters rather than rejected.
    nome.setAsString(QString(40, QLatin1Char('x')));
    EXPECT_EQ(nome.AsString().size(), 30);
    cds.Post();
    // After Post the set is in browse state, so a write through a field reference throws.
    EXPECT_THROW(id.setAsInteger(1), EDatabaseError); // browse state
    // Read-only is checked on each write, so even in edit state the NOME write throws; Cancel then
    // leaves edit state.
    nome.SetReadOnly(true);
    cds.Edit();
    EXPECT_THROW(nome.setAsString(QStringLiteral("y")), EDatabaseError);
    cds.Cancel();
    EXPECT_THROW(cds.FieldByName(QStringLiteral("NADA")), EDatabaseError);
}

TEST(ClientDataSetFields, DisplayTextFollowsTheDisplayFormat) {
    // Keeps the current default locale so it can be restored at the end; the display expectations
    // below rely on Brazilian Portuguese separators.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TClientDataSet cds;
    define(cds);
    add(cds, {1, QStringLiteral("Ana"), {}, 1234567.5, QDate(2024, 3, 9)});
    TClientField& valor = cds.FieldByName(QStringLiteral("VALOR"));
    TClientField& data = cds.FieldByName(QStringLiteral("DATA"));
    // Without a display format the float shows in the default locale with no grouping and no
    // trailing zeros: 1234567.5 becomes "1234567,5".
    EXPECT_EQ(valor.DisplayText(), QStringLiteral("1234567,5"));
    valor.SetDisplayFormat(QStringLiteral("#,###,##0.00"));
    // With "#,###,##0.00" the groups use the locale's '.' and the decimals its ',', padding to two
    // places: "1.234.567,50".
    EXPECT_EQ(valor.DisplayText(), QStringLiteral("1.234.567,50"));
    data.SetDisplayFormat(QStringLiteral("mm/yyyy"));
    EXPECT_EQ(data.DisplayText(), QStringLiteral("03/2024"));
    // The display format affects DisplayText only; AsString still gives the full day/month/year
    // date.
    EXPECT_EQ(data.AsString(), QStringLiteral("09/03/2024"));
    // A NULL field displays as an empty string.
    EXPECT_EQ(cds.FieldByName(QStringLiteral("CIDADE")).DisplayText(), QString());
    EXPECT_EQ(cds.FieldByName(QStringLiteral("NOME")).DisplayLabel(), QStringLiteral("NOME"));
    // DisplayLabel defaults to the field name and DisplayWidth to the defined size.
    EXPECT_EQ(cds.FieldByName(QStringLiteral("NOME")).DisplayWidth(), 30);
    QLocale::setDefault(previous);
}

// -------------------------------------------------------------- change log

TEST(ClientDataSetChangeLog, TracksEachRecordsStatusAndTheDeltaInTheOrderOfTheChanges) {
    TClientDataSet cds;
    define(cds);
    // Records 1..4 are loaded unlogged, so they form the baseline image that the delta compares
    // against.
    cds.SetLogChanges(false);
    for (int id : {1, 2, 3, 4})
        add(cds, {id, QStringLiteral("N%1").arg(id), QStringLiteral("C%1").arg(id), 1.0 * id, {}});
    cds.SetLogChanges(true);
    EXPECT_EQ(cds.ChangeCount(), 0);

    // Record 3 (id 3): NOME goes to X and back to N3 while VALOR becomes 30. The net change is
    // VALOR only, and OldValue keeps the loaded 3.0.
    cds.SetRecNo(3); // modified: one field, then back to its value, another field
    cds.Edit();
    cds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("X"));
    cds.Post();
    cds.Edit();
    cds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("N3"));
    cds.FieldByName(QStringLiteral("VALOR")).setAsFloat(30);
    cds.Post();
    EXPECT_EQ(cds.UpdateStatus(), TUpdateStatus::usModified);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("VALOR")).OldValue(), QVariant(3.0));
    cds.SetRecNo(1);
    // The cursor is on id 1, so this logs a deletion of a loaded record.
    cds.Delete();                                    // deleted
    add(cds, {9, QStringLiteral("N9"), {}, {}, {}}); // inserted
    add(cds, {8, {}, {}, {}, {}});
    // id 8 was inserted and deleted in the same session, so it leaves no entry in the log.
    cds.Delete();    // inserted, then deleted: gone without a trace
    // With id 1 gone, record 1 is now id 2. Its edit is followed by a delete, so only the deletion
    // is logged, carrying the loaded image.
    cds.SetRecNo(1); // id 2: modified, then deleted: its image is the loaded one
    cds.Edit();
    cds.FieldByName(QStringLiteral("CIDADE")).setAsString(QStringLiteral("Y"));
    cds.Post();
    cds.Delete();
    // Four pending changes: modified id 3, deleted id 1, inserted id 9, deleted id 2.
    EXPECT_EQ(cds.ChangeCount(), 4);
    EXPECT_EQ(ids(cds), (QList<int>{3, 4, 9}));

    TClientDataSet delta;
    // The delta is loaded into a separate set so its rows can be walked like ordinary records.
    delta.SetData(cds.Delta());
    struct Row {
        TUpdateStatus status;
        QString id, nome, cidade, valor;
        bool valorAssigned, nomeAssigned;
    };
    // A modified record yields two rows: its unmodified original image, then a usModified row
    // holding only assigned fields. NOME was set back to N3, so it is not assigned there and reads
    // empty; VALOR is assigned with 30. Rows follow the order in which each record was first
    // changed.
    const std::vector<Row> expected = {
        {TUpdateStatus::usUnmodified, "3", "N3", "C3", "3", true, true},
        {TUpdateStatus::usModified, "", "", "", "30", true, false},
        {TUpdateStatus::usDeleted, "1", "N1", "C1", "1", true, true},
        {TUpdateStatus::usInserted, "9", "N9", "", "", true, true},
        {TUpdateStatus::usDeleted, "2", "N2", "C2", "2", true, true},
    };
    ASSERT_EQ(delta.RecordCount(), int(expected.size()));
    delta.First();
    for (const Row& row : expected) {
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_EQ(delta.UpdateStatus(), row.status);
        EXPECT_EQ(delta.FieldByName(QStringLiteral("ID")).AsString(), row.id);
        EXPECT_EQ(delta.FieldByName(QStringLiteral("NOME")).AsString(), row.nome);
        EXPECT_EQ(delta.FieldByName(QStringLiteral("CIDADE")).AsString(), row.cidade);
        EXPECT_EQ(delta.FieldByName(QStringLiteral("VALOR")).AsString(), row.valor);
        EXPECT_EQ(delta.FieldByName(QStringLiteral("VALOR")).NewValueAssigned(), row.valorAssigned);
        EXPECT_EQ(delta.FieldByName(QStringLiteral("NOME")).NewValueAssigned(), row.nomeAssigned);
        delta.Next();
    }
    // Loading a change set with SetData makes it the baseline, so the receiving set has no pending
    // changes of its own.
    EXPECT_EQ(delta.ChangeCount(), 0); // a loaded change set is data, not changes
}

TEST(ClientDataSetChangeLog, CancelUpdatesRestoresTheLoadedRecordsAndMergeKeepsTheCurrentOnes) {
    // Runs the same change sequence twice, finishing with MergeChangeLog in one pass and
    // CancelUpdates in the other.
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merge" : "cancel");
        TClientDataSet cds;
        define(cds);
        cds.SetLogChanges(false);
        for (int id : {1, 2, 3})
            add(cds, {id, QStringLiteral("N%1").arg(id), {}, {}, {}});
        cds.SetLogChanges(true);
        cds.First();
        cds.Edit();
        cds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Z"));
        cds.Post();
        // After editing id 1, Next moves to id 2, which is then deleted; id 4 is appended after
        // that.
        cds.Next();
        cds.Delete();
        add(cds, {4, QStringLiteral("N4"), {}, {}, {}});
        if (merge)
            cds.MergeChangeLog();
        else
            cds.CancelUpdates();
        EXPECT_EQ(cds.ChangeCount(), 0);
        // Merge keeps the current records as the new baseline (Z,N3,N4); cancel restores the
        // loaded ones (N1,N2,N3). Either way the log and delta end empty.
        EXPECT_EQ(column(cds, QStringLiteral("NOME")),
                  merge ? QStringLiteral("Z,N3,N4") : QStringLiteral("N1,N2,N3"));
        EXPECT_TRUE(cds.Delta().Rows.empty());
        cds.First();
        EXPECT_EQ(cds.UpdateStatus(), TUpdateStatus::usUnmodified);
    }
}

TEST(ClientDataSetChangeLog, WithoutLoggingChangesAreNotPendingAndAClosedSetHasNoDelta) {
    TClientDataSet cds;
    define(cds);
    cds.SetLogChanges(false);
    add(cds, {1, {}, {}, {}, {}});
    // With logging off, edits and posts change the data but nothing becomes pending and the status
    // stays usUnmodified.
    cds.Edit();
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(2);
    cds.Post();
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(cds.UpdateStatus(), TUpdateStatus::usUnmodified);
    cds.Close();
    // A closed set refuses Delta with EDatabaseError, but ChangeCount on it still returns 0
    // without throwing.
    EXPECT_THROW(cds.Delta(), EDatabaseError);
    EXPECT_EQ(cds.ChangeCount(), 0);
}

TEST(ClientDataSetChangeLog, EmptyDataSetDropsRecordsAndPendingChanges) {
    TClientDataSet cds;
    define(cds);
    for (int id : {1, 2})
        add(cds, {id, {}, {}, {}, {}});
    // The two logged inserts are discarded along with the records, and the set stays open for new
    // appends.
    cds.EmptyDataSet();
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_EQ(cds.ChangeCount(), 0);
    add(cds, {3, {}, {}, {}, {}});
    EXPECT_EQ(ids(cds), QList<int>{3});
}

// ------------------------------------------------------------------ events

TEST(ClientDataSetEvents, FireAroundPostsScrollsAndStateChanges) {
    TClientDataSet cds;
    define(cds);
    QStringList heard;
    // A BeforePost handler that throws aborts the post; the exception reaches the caller of Post.
    cds.SetBeforePost([&](TClientDataSet& ds) {
        heard << QStringLiteral("before");
        if (ds.FieldByName(QStringLiteral("ID")).IsNull())
            throw EDatabaseError(QStringLiteral("ID is required"));
    });
    cds.SetAfterPost([&](TClientDataSet&) { heard << QStringLiteral("after"); });
    cds.SetAfterScroll([&](TClientDataSet& ds) { heard << QStringLiteral("scroll%1").arg(ds.RecNo()); });
    cds.SetOnStateChange(
        [&](TClientDataSet& ds) { heard << QStringLiteral("state%1").arg(int(ds.State())); });

    cds.Append();
    EXPECT_THROW(cds.Post(), EDatabaseError);
    // The refused post keeps the record in dsInsert so the missing ID can be filled in and posted
    // again.
    EXPECT_EQ(cds.State(), TDataSetState::dsInsert); // a refused post keeps the edit
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(1);
    cds.Post();
    add(cds, {2, {}, {}, {}, {}});
    // Events from the setup are discarded so the expected list starts with the First below, which
    // moves from record 2 to record 1.
    heard.clear();
    cds.First();
    cds.Next();
    cds.Next(); // at the end: no move, no scroll
    cds.Edit();
    cds.Cancel();
    // The expected strings rely on State converting to 2 in dsEdit and 1 in dsBrowse. The second
    // Next at the end fires no scroll.
    EXPECT_EQ(heard, (QStringList{"scroll1", "scroll2", "state2", "state1"}));
}

TEST(ClientDataSetEvents, DisableControlsHoldsTheViewSignalsBack) {
    TClientDataSet cds;
    define(cds);
    QSignalSpy layout(&cds, &TClientDataSet::layoutChanged);
    QSignalSpy current(&cds, &TClientDataSet::currentChanged);
    // DisableControls nests: two calls need two EnableControls before layoutChanged and
    // currentChanged are emitted again.
    cds.DisableControls();
    cds.DisableControls();
    for (int id : {1, 2, 3})
        add(cds, {id, {}, {}, {}, {}});
    cds.First();
    // The first EnableControls only lowers the count to one, so nothing is emitted yet.
    cds.EnableControls();
    EXPECT_EQ(layout.count(), 0);
    cds.EnableControls();
    // Re-enabling emits one layoutChanged and one currentChanged, not one per suppressed change;
    // later moves emit currentChanged directly.
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(current.count(), 1);
    cds.Next();
    EXPECT_EQ(current.count(), 2);
}

// ----------------------------------------------------------------- indexes

TEST_F(Loaded, IndexesOrderTheRecordsAsTheirDefinitionSays) {
    // ixDescending reverses every field of the index, while MIXED reverses only the fields listed
    // in DescFields, here ID.
    cds.IndexDefs().Add(QStringLiteral("DESC"), QStringLiteral("CIDADE;ID"), TIndexOption::ixDescending);
    cds.IndexDefs().Add(QStringLiteral("MIXED"), QStringLiteral("CIDADE;ID")).DescFields =
        QStringLiteral("ID");
    cds.IndexDefs().Add(QStringLiteral("NOCASE"), QStringLiteral("CIDADE;ID"),
                        TIndexOption::ixCaseInsensitive);
    // Builds a reference comparator with city first and id second, each with its own direction and
    // case sensitivity, mirroring one index definition.
    auto byCity = [](Qt::CaseSensitivity cs, bool cityDesc, bool idDesc) {
        return [=](const Person& a, const Person& b) {
            const int c = QString::compare(a.cidade, b.cidade, cs);
            if (c)
                return cityDesc ? c > 0 : c < 0;
            return idDesc ? a.id > b.id : a.id < b.id;
        };
    };
    struct Case {
        const char* fieldNames;
        const char* indexName;
        std::function<bool(const Person&, const Person&)> less;
    };
    const std::vector<Case> cases = {
        {"ID", "", [](const Person& a, const Person& b) { return a.id < b.id; }},
        {"CIDADE;ID", "", byCity(Qt::CaseSensitive, false, false)},
        {"", "DESC", byCity(Qt::CaseSensitive, true, true)},
        {"", "MIXED", byCity(Qt::CaseSensitive, false, true)},
        {"", "nocase", byCity(Qt::CaseInsensitive, false, false)},
        {"VALOR", "",
         [](const Person& a, const Person& b) { // NULL first
             // NULL values sort before all others; two NULLs compare equal, so their natural order
             // is kept.
             return a.valor.isNull() != b.valor.isNull()
                        ? a.valor.isNull()
                        : !a.valor.isNull() && a.valor.toDouble() < b.valor.toDouble();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fieldNames) + c.indexName);
        // Named cases switch with SetIndexName; the rest use SetIndexFieldNames with the listed
        // fields.
        if (*c.indexName)
            cds.SetIndexName(QLatin1String(c.indexName));
        else
            cds.SetIndexFieldNames(QLatin1String(c.fieldNames));
        std::vector<Person> sorted = rows;
        // Ids repeat and some cities and values tie, so a stable sort is needed to match the set,
        // which keeps appending order among equal keys.
        std::stable_sort(sorted.begin(), sorted.end(), c.less); // ties keep the natural order
        QList<int> expectedIds;
        for (const Person& p : sorted)
            expectedIds << p.id;
        EXPECT_EQ(ids(cds), expectedIds);
    }
    // Clearing the index field names returns the cursor to natural appending order.
    cds.SetIndexFieldNames(QString());
    EXPECT_EQ(ids(cds), expected([](const Person&) { return true; }));
}

TEST_F(Loaded, TheCursorFollowsItsRecordWhenTheOrderChangesOrItsKeyIsEdited) {
    cds.SetRecNo(57);
    const QString nome = cds.FieldByName(QStringLiteral("NOME")).AsString();
    const int id = cds.FieldByName(QStringLiteral("ID")).AsInteger();
    // Changing the order keeps the cursor on the same record, so the id read before still matches.
    cds.SetIndexFieldNames(QStringLiteral("NOME;ID"));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), id);

    cds.Edit();
    // "AAA first" sorts before every generated name under case-sensitive comparison: all start
    // with A, b, C, D, e or O, and "AA" < "An". The edited record therefore moves to RecNo 1 with
    // the cursor following it.
    cds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("AAA first"));
    cds.Post();
    EXPECT_EQ(cds.RecNo(), 1);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), id);
    // "zzz last" sorts after every other name, so the appended record lands at the end and the
    // cursor goes with it.
    add(cds, {5000, QStringLiteral("zzz last"), {}, {}, {}});
    EXPECT_EQ(cds.RecNo(), cds.RecordCount());
    // A duplicate name is placed among its equals; the record before it must not sort after it.
    add(cds, {5001, nome, {}, {}, {}});
    EXPECT_EQ(cds.FieldByName(QStringLiteral("NOME")).AsString(), nome);
    cds.Prior();
    EXPECT_LE(cds.FieldByName(QStringLiteral("NOME")).AsString(), nome);
    QStringList seen;
    for (cds.First(); !cds.Eof(); cds.Next())
        seen << cds.FieldByName(QStringLiteral("NOME")).AsString();
    // is_sorted uses QString's case-sensitive operator<, the same order the NOME;ID index is
    // expected to give.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(Loaded, ABadIndexIsRefusedAndTheOldOrderStays) {
    cds.SetIndexFieldNames(QStringLiteral("ID"));
    // An index naming an unknown field throws and leaves IndexFieldNames and the current order as
    // they were.
    EXPECT_THROW(cds.SetIndexFieldNames(QStringLiteral("ID;NADA")), EDatabaseError);
    EXPECT_EQ(cds.IndexFieldNames(), QStringLiteral("ID"));
    EXPECT_THROW(cds.SetIndexName(QStringLiteral("NADA")), EDatabaseError);
    const QList<int> order = ids(cds);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

// ----------------------------------------------------------------- filters

TEST_F(Loaded, FiltersKeepTheRecordsTheirExpressionAccepts) {
    struct Case {
        const char* expression;
        std::function<bool(const Person&)> keep;
        // Only the cases that set this flag apply foCaseInsensitive; all others compare
        // case-sensitively.
        bool caseInsensitive = false;
    };
    const std::vector<Case> cases = {
        {"CIDADE = 'PORTO ALEGRE'",
         [](const Person& p) { return p.cidade == QLatin1String("PORTO ALEGRE"); }},
        {"cidade <> 'canoas'", [](const Person& p) { return p.cidade != QLatin1String("canoas"); }},
        {"NOME like 'A%'", [](const Person& p) { return p.nome.startsWith(QLatin1Char('A')); }},
        {"NOME like '_r%'", [](const Person& p) { return p.nome.mid(1, 1) == QLatin1String("r"); }},
        {"upper(NOME) like '%SILVA%'",
         [](const Person& p) { return p.nome.toUpper().contains(QLatin1String("SILVA")); }},
        {"NOME like ('%O''BRIEN%')",
         [](const Person& p) { return p.nome.contains(QLatin1String("O'Brien")); }, true},
        {"ID > 100 and ID <= 200", [](const Person& p) { return p.id > 100 && p.id <= 200; }},
        {"[CIDADE] = 'Canoas' or CIDADE = \"canoas\"",
         [](const Person& p) { return p.cidade.compare(QLatin1String("canoas"), Qt::CaseInsensitive) == 0; }},
        {"CIDADE = 'canoas'",
         [](const Person& p) { return p.cidade.compare(QLatin1String("canoas"), Qt::CaseInsensitive) == 0; },
         true},
        {"VALOR is null", [](const Person& p) { return p.valor.isNull(); }},
        {"VALOR <> null and VALOR >= 50.5",
         [](const Person& p) { return !p.valor.isNull() && p.valor.toDouble() >= 50.5; }},
        {"not (ID < 500) and not NOME like '%a'",
         [](const Person& p) { return p.id >= 500 && !p.nome.endsWith(QLatin1Char('a')); }},
        {"DATA >= '01/03/2024'", [](const Person& p) { return p.data >= QDate(2024, 3, 1); }},
        {"ID = 'abc'", [](const Person&) { return false; }},
        {"", [](const Person&) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Each case starts unfiltered and switches the filter on only after both expression and
        // options are set.
        cds.SetFiltered(false);
        cds.SetFilter(QString::fromUtf8(c.expression));
        cds.SetFilterOptions(c.caseInsensitive ? TFilterOptions(TFilterOption::foCaseInsensitive)
                                               : TFilterOptions());
        cds.SetFiltered(true);
        EXPECT_EQ(ids(cds), expected(c.keep));
    }
}

TEST_F(Loaded, ABadFilterIsRefusedAndTheOldOneStays) {
    cds.SetFilter(QStringLiteral("ID < 100"));
    cds.SetFiltered(true);
    const QList<int> kept = ids(cds);
    for (const char* bad : {"NOME = ", "NOME = 'x", "upper(NOME", "ID === 3", "ID = 1 and", "(ID = 1",
                            "[NOME = 1", "frobnicate(ID) = 1", "NOME ! 'a'", "ID is 3"}) {
        SCOPED_TRACE(bad);
        // Each malformed expression throws from SetFilter, and the previous expression stays in
        // Filter().
        EXPECT_THROW(cds.SetFilter(QLatin1String(bad)), EDatabaseError);
        EXPECT_EQ(cds.Filter(), QStringLiteral("ID < 100"));
    }
    // While filtering is on, an unknown field name is rejected at SetFilter and the kept records
    // do not change.
    EXPECT_THROW(cds.SetFilter(QStringLiteral("NADA = 1")), EDatabaseError); // unknown field
    EXPECT_EQ(ids(cds), kept);
    cds.SetFiltered(false);
    // With filtering off the same expression is stored unchecked; the error comes from
    // SetFiltered(true), which then leaves Filtered false.
    cds.SetFilter(QStringLiteral("NADA = 1")); // checked when switched on
    EXPECT_THROW(cds.SetFiltered(true), EDatabaseError);
    EXPECT_FALSE(cds.Filtered());
}

TEST_F(Loaded, ARecordEditedOutOfTheFilterLeavesTheCursor) {
    cds.SetIndexFieldNames(QStringLiteral("ID"));
    // The comparison is case-sensitive, so only "Canoas" passes, not "canoas".
    cds.SetFilter(QStringLiteral("CIDADE = 'Canoas'"));
    cds.SetFiltered(true);
    const int before = cds.RecordCount();
    cds.SetRecNo(2);
    // Reads the id one record ahead, then steps back so the cursor is on record 2 again before the
    // edit.
    const int third = [&] {
        cds.Next();
        const int id = cds.FieldByName(QStringLiteral("ID")).AsInteger();
        cds.Prior();
        return id;
    }();
    cds.Edit();
    // The new city fails the filter, so after Post the record leaves the visible set and the
    // cursor lands on what was the third record.
    cds.FieldByName(QStringLiteral("CIDADE")).setAsString(QStringLiteral("Gravataí"));
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), before - 1);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), third);
    // Id -1 sorts first under the ID index and passes the filter, so the appended record appears
    // at RecNo 1 and the count is restored.
    add(cds, {-1, {}, QStringLiteral("Canoas"), {}, {}});
    EXPECT_EQ(cds.RecNo(), 1);
    EXPECT_EQ(cds.RecordCount(), before);
}

// ----------------------------------------------------------- locate, keys

TEST_F(Loaded, LocateFindsTheFirstMatchingRecordInCursorOrder) {
    const Person& target = rows[123];
    struct Case {
        QString fields;
        QVariant values;
        TLocateOptions options;
        // A null match function means Locate must return false and leave the cursor where it was.
        std::function<bool(const Person&)> match; // null: expect no match
    };
    const std::vector<Case> cases = {
        {QStringLiteral("ID"), target.id, {}, [&](const Person& p) { return p.id == target.id; }},
        {QStringLiteral("ID"),
         QString::number(target.id),
         {},
         [&](const Person& p) { return p.id == target.id; }},
        {QStringLiteral("NOME;CIDADE"),
         QVariantList{target.nome, target.cidade},
         {},
         [&](const Person& p) { return p.nome == target.nome && p.cidade == target.cidade; }},
        {QStringLiteral("CIDADE"), QStringLiteral("CANOAS"), TLocateOption::loCaseInsensitive,
         [](const Person& p) { return p.cidade.toUpper() == QLatin1String("CANOAS"); }},
        {QStringLiteral("NOME"), QStringLiteral("Die"), TLocateOption::loPartialKey,
         [](const Person& p) { return p.nome.startsWith(QLatin1String("Die")); }},
        {QStringLiteral("NOME"), QStringLiteral("die"),
         TLocateOption::loPartialKey | TLocateOption::loCaseInsensitive,
         [](const Person& p) { return p.nome.startsWith(QLatin1String("die"), Qt::CaseInsensitive); }},
        {QStringLiteral("VALOR"), QVariant(), {}, [](const Person& p) { return p.valor.isNull(); }},
        {QStringLiteral("NOME"), QStringLiteral("Die"), {}, nullptr},
        {QStringLiteral("ID"), QStringLiteral("abc"), {}, nullptr},
    };
    for (const QString& index :
         {QString(), QStringLiteral("NOME;ID"), QStringLiteral("ID"), QStringLiteral("CIDADE")}) {
        cds.SetIndexFieldNames(index);
        for (const Case& c : cases) {
            SCOPED_TRACE(
                (index + QLatin1Char(' ') + c.fields + QLatin1Char('=') + c.values.toString()).toStdString());
            // Each search starts from record 7 so a failed Locate can be checked for leaving the
            // cursor unmoved.
            cds.SetRecNo(7);
            const int idBefore = cds.FieldByName(QStringLiteral("ID")).AsInteger();
            const bool found = cds.Locate(c.fields, c.values, c.options);
            EXPECT_EQ(found, bool(c.match));
            if (!c.match) {
                EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), idBefore);
                continue;
            }
            const int recNo = cds.RecNo();
            int first = 0;
            // Scans in the current index order for the first record the reference predicate
            // accepts; Locate must have stopped on that same record. DATA is left null because no
            // predicate reads it.
            for (cds.First(); !cds.Eof(); cds.Next()) {
                const Person p{cds.FieldByName(QStringLiteral("ID")).AsInteger(),
                               cds.FieldByName(QStringLiteral("NOME")).AsString(),
                               cds.FieldByName(QStringLiteral("CIDADE")).AsString(),
                               cds.FieldByName(QStringLiteral("VALOR")).Value(),
                               {}};
                if (c.match(p)) {
                    first = cds.RecNo();
                    break;
                }
            }
            EXPECT_EQ(recNo, first);
        }
    }
    // Two field names with a single value is a mismatch and throws.
    EXPECT_THROW(cds.Locate(QStringLiteral("ID;NOME"), 1), EDatabaseError);
}

TEST_F(Loaded, FindKeySearchesTheActiveIndex) {
    // FindKey needs an active index, and none is set yet.
    EXPECT_THROW(cds.FindKey({1}), EDatabaseError);
    cds.IndexDefs().Add(QStringLiteral("CIDADE_ID"), QStringLiteral("CIDADE;ID"),
                        TIndexOption::ixCaseInsensitive);
    cds.SetIndexName(QStringLiteral("CIDADE_ID"));
    const Person& target = rows[200];
    // The index is case-insensitive, so a lower-cased city plus the id finds the row.
    ASSERT_TRUE(cds.FindKey({target.cidade.toLower(), target.id}));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), target.id);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("CIDADE")).AsString().toLower(), target.cidade.toLower());
    // A key with fewer values than index fields matches on the leading field and lands on the
    // first such record. Case-insensitively canoas < novo hamburgo < porto alegre, so RecNo is 1
    // plus the number of canoas rows.
    ASSERT_TRUE(cds.FindKey({QStringLiteral("novo hamburgo")}));
    EXPECT_EQ(cds.RecNo(), 1 + int(std::count_if(rows.begin(), rows.end(), [](const Person& p) {
                               return p.cidade.compare(QLatin1String("novo hamburgo"), Qt::CaseInsensitive) <
                                      0;
                           })));
    EXPECT_FALSE(cds.FindKey({QStringLiteral("Pelotas")}));
    // More key values than index fields throws.
    EXPECT_THROW(cds.FindKey({1, 2, 3}), EDatabaseError);
}

// ------------------------------------------------------------------ nested

namespace {

class Nested : public ::testing::Test {
protected:
    Nested() {
        // The dataset field's child definitions describe each nested row; they are copied in
        // before CreateDataSet opens the master.
        TFieldDef& notas = tickets.FieldDefs().Add(QStringLiteral("LISTA_NOTAS"), TFieldType::ftDataSet);
        TFieldDefs childDefs;
        childDefs.Add(QStringLiteral("ID"), TFieldType::ftInteger);
        childDefs.Add(QStringLiteral("TEXTO"), TFieldType::ftString, 50);
        notas.ChildDefs = childDefs.Items();
        tickets.FieldDefs().Add(QStringLiteral("TICKET"), TFieldType::ftInteger);
        tickets.CreateDataSet();
        // Binding the detail to the master's dataset field makes it show the rows held by the
        // current master record.
        notes.SetDataSetField(&tickets.FieldByName(QStringLiteral("LISTA_NOTAS")));
    }

    // Detail rows are appended while the master is still in insert state, then the master Post
    // stores them with it.
    void ticket(int number, const QList<int>& noteIds) {
        tickets.Append();
        tickets.FieldByName(QStringLiteral("TICKET")).setAsInteger(number);
        for (int id : noteIds) {
            notes.Append();
            notes.FieldByName(QStringLiteral("ID")).setAsInteger(id);
            notes.FieldByName(QStringLiteral("TEXTO")).setAsString(QStringLiteral("nota %1").arg(id));
            notes.Post();
        }
        tickets.Post();
    }

    TClientDataSet tickets;
    TClientDataSet notes;
};

} // namespace

TEST_F(Nested, EachMasterRecordHasItsOwnRows) {
    ASSERT_TRUE(notes.Active());
    // With no master record yet there is nothing to hold a detail row, so Append throws.
    EXPECT_THROW(notes.Append(), EDatabaseError); // no master record to hold it
    ticket(1, {3, 1, 2});
    ticket(2, {7});
    ticket(3, {});
    // The detail index orders each master's own rows, so 3,1,2 walks as 1,2,3.
    notes.SetIndexFieldNames(QStringLiteral("ID"));

    tickets.First();
    EXPECT_EQ(ids(notes), (QList<int>{1, 2, 3}));
    tickets.Next();
    EXPECT_EQ(ids(notes), QList<int>{7});
    tickets.Next();
    EXPECT_TRUE(notes.IsEmpty());

    tickets.First();
    // EmptyDataSet on the detail clears only the rows of the current master (ticket 1); ticket 2
    // keeps its row.
    notes.EmptyDataSet(); // the first ticket's rows only
    tickets.Next();
    EXPECT_EQ(ids(notes), QList<int>{7});

    // Rows added under a master that is then cancelled are dropped with it, leaving ticket 2's
    // single row.
    tickets.Append(); // a cancelled master takes its new rows with it
    notes.Append();
    notes.FieldByName(QStringLiteral("ID")).setAsInteger(99);
    tickets.Cancel();
    EXPECT_EQ(ids(notes), QList<int>{7});

    // Deleting ticket 2 takes its rows and moves the master to ticket 3, which has none.
    tickets.Delete(); // the shown rows go with their master
    EXPECT_EQ(tickets.FieldByName(QStringLiteral("TICKET")).AsInteger(), 3);
    EXPECT_TRUE(notes.IsEmpty());
    // Closing the master deactivates the detail.
    tickets.Close();
    EXPECT_FALSE(notes.Active());
}

TEST_F(Nested, ADetailOutlivingOrPredeceasingItsMasterIsLetGo) {
    ticket(1, {1});
    {
        // A detail destroyed while bound clears the field's NestedDataSet link when it leaves
        // scope.
        TClientDataSet other;
        other.SetDataSetField(&tickets.FieldByName(QStringLiteral("LISTA_NOTAS")));
        EXPECT_EQ(tickets.FieldByName(QStringLiteral("LISTA_NOTAS")).NestedDataSet(), &other);
    }
    EXPECT_EQ(tickets.FieldByName(QStringLiteral("LISTA_NOTAS")).NestedDataSet(), nullptr);
    tickets.Next();
    auto master = std::make_unique<TClientDataSet>();
    TFieldDefs childDefs;
    childDefs.Add(QStringLiteral("X"), TFieldType::ftInteger);
    master->FieldDefs().Add(QStringLiteral("N"), TFieldType::ftDataSet).ChildDefs = childDefs.Items();
    master->CreateDataSet();
    TClientDataSet detail;
    detail.SetDataSetField(&master->FieldByName(QStringLiteral("N")));
    // Destroying the master clears the detail's DataSetField and deactivates it, after which Open
    // throws for lack of a source.
    master.reset();
    EXPECT_EQ(detail.DataSetField(), nullptr);
    EXPECT_FALSE(detail.Active());
    EXPECT_THROW(detail.Open(), EDatabaseError);
}

// ------------------------------------------------------------- big sets

TEST(ClientDataSetBigSet, StaysInOrderThroughThousandsOfInsertsEditsAndDeletes) {
    // Enough records for the cursor's list to split and shrink many times.
    TClientDataSet cds;
    define(cds);
    // ID follows VALOR in the index so records with equal values order by id, which the multiset
    // of (valor, id) pairs mirrors.
    cds.SetIndexFieldNames(QStringLiteral("VALOR;ID"));
    std::multiset<std::pair<double, int>> expected;
    unsigned seed = 11;
    // Returns 0..below-1 from the same kind of fixed-seed generator as people(), so runs repeat
    // exactly.
    auto random = [&seed](int below) {
        return int(((seed = seed * 1103515245u + 12345u) >> 8) % unsigned(below));
    };
    // With logging on, all 6000 records are logged inserts.
    for (int id = 0; id < 6000; ++id) {
        const double valor = random(3000);
        add(cds, {id, {}, {}, valor, {}});
        expected.insert({valor, id});
    }
    for (int k = 0; k < 6000; ++k) {
        // Picks a uniformly drawn record in 1..RecordCount.
        cds.SetRecNo(1 + random(cds.RecordCount()));
        const std::pair<double, int> was{cds.FieldByName(QStringLiteral("VALOR")).AsFloat(),
                                         cds.FieldByName(QStringLiteral("ID")).AsInteger()};
        // Erasing through find removes exactly one matching pair; erase by value would remove
        // every equal element.
        expected.erase(expected.find(was));
        // Every third step deletes (k = 0, 3, … 5997: 2000 deletions), leaving 4000 records; the
        // other steps change VALOR and reinsert the pair.
        if (k % 3 == 0) {
            cds.Delete();
            continue;
        }
        const double valor = random(3000);
        cds.Edit();
        cds.FieldByName(QStringLiteral("VALOR")).setAsFloat(valor);
        cds.Post();
        expected.insert({valor, was.second});
        // After Post the record moves to its new place in the index and the cursor must still be
        // on it.
        EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), was.second); // the cursor followed it
    }
    std::vector<std::pair<double, int>> walked;
    for (cds.First(); !cds.Eof(); cds.Next())
        walked.push_back({cds.FieldByName(QStringLiteral("VALOR")).AsFloat(),
                          cds.FieldByName(QStringLiteral("ID")).AsInteger()});
    // The multiset iterates in (valor, id) order, matching the VALOR;ID index because ids are
    // unique.
    const std::vector<std::pair<double, int>> reference(expected.begin(), expected.end());
    EXPECT_EQ(walked, reference);
    // Deletes from the last record until empty, exercising removal from the back of the cursor's
    // list.
    for (cds.Last(); !cds.IsEmpty();) // and from the back
        cds.Delete();
    // Every record was inserted and deleted in this session, so no change remains logged.
    EXPECT_EQ(cds.ChangeCount(), 0); // records inserted and then deleted leave nothing behind
}
