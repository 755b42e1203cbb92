/*
 * Exercises the path from a query through a named provider into a client dataset, against a
 * temporary database. Edits, inserts and deletes are cached in the client dataset until
 * ApplyUpdates writes them. Each test checks both the resulting table rows and the exact
 * non-select statements that were sent. The fixture's trace hook records those statements in
 * writes, so a test clears writes right before the apply it inspects. The conflict and transaction
 * tests use fresh databases or second connections to play another station.
 */
#include "db/DataSetProvider.h"

#include "db/ClientDataSet.h"
#include "db/Exception.h"
#include "db/KxClientDataSet.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// CLIENTE_T row 1 fills every column, including the date, timestamp and memo, while row 2 is null
// past CIDADE. SEMCHAVE has no primary key, so rows there can only be found by their loaded
// values.
const QString kSchema = QStringLiteral(R"(
create table CIDADE_T (NOME varchar(20) not null primary key, UF char(2));
create table CLIENTE_T (
    ID integer not null primary key, NOME varchar(30), CIDADE varchar(20), SALDO numeric(15,2),
    NASC date, VISTO timestamp, OBS blob sub_type 1);
create table SEMCHAVE (A integer, B varchar(10));
insert into CIDADE_T values ('Canoas', 'RS');
insert into CIDADE_T values ('Joinville', 'SC');
insert into CLIENTE_T values (1, 'Ana', 'Canoas', 10.5, '1990-01-02', '2024-03-01 10:20:30.123', 'nota');
insert into CLIENTE_T values (2, 'Bruno', 'Joinville', null, null, null, null);
insert into CLIENTE_T values (3, 'Carla', 'Canoas', 0.1, '2001-12-31', '2024-03-02 00:00:00', null);
insert into SEMCHAVE values (1, 'um');
insert into SEMCHAVE values (2, 'dois');
)");

// A client dataset on a query through a provider, as the screens wire them.
struct Editable {
    // All three components are children of owner and are destroyed with the struct; the query runs
    // on the caller's connection.
    Editable(TSQLConnection& connection, const QString& sql)
        : query(new TSQLQuery(&owner, &connection))
        , provider(new TDataSetProvider(&owner))
        , cds(new TClientDataSet(&owner)) {
        query->SetSQL(sql);
        // The client dataset finds its provider by object name, so this name must match
        // SetProviderName below, and the provider needs its dataset before Open fetches.
        provider->setObjectName(QStringLiteral("dspTeste"));
        provider->SetDataSet(query);
        cds->SetProviderName(QStringLiteral("dspTeste"));
        // Open fetches every row of the query through the provider into the client dataset's
        // cache.
        cds->Open();
    }

    // Members are built in declaration order, so owner must stay above the pointers: the
    // initializer list passes its address to each new component.
    QObject owner;
    TSQLQuery* query;
    TDataSetProvider* provider;
    TClientDataSet* cds;
};

class Provider : public ::testing::Test {
protected:
    // db is declared before c, so the reference binds to a connection that already exists; the
    // hook captures this to fill writes.
    Provider() : db(kSchema, QStringLiteral("provider-test")), c(db.connection()) {
        c.SetTraceHook([this](const TTraceEvent& e) {
            // Statements starting with lowercase select are dropped, so the fetches made by the
            // helpers below never show up in writes.
            if (e.kind == TTraceEvent::Statement && !e.sql.startsWith(QLatin1String("select")))
                writes << e.sql;
        });
    }

    // Every row of a table, ordered, as "a|b|c" texts.
    QStringList rows(const QString& sql) {
        // A parentless query that lives only for this call, so it doesn't stay open on the
        // connection.
        TSQLQuery q(nullptr, &c);
        q.SetSQL(sql);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 0; i < q.FieldCount(); ++i)
                values << (q.Fields(i).IsNull() ? QStringLiteral("null") : q.Fields(i).AsString());
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    // NOME and SALDO of client 1, nothing when it is gone.
    static QStringList rowOne(TSQLConnection& on) {
        TSQLQuery q(nullptr, &on);
        q.SetSQL(QStringLiteral("select NOME, SALDO from CLIENTE_T where ID = 1"));
        q.Open();
        // When the row is gone the result is an empty list, so a delete by another station
        // compares as {} instead of failing.
        return q.Eof() ? QStringList() : QStringList{q.Fields(0).AsString(), q.Fields(1).AsString()};
    }
    QStringList clientes() {
        return rows(QStringLiteral("select ID, NOME, CIDADE, SALDO from CLIENTE_T order by ID"));
    }

    void exec(TSQLConnection& on, const QString& sql) {
        TSQLQuery q(nullptr, &on);
        q.SetSQL(sql);
        q.ExecSQL();
    }

    // Locate, Edit, set, Post: the change stays in the client dataset's cache until ApplyUpdates.
    // key is A for SEMCHAVE. A failed ASSERT_TRUE returns only from this helper.
    void edit(TClientDataSet& cds, int id, const QString& field, const QVariant& value,
              const QString& key = QStringLiteral("ID")) {
        ASSERT_TRUE(cds.Locate(key, id));
        cds.Edit();
        cds.FieldByName(field).SetValue(value);
        cds.Post();
    }

    TempDatabase db;
    TSQLConnection& c;
    // Non-select SQL texts seen by the trace hook, in the order they ran.
    QStringList writes;
};

} // namespace

TEST_F(Provider, EditsInsertsAndDeletesReachTheTable) {
    Editable e(c, QStringLiteral("select * from CLIENTE_T order by ID"));
    TClientDataSet& cds = *e.cds;
    ASSERT_EQ(cds.RecordCount(), 3);
    edit(cds, 2, QStringLiteral("NOME"), QStringLiteral("Bruna"));
    // Row 1 has every column loaded, so its update must match a timestamp with milliseconds, a
    // date and the memo back.
    edit(cds, 1, QStringLiteral("SALDO"), 99.99); // the row with a timestamp, a date and a memo
    cds.Append();
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(4);
    cds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Davi"));
    // A 5000-character memo checks that blob text far longer than any varchar here is written
    // whole.
    cds.FieldByName(QStringLiteral("OBS")).setAsString(QString(5000, QLatin1Char('m')));
    cds.Post();
    ASSERT_TRUE(cds.Locate(QStringLiteral("ID"), 3));
    cds.Delete();

    // ApplyUpdates returns how many changes failed; 0 with zero tolerance means every change
    // reached the table and the cache has no pending changes.
    EXPECT_EQ(cds.ApplyUpdates(0), 0);
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(clientes(), (QStringList{"1|Ana|Canoas|99.99", "2|Bruna|Joinville|null", "4|Davi|null|null"}));
    EXPECT_EQ(rows(QStringLiteral("select char_length(OBS) from CLIENTE_T where ID = 4")),
              QStringList{"5000"});
    // applied changes are merged: applying again writes nothing
    writes.clear();
    EXPECT_EQ(cds.ApplyUpdates(0), 0);
    EXPECT_TRUE(writes.isEmpty());
}

// The where clause carries the original key and every other loaded non-blob column. A null
// original becomes "is null" instead of a parameter, so row 2 binds three parameters fewer than
// row 3. OBS, the blob, is in no where clause.
TEST_F(Provider, AnUpdateWritesTheChangedFieldsAndMatchesEveryOtherLoadedValue) {
    Editable e(c, QStringLiteral("select * from CLIENTE_T"));
    edit(*e.cds, 2, QStringLiteral("NOME"), QStringLiteral("Bruna"));
    // Changing the key itself: the where must use the loaded 3, while the set writes 30.
    edit(*e.cds, 3, QStringLiteral("ID"), 30);
    writes.clear();
    e.cds->ApplyUpdates(0);
    EXPECT_EQ(
        writes,
        (QStringList{
            "update CLIENTE_T set NOME = :P1 where ID = :P2 and NOME = :P3 and CIDADE = :P4 and SALDO is "
            "null and NASC is null and VISTO is null",
            "update CLIENTE_T set ID = :P1 where ID = :P2 and NOME = :P3 and CIDADE = :P4 and SALDO = :P5 "
            "and NASC = :P6 and VISTO = :P7",
        }));
    EXPECT_EQ(rows(QStringLiteral("select ID from CLIENTE_T order by ID")), (QStringList{"1", "2", "30"}));
}

TEST_F(Provider, ARowAnotherStationChangedOrRemovedIsAConflictNotAnOverwrite) {
    struct Case {
        const char* other; // what the other station did first
        const char* field; // what this station changes (empty: deletes)
    };
    // Case two: the other station changed SALDO and this one changes NOME, and it still conflicts
    // because SALDO is in the where. Case three: a delete also matches every loaded value.
    const Case cases[] = {
        {"update CLIENTE_T set NOME = 'Outra' where ID = 1", "NOME"},
        {"update CLIENTE_T set SALDO = 1 where ID = 1", "NOME"},
        {"update CLIENTE_T set NOME = 'Outra' where ID = 1", ""},
        {"delete from CLIENTE_T where ID = 1", "NOME"},
        {"delete from CLIENTE_T where ID = 1", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.other) + " / " + k.field);
        // Each case starts from a fresh database, so one case's changes can't reach the next.
        TempDatabase fresh(kSchema, QStringLiteral("provider-test"));
        Editable e(fresh.connection(), QStringLiteral("select * from CLIENTE_T"));
        // A second connection plays the other station; its statement runs after this station
        // loaded the rows and before it applies.
        auto other = fresh.connect();
        exec(*other, QLatin1String(k.other));
        // What the other station left in the table, to prove afterwards that the failed apply
        // overwrote nothing.
        const QStringList theirs = rowOne(fresh.connection());
        ASSERT_TRUE(e.cds->Locate(QStringLiteral("ID"), 1));
        // An empty field text means this station deletes the row.
        if (*k.field) {
            e.cds->Edit();
            e.cds->FieldByName(QLatin1String(k.field)).setAsString(QStringLiteral("Minha"));
            e.cds->Post();
        } else {
            e.cds->Delete();
        }
        try {
            e.cds->ApplyUpdates(0);
            ADD_FAILURE() << "the apply passed";
        } catch (const EDatabaseError& error) {
            // The test expects a where clause that matches no row to surface as this message.
            EXPECT_EQ(error.message(), QStringLiteral("Record not found or changed by another user"));
        }
        EXPECT_EQ(e.cds->ChangeCount(), 1); // the change is still pending
        EXPECT_EQ(rowOne(fresh.connection()), theirs);
    }
}

// The Kx client dataset builds its own provider over the SQL. SetKeyFields makes ID the only
// column in the where, so the other station's NOME change on row 1 is kept, not a conflict.
TEST_F(Provider, KeyFieldsIdentifyTheRowAndAreNotWritten) {
    TKxClientDataSet cds;
    cds.SetSQLConnection(&c);
    cds.SetSQL(QStringLiteral("select * from CLIENTE_T"));
    cds.SetKeyFields({QStringLiteral("ID")});
    cds.Open();
    auto other = db.connect();
    exec(*other, QStringLiteral("update CLIENTE_T set NOME = 'Outra' where ID = 1"));
    edit(cds, 1, QStringLiteral("SALDO"), 5);
    edit(cds, 3, QStringLiteral("ID"), 33); // a key field: never written
    // Located by its cached ID 33, the row still keeps 3 as its original key. With the previous
    // edit it makes one change of row 3, so one update writes only NOME, found by ID 3.
    edit(cds, 33, QStringLiteral("NOME"), QStringLiteral("Carol"));
    writes.clear();
    EXPECT_EQ(cds.ApplyUpdates(0), 0);
    EXPECT_EQ(writes, (QStringList{"update CLIENTE_T set SALDO = :P1 where ID = :P2",
                                   "update CLIENTE_T set NOME = :P1 where ID = :P2"}));
    EXPECT_EQ(clientes(), (QStringList{"1|Outra|Canoas|5", "2|Bruno|Joinville|null", "3|Carol|Canoas|0.1"}));
    // a flag set later, on the open set, counts as well
    cds.SetKeyFields({QStringLiteral("NOME")});
    // Calling SetKeyFields again on the open set replaces the flags: NOME gets only pfInKey, and
    // ID goes back to only pfInUpdate.
    EXPECT_EQ(cds.FieldByName(QStringLiteral("NOME")).ProviderFlags(),
              TProviderFlags(TProviderFlag::pfInKey));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).ProviderFlags(),
              TProviderFlags(TProviderFlag::pfInUpdate));
}

// Three changes, the middle one an insert of ID 2, which is already taken.
TEST_F(Provider, AFailedApplyChangesNothingAndRaisesItsFirstError) {
    const QStringList before = clientes();
    Editable e(c, QStringLiteral("select * from CLIENTE_T"));
    edit(*e.cds, 1, QStringLiteral("NOME"), QStringLiteral("Primeira"));
    e.cds->Append(); // a duplicate key
    e.cds->FieldByName(QStringLiteral("ID")).setAsInteger(2);
    e.cds->Post();
    edit(*e.cds, 3, QStringLiteral("NOME"), QStringLiteral("Terceira"));
    // With zero tolerance the one error is raised, and the table still equals before, so the good
    // edits were taken back too. All three changes stay pending.
    EXPECT_THROW(e.cds->ApplyUpdates(0), EDatabaseError);
    EXPECT_EQ(clientes(), before);
    EXPECT_EQ(e.cds->ChangeCount(), 3);

    // past the tolerance nothing is applied either, and the count comes back
    e.cds->Append();
    e.cds->FieldByName(QStringLiteral("ID")).setAsInteger(3);
    e.cds->Post();
    // Two failing inserts (ID 2 and ID 3) exceed the tolerance of 1. Nothing is applied, and the
    // error count is returned instead of raised.
    EXPECT_EQ(e.cds->ApplyUpdates(1), 2);
    EXPECT_EQ(clientes(), before);
    EXPECT_EQ(e.cds->ChangeCount(), 4);

    // within the tolerance the good changes are applied and the bad ones stay
    EXPECT_EQ(e.cds->ApplyUpdates(-1), 2);
    // Tolerance -1 has no limit: the two edits reach the table, the two inserts stay pending, and
    // 2 is returned.
    EXPECT_EQ(clientes(),
              (QStringList{"1|Primeira|Canoas|10.5", "2|Bruno|Joinville|null", "3|Terceira|Canoas|0.1"}));
    EXPECT_EQ(e.cds->ChangeCount(), 2);
}

TEST_F(Provider, AnApplyJoinsTheOpenTransactionAndTakesBackOnlyItsOwnStatements) {
    Editable e(c, QStringLiteral("select * from SEMCHAVE"));
    // The caller opens the transaction, so the apply runs inside it instead of starting its own.
    c.StartTransaction();
    exec(c, QStringLiteral("insert into SEMCHAVE values (10, 'antes')"));
    edit(*e.cds, 1, QStringLiteral("B"), QStringLiteral("UM"), QStringLiteral("A"));
    EXPECT_EQ(e.cds->ApplyUpdates(0), 0);
    // The apply leaves the caller's transaction open; the rollback below takes the apply's update
    // with the caller's insert.
    EXPECT_TRUE(c.InTransaction());
    c.Rollback(); // the caller's rollback takes the apply with it
    EXPECT_EQ(rows(QStringLiteral("select A, B from SEMCHAVE order by A")), (QStringList{"1|um", "2|dois"}));

    // Drops the cached edit, so the second round starts again from the loaded rows.
    e.cds->CancelUpdates();
    c.StartTransaction();
    exec(c, QStringLiteral("insert into SEMCHAVE values (10, 'antes')"));
    edit(*e.cds, 1, QStringLiteral("B"), QStringLiteral("UM"), QStringLiteral("A"));
    // Another connection changes row 2 first, so this station's update of row 2 matches nothing
    // and the apply fails.
    exec(*db.connect(), QStringLiteral("update SEMCHAVE set B = 'outro' where A = 2"));
    edit(*e.cds, 2, QStringLiteral("B"), QStringLiteral("DOIS"), QStringLiteral("A"));
    // The failed apply takes back its own row 1 update but not the caller's insert of 10, which
    // Commit then keeps.
    EXPECT_THROW(e.cds->ApplyUpdates(0), EDatabaseError);
    c.Commit();
    EXPECT_EQ(rows(QStringLiteral("select A, B from SEMCHAVE order by A")),
              (QStringList{"1|um", "2|outro", "10|antes"}));
}

TEST_F(Provider, ColumnsOfJoinedTablesAndExpressionsAreNeverWritten) {
    Editable e(c, QStringLiteral("select C.ID, C.NOME, T.UF, C.NOME || '!' as GRITO, C.CIDADE, T.NOME "
                                 "from CLIENTE_T C left join CIDADE_T T on T.NOME = C.CIDADE order by C.ID"));
    TClientDataSet& cds = *e.cds;
    // UF comes from the joined table and GRITO from an expression; with empty provider flags
    // neither is written or matched.
    EXPECT_EQ(cds.FieldByName(QStringLiteral("UF")).ProviderFlags(), TProviderFlags());
    EXPECT_EQ(cds.FieldByName(QStringLiteral("GRITO")).ProviderFlags(), TProviderFlags());
    // The second NOME column, from CIDADE_T, is renamed NOME_1; on the first row it holds Ana's
    // city.
    EXPECT_EQ(cds.FieldByName(QStringLiteral("NOME_1")).AsString(), QStringLiteral("Canoas"));
    cds.First();
    cds.Edit();
    cds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Anita"));
    // UF changes only in the cache; no statement touches CIDADE_T.
    cds.FieldByName(QStringLiteral("UF")).setAsString(QStringLiteral("XX"));
    cds.Post();
    writes.clear();
    EXPECT_EQ(cds.ApplyUpdates(0), 0);
    // Only the writable columns ID, NOME and CIDADE appear, the original NOME among them.
    EXPECT_EQ(writes,
              QStringList{"update CLIENTE_T set NOME = :P1 where ID = :P2 and NOME = :P3 and CIDADE = :P4"});
    EXPECT_EQ(rows(QStringLiteral("select UF from CIDADE_T order by NOME")), (QStringList{"RS", "SC"}));
}

TEST_F(Provider, TheUpdateTableCanBeNamedAndParametersReachTheQuery) {
    Editable e(c, QStringLiteral("select * from CLIENTE_T"));
    // Closing first lets the new query text be fetched on the next Open; FetchParams copies the
    // query's :CIDADE parameter into the client dataset.
    e.cds->Close();
    e.query->SetSQL(QStringLiteral("select ID, NOME from CLIENTE_T where CIDADE = :CIDADE order by ID"));
    e.cds->FetchParams();
    ASSERT_EQ(e.cds->Params().Count(), 1);
    // Parameter lookup ignores case, so cidade finds :CIDADE; Canoas matches clients 1 and 3.
    e.cds->Params().ParamByName(QStringLiteral("cidade")).setAsString(QStringLiteral("Canoas"));
    e.cds->Open();
    EXPECT_EQ(e.cds->RecordCount(), 2);
    // Updates now target SEMCHAVE, which has no ID or NOME column, so the apply fails.
    e.provider->SetUpdateTableName(QStringLiteral("SEMCHAVE"));
    edit(*e.cds, 3, QStringLiteral("NOME"), QStringLiteral("x"));
    EXPECT_THROW(e.cds->ApplyUpdates(0), EDatabaseError); // SEMCHAVE has no such columns

    // No provider carries the name nenhum, so Open can't find one and raises.
    TClientDataSet orphan;
    orphan.SetProviderName(QStringLiteral("nenhum"));
    EXPECT_THROW(orphan.Open(), EDatabaseError);
}
