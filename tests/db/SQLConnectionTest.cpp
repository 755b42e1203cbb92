/*
 * Exercises the database layer against a temporary Firebird database built from a fixed schema:
 * connection settings, binding and reading every column type, text conversion, server errors,
 * autocommit and explicit transactions, transaction scopes, stored procedures, generators, the
 * trace hook, embedded-file locking and lock waits between connections. The Connection fixture
 * owns a TempDatabase and borrows its connection. Its helpers build queries on that connection, or
 * count and insert on any connection they are given, so a test can compare what a second
 * connection from db.connect() sees. Most tests run statements with no explicit transaction open,
 * where each write commits by itself.
 */
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "db/SQLStoredProc.h"
#include "tests/fixtures/TempDatabase.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Schema run into each fixture database. ALLTYPES has one column per type the binding tests cover,
// LOG is the scratch table for the transaction and trace checks, and G is the sequence read by
// GeneratorValue. The set term lines switch the terminator so the procedure bodies, which contain
// semicolons, stay whole.
const QString kSchema = QStringLiteral(R"(
create table ALLTYPES (
    ID integer not null primary key,
    VC varchar(10), CH char(4), SI smallint, INTG integer, BI bigint, DBL double precision,
    NUM numeric(15,2), DECM decimal(9,4), DT date, TM time, TS timestamp,
    MEMO blob sub_type 1, BIN blob sub_type 0, FLAG boolean);
create table LOG (A integer, B varchar(10));
create sequence G;
set term ^ ;
create procedure DOUBLE_IT (X integer, LABEL varchar(20)) returns (Y integer, TXT varchar(30))
as begin Y = X * 2; TXT = LABEL || '!'; end^
create procedure WRITE_LOG (A integer, B varchar(10))
as begin insert into LOG values (:A, :B); end^
set term ; ^
)");

// Gives each test a fresh database. db is declared before c, so it is constructed first, and c
// refers into it, so c must not be used after db is gone.
class Connection : public ::testing::Test {
protected:
    // c is bound to the connection TempDatabase holds, so every helper that uses c talks to this
    // test's database.
    Connection() : db(kSchema, QStringLiteral("connection-test")), c(db.connection()) {}

    // Returns a heap query on c so a test can keep several alive at once; the caller owns it, and
    // nullptr is passed as the first constructor argument.
    std::unique_ptr<TSQLQuery> query(const QString& sql) {
        auto q = std::make_unique<TSQLQuery>(nullptr, &c);
        q->SetSQL(sql);
        return q;
    }

    // Takes the connection explicitly so a test can count through another connection and see what
    // is visible there; it reads column 0 of the single row that count(*) returns.
    int count(TSQLConnection& on, const QString& table) {
        TSQLQuery q(nullptr, &on);
        q.SetSQL(QStringLiteral("select count(*) from ") + table);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    // Sets only A, so B is NULL; on a connection with no open transaction the write commits at
    // once, as the trace test shows.
    void insertLog(TSQLConnection& on, int a) {
        TSQLQuery q(nullptr, &on);
        q.SetSQL(QStringLiteral("insert into LOG (A) values (:A)"));
        q.ParamByName(QStringLiteral("A")).setAsInteger(a);
        q.ExecSQL();
    }

    // Owns the database file for the lifetime of the test.
    TempDatabase db;
    // Reference into db, not owned.
    TSQLConnection& c;
};

} // namespace

// Every setter's value must come back unchanged, including the Params list with its odd spacing.
// ParamValue finds keys case-insensitively and drops the leading space, so 'CommitRetain= False'
// looked up as commitretain gives 'False'. Setting properties does not connect; the first query
// Open does.
TEST_F(Connection, KeepsItsConfigurationVerbatimAndOpensOnFirstStatement) {
    TSQLConnection conn;
    conn.SetConnectionName(QStringLiteral("FBLocal"));
    conn.SetDriverName(QStringLiteral("firebird"));
    conn.SetGetDriverFunc(QStringLiteral("getSQLDriverINTERBASE"));
    conn.SetLibraryName(QStringLiteral("dbexpuibfire15.dll"));
    conn.SetVendorLib(QStringLiteral("fbclient.dll"));
    conn.SetLoginPrompt(false);
    const QStringList params = {QStringLiteral("BlobSize=-1"),
                                QStringLiteral("CommitRetain= False"),
                                QStringLiteral("Database=") + db.path(),
                                QStringLiteral("DriverName=interbase"),
                                QStringLiteral("Interbase TransIsolation=ReadCommited"),
                                QStringLiteral("User_Name=sysdba"),
                                QStringLiteral("WaitOnLocks=True")};
    // Params() hands back a reference, and the list is assigned through it.
    conn.Params() = params;
    EXPECT_EQ(conn.ConnectionName(), QStringLiteral("FBLocal"));
    EXPECT_EQ(conn.DriverName(), QStringLiteral("firebird"));
    EXPECT_EQ(conn.GetDriverFunc(), QStringLiteral("getSQLDriverINTERBASE"));
    EXPECT_EQ(conn.LibraryName(), QStringLiteral("dbexpuibfire15.dll"));
    EXPECT_EQ(conn.VendorLib(), QStringLiteral("fbclient.dll"));
    EXPECT_FALSE(conn.LoginPrompt());
    EXPECT_EQ(conn.Params(), params);
    EXPECT_EQ(conn.ParamValue(QStringLiteral("commitretain")), QStringLiteral("False"));
    EXPECT_FALSE(conn.Connected());

    TSQLQuery q(nullptr, &conn);
    q.SetSQL(QStringLiteral("select 1 from rdb$database"));
    q.Open();
    EXPECT_TRUE(conn.Connected());
}

// Writes one row with every column set and one with only ID, then reads both back to check round
// trips, column metadata and how NULLs read through each accessor.
TEST_F(Connection, BindsAndReadsEveryTypeWithNulls) {
    // A long non-ASCII memo and an 80000-byte binary value (4 bytes repeated 20000 times) exercise
    // large text and binary blobs.
    const QString memo = QString(70000, QChar(u'ç'));
    QByteArray binary("\x00\x01\xff\x7f", 4);
    binary = binary.repeated(20000);
    // A leap day with milliseconds checks that the timestamp keeps both the date and the
    // sub-second time.
    const QDateTime ts(QDate(2024, 2, 29), QTime(23, 59, 58, 125));

    auto ins = query(QStringLiteral(
        "insert into ALLTYPES values (:ID, :VC, :CH, :SI, :INTG, :BI, :DBL, :NUM, :DECM, :DT, :TM, :TS, "
        ":MEMO, :BIN, :FLAG)"));
    // Parameter lookup ignores case: 'id' finds :ID.
    ins->ParamByName(QStringLiteral("id")).setAsInteger(1);
    ins->ParamByName(QStringLiteral("VC")).setAsString(QStringLiteral("Ação"));
    // CH is char(4), so these two characters come back padded to four.
    ins->ParamByName(QStringLiteral("CH")).setAsString(QStringLiteral("ÇA"));
    ins->ParamByName(QStringLiteral("SI")).setAsInteger(-32768);
    ins->ParamByName(QStringLiteral("INTG")).setAsInteger(2147483647);
    ins->ParamByName(QStringLiteral("BI")).setAsLargeInt(9007199254740993LL);
    ins->ParamByName(QStringLiteral("DBL")).setAsFloat(0.1);
    ins->ParamByName(QStringLiteral("NUM")).setAsFloat(2.675); // half away from zero, not 2.67
    ins->ParamByName(QStringLiteral("DECM")).setAsBCD(-1234.5678);
    ins->ParamByName(QStringLiteral("DT")).setAsDate(QDate(2024, 2, 29));
    ins->ParamByName(QStringLiteral("TM")).setAsTime(QTime(7, 8, 9, 500));
    ins->ParamByName(QStringLiteral("TS")).setAsDateTime(ts);
    ins->ParamByName(QStringLiteral("MEMO")).setAsMemo(memo);
    ins->ParamByName(QStringLiteral("BIN")).setAsBlob(binary);
    ins->ParamByName(QStringLiteral("FLAG")).setAsBoolean(true);
    EXPECT_EQ(ins->ExecSQL(), 1);

    // Clearing every parameter makes the second execution bind NULL for all of them but ID; a
    // cleared parameter binds NULL instead of raising "No value".
    for (int i = 0; i < ins->Params().Count(); ++i)
        ins->Params()[i].Clear();
    ins->ParamByName(QStringLiteral("ID")).setAsInteger(2);
    ins->ExecSQL();

    auto q = query(QStringLiteral("select * from ALLTYPES order by ID"));
    q->Open();
    // RecordCount is already 2 right after Open, before the rows are stepped through.
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("vc")).AsString(), QStringLiteral("Ação"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CH")).AsString(), QStringLiteral("ÇA  "))
        << "CHAR keeps its width";
    EXPECT_EQ(q->FieldByName(QStringLiteral("CH")).DataType(), TFieldType::ftFixedChar);
    EXPECT_EQ(q->FieldByName(QStringLiteral("CH")).Size(), 4);
    EXPECT_EQ(q->FieldByName(QStringLiteral("SI")).AsInteger(), -32768);
    EXPECT_EQ(q->FieldByName(QStringLiteral("INTG")).AsInteger(), 2147483647);
    EXPECT_EQ(q->FieldByName(QStringLiteral("BI")).AsLargeInt(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("DBL")).AsFloat(), 0.1);
    // 2.675 stored in numeric(15,2) reads back as 2.68, and the field reports BCD with a scale of
    // 2.
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("NUM")).AsFloat(), 2.68);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NUM")).DataType(), TFieldType::ftBCD);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NUM")).Column().scale, 2);
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("DECM")).AsFloat(), -1234.5678);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DT")).AsDateTime().date(), QDate(2024, 2, 29));
    // AsString formats dates as day/month/year.
    EXPECT_EQ(q->FieldByName(QStringLiteral("DT")).AsString(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("TM")).Value().toTime(), QTime(7, 8, 9, 500));
    EXPECT_EQ(q->FieldByName(QStringLiteral("TS")).AsDateTime(), ts);
    EXPECT_EQ(q->FieldByName(QStringLiteral("MEMO")).AsString(), memo);
    EXPECT_EQ(q->FieldByName(QStringLiteral("MEMO")).DataType(), TFieldType::ftMemo);
    EXPECT_EQ(q->FieldByName(QStringLiteral("BIN")).AsBytes(), binary);
    EXPECT_TRUE(q->FieldByName(QStringLiteral("FLAG")).AsBoolean());

    q->Next();
    // Starts at 1 to skip ID, the only column set in row 2. Every NULL reads as an empty string
    // and as zero.
    for (int i = 1; i < q->FieldCount(); ++i) {
        EXPECT_TRUE(q->Fields(i).IsNull()) << q->Fields(i).FieldName().toStdString();
        EXPECT_EQ(q->Fields(i).AsString(), QString());
        EXPECT_EQ(q->Fields(i).AsInteger(), 0);
    }
    // Moving past the last row sets Eof.
    q->Next();
    EXPECT_TRUE(q->Eof());
}

// One row of the text-conversion table: the column to write, the text bound with setAsString, and
// what AsString must give back.
struct TextCase {
    const char* column;
    QString text;
    const char* expected; // as read back with AsString; nullptr: the server refuses it
};

// Parameterised over TextCase while reusing the Connection fixture, so each case gets a fresh
// database.
class TextToColumn : public Connection, public ::testing::WithParamInterface<TextCase> {};

// Binds text to a typed column and leaves the conversion to the server. For a refused case it also
// checks that ALLTYPES is still empty, so the failed insert committed nothing.
TEST_P(TextToColumn, IsConvertedOrRefusedWithTheServersMessage) {
    const TextCase& tc = GetParam();
    // %1 is filled with the case's column name; only ID and that column are written.
    auto ins = query(QStringLiteral("insert into ALLTYPES (ID, %1) values (1, :V)").arg(tc.column));
    ins->ParamByName(QStringLiteral("V")).setAsString(tc.text);
    if (!tc.expected) {
        EXPECT_THROW(ins->ExecSQL(), EDatabaseError);
        EXPECT_EQ(count(c, QStringLiteral("ALLTYPES")), 0);
        return;
    }
    ins->ExecSQL();
    auto q = query(QStringLiteral("select %1 from ALLTYPES").arg(tc.column));
    q->Open();
    EXPECT_EQ(q->Fields(0).AsString().toStdString(), tc.expected);
}

// Accepted inputs include two date spellings that both read back as dd/mm/yyyy, integer text with
// surrounding spaces, and a varchar(10) value of exactly ten characters. Refused inputs include
// non-numeric text, the impossible date 31.02.2024, eleven characters for varchar(10), and 40000,
// which is beyond smallint's maximum of 32767.
INSTANTIATE_TEST_SUITE_P(Cases, TextToColumn,
                         ::testing::Values(TextCase{"DT", QStringLiteral("29.02.2024"), "29/02/2024"},
                                           TextCase{"DT", QStringLiteral("05/03/2024"), "05/03/2024"},
                                           TextCase{"TS", QStringLiteral("05/03/2024 10:11:12"),
                                                    "05/03/2024 10:11:12"},
                                           TextCase{"NUM", QStringLiteral("12.5"), "12.5"},
                                           TextCase{"INTG", QStringLiteral(" 42 "), "42"},
                                           TextCase{"INTG", QStringLiteral("abc"), nullptr},
                                           TextCase{"DT", QStringLiteral("31.02.2024"), nullptr},
                                           TextCase{"VC", QStringLiteral("exactly10!"), "exactly10!"},
                                           TextCase{"VC", QStringLiteral("eleven char"), nullptr},
                                           TextCase{"SI", QStringLiteral("40000"), nullptr}));

// The 40000 overflow from the text cases, here bound as an integer, must also raise
// EDatabaseError.
TEST_F(Connection, NumbersTooLargeForTheColumnAreRefused) {
    auto ins = query(QStringLiteral("insert into ALLTYPES (ID, SI) values (1, :V)"));
    ins->ParamByName(QStringLiteral("V")).setAsInteger(40000);
    EXPECT_THROW(ins->ExecSQL(), EDatabaseError);
}

// A parameter that was never set is an error that names it. Clear() and an empty string are both
// valid values: the first binds NULL, the second empty text, and the two rows stay distinct.
TEST_F(Connection, AParameterWithoutValueIsAnError) {
    auto ins = query(QStringLiteral("insert into LOG (A, B) values (:A, :B)"));
    ins->ParamByName(QStringLiteral("A")).setAsInteger(1);
    try {
        ins->ExecSQL();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No value for parameter 'B'"));
    }
    ins->ParamByName(QStringLiteral("B")).Clear();
    EXPECT_EQ(ins->ExecSQL(), 1) << "Clear() binds NULL on purpose";
    ins->ParamByName(QStringLiteral("B")).setAsString(QString());
    ins->ExecSQL();

    // nulls first puts the Clear() row first, so the next row is the one bound with an empty
    // string.
    auto q = query(QStringLiteral("select B from LOG order by B nulls first"));
    q->Open();
    EXPECT_TRUE(q->FieldByName(QStringLiteral("B")).IsNull());
    q->Next();
    EXPECT_FALSE(q->FieldByName(QStringLiteral("B")).IsNull()) << "empty text is text, not NULL";
    EXPECT_EQ(q->FieldByName(QStringLiteral("B")).AsString(), QStringLiteral(""));
}

// Each failing statement must raise EDatabaseError with the server's text and a non-zero gdsCode,
// and the connection must stay usable. One LOG insert after each of the 4 cases gives 4 rows, and
// no transaction is left open.
TEST_F(Connection, ErrorsCarryTheServersMessageAndTheConnectionGoesOn) {
    // Pairs of statement and expected message fragment: a syntax error, an unknown table, a
    // division by zero at run time, and NULL for the key column.
    struct {
        const char* sql;
        const char* fragment;
    } cases[] = {
        {"selec 1 from rdb$database", "Token unknown"},
        {"select * from NO_SUCH_TABLE", "Table unknown"},
        {"select 1/0 from rdb$database", "divide by zero"},
        {"insert into ALLTYPES (ID) values (null)", "validation error for column \"ALLTYPES\".\"ID\""}};
    for (const auto& tc : cases) {
        auto q = query(QString::fromUtf8(tc.sql));
        try {
            // Open is used even for the insert; each case must fail on the server error either
            // way.
            q->Open();
            ADD_FAILURE() << tc.sql;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(tc.fragment))) << e.what();
            EXPECT_NE(e.gdsCode(), 0);
        }
        insertLog(c, 1); // still usable, and nothing left half-done
    }
    EXPECT_EQ(count(c, QStringLiteral("LOG")), 4);
    EXPECT_FALSE(c.InTransaction());
}

// A duplicate key fails, and so does the update, because the existing row has ID 1, so ID - 1 is 0
// and 1/0 fails. Only the first row remains, both here and from a second connection, so no partial
// write was committed.
TEST_F(Connection, AFailedWriteOutsideATransactionLeavesNothing) {
    auto ins = query(QStringLiteral("insert into ALLTYPES (ID) values (:ID)"));
    ins->ParamByName(QStringLiteral("ID")).setAsInteger(1);
    ins->ExecSQL();
    EXPECT_THROW(ins->ExecSQL(), EDatabaseError);
    auto upd = query(QStringLiteral("update ALLTYPES set ID = 1 / (ID - 1)"));
    EXPECT_THROW(upd->ExecSQL(), EDatabaseError);
    EXPECT_EQ(count(c, QStringLiteral("ALLTYPES")), 1);
    auto other = db.connect();
    EXPECT_EQ(count(*other, QStringLiteral("ALLTYPES")), 1);
}

// Checks that autocommitted writes are visible in both directions.
TEST_F(Connection, StatementsOutsideATransactionAreSeenAtOnceByOtherConnections) {
    auto other = db.connect();
    EXPECT_EQ(count(*other, QStringLiteral("LOG")), 0); // its read transaction is now open
    insertLog(c, 1);
    // The other connection's read transaction began before this insert, yet it sees the row, so
    // its reads pick up rows committed after its first count.
    EXPECT_EQ(count(*other, QStringLiteral("LOG")), 1);
    insertLog(*other, 2);
    EXPECT_EQ(count(c, QStringLiteral("LOG")), 2);
}

// StartTransaction throws if a transaction is already open. Rows written inside a transaction are
// visible only to this connection until Commit, and Rollback discards them. Commit with nothing
// open throws, while Rollback with nothing open does nothing.
TEST_F(Connection, ExplicitTransactionsCommitOrRollBackAsAWhole) {
    auto other = db.connect();
    EXPECT_FALSE(c.InTransaction());
    c.StartTransaction();
    EXPECT_TRUE(c.InTransaction());
    EXPECT_THROW(c.StartTransaction(), EDatabaseError);
    insertLog(c, 1);
    insertLog(c, 2);
    EXPECT_EQ(count(c, QStringLiteral("LOG")), 2) << "a transaction sees its own writes";
    EXPECT_EQ(count(*other, QStringLiteral("LOG")), 0) << "others do not, until it commits";
    c.Rollback();
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(count(*other, QStringLiteral("LOG")), 0);

    // The overload that takes options, here with ReadCommitted isolation, must commit the same
    // way.
    c.StartTransaction({1, TTransIsolationLevel::ReadCommitted});
    insertLog(c, 3);
    c.Commit();
    EXPECT_EQ(count(*other, QStringLiteral("LOG")), 1);
    EXPECT_THROW(c.Commit(), EDatabaseError);
    EXPECT_NO_THROW(c.Rollback()) << "rolling back nothing is harmless in error paths";
}

// A scope opened with no transaction running starts and owns one, and rolls it back when left
// through an exception. Inside a caller's transaction it owns nothing, so its Commit leaves the
// outer transaction open, and the caller's Rollback still discards the insert. An owning scope
// that commits makes its work persist.
TEST_F(Connection, ATransactionScopeJoinsTheCallersAndRollsBackItsOwnOnError) {
    try {
        TTransactionScope scope(c);
        EXPECT_TRUE(scope.OwnsTransaction());
        insertLog(c, 1);
        throw Exception(QStringLiteral("step failed"));
    } catch (const Exception&) {
    }
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(count(c, QStringLiteral("LOG")), 0);

    c.StartTransaction();
    {
        TTransactionScope inner(c);
        EXPECT_FALSE(inner.OwnsTransaction());
        insertLog(c, 2);
        inner.Commit(); // the caller decides
    }
    EXPECT_TRUE(c.InTransaction());
    c.Rollback();
    EXPECT_EQ(count(c, QStringLiteral("LOG")), 0);

    {
        TTransactionScope scope(c);
        insertLog(c, 3);
        scope.Commit();
    }
    EXPECT_EQ(count(c, QStringLiteral("LOG")), 1);
}

// Procedure names match regardless of case, so double_it finds DOUBLE_IT. InputCount counts only X
// and LABEL. After ExecProc the outputs Y and TXT are read through ParamByName like inputs: 21
// gives 42 and 'ok' gives 'ok!'.
TEST_F(Connection, StoredProceduresTakeInputsAndFillOutputs) {
    TSQLStoredProc proc(nullptr, &c);
    proc.SetStoredProcName(QStringLiteral("double_it"));
    EXPECT_EQ(proc.InputCount(), 2);
    proc.ParamByName(QStringLiteral("X")).setAsInteger(21);
    proc.ParamByName(QStringLiteral("LABEL")).setAsString(QStringLiteral("ok"));
    proc.ExecProc();
    EXPECT_EQ(proc.ParamByName(QStringLiteral("Y")).AsInteger(), 42);
    EXPECT_EQ(proc.ParamByName(QStringLiteral("TXT")).AsString(), QStringLiteral("ok!"));

    // WRITE_LOG has no outputs and only inserts, so the check is made from a fresh connection.
    TSQLStoredProc write(nullptr, &c);
    write.SetStoredProcName(QStringLiteral("WRITE_LOG"));
    write.ParamByName(QStringLiteral("A")).setAsInteger(5);
    write.ParamByName(QStringLiteral("B")).setAsString(QStringLiteral("x"));
    write.ExecProc();
    EXPECT_EQ(count(*db.connect(), QStringLiteral("LOG")), 1) << "committed on its own";

    TSQLStoredProc missing(nullptr, &c);
    missing.SetStoredProcName(QStringLiteral("NO_SUCH_PROC"));
    // An unknown procedure name surfaces as EDatabaseError on ExecProc.
    EXPECT_THROW(missing.ExecProc(), EDatabaseError);
}

// GeneratorValue advances the sequence and returns the new value, by 1 unless a step is given: 1,
// then 2 through the lower-case name, then 2 + 10 = 12. A name that carries SQL text, or that
// names no sequence, throws.
TEST_F(Connection, GeneratorsAdvanceAndOnlyPlainNamesAreAccepted) {
    EXPECT_EQ(c.GeneratorValue(QStringLiteral("G")), 1);
    EXPECT_EQ(c.GeneratorValue(QStringLiteral("g")), 2);
    EXPECT_EQ(c.GeneratorValue(QStringLiteral("G"), 10), 12);
    EXPECT_THROW(c.GeneratorValue(QStringLiteral("G, 1) from rdb$database; --")), EDatabaseError);
    EXPECT_THROW(c.GeneratorValue(QStringLiteral("NO_SUCH_GEN")), EDatabaseError);
}

// The hook receives one event per traced action until it is replaced with an empty function. The
// insert gives a Statement event with its SQL, the bound pair A=7 and 1 row, followed by a Commit
// event. The select gives one Statement event with 1 row.
TEST_F(Connection, TheTraceHearsStatementsParametersRowsAndCommits) {
    QVector<TTraceEvent> events;
    c.SetTraceHook([&](const TTraceEvent& e) { events << e; });
    insertLog(c, 7);
    auto q = query(QStringLiteral("select A from LOG where A = :A"));
    q->ParamByName(QStringLiteral("A")).setAsInteger(7);
    q->Open();
    c.SetTraceHook({});

    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].kind, TTraceEvent::Statement);
    EXPECT_EQ(events[0].sql, QStringLiteral("insert into LOG (A) values (:A)"));
    EXPECT_EQ(events[0].params.value(0).first, QStringLiteral("A"));
    EXPECT_EQ(events[0].params.value(0).second.toInt(), 7);
    EXPECT_EQ(events[0].rows, 1);
    EXPECT_EQ(events[1].kind, TTraceEvent::Commit) << "a write outside a transaction commits";
    EXPECT_EQ(events[2].kind, TTraceEvent::Statement) << "a read does not";
    EXPECT_EQ(events[2].rows, 1);
}

// Another process holding the file: an embedded open must fail on the lock
// and never slip into a TCP connection to some local server.
TEST(EmbeddedConnection, ALockedFileIsAnErrorNotAServerFallback) {
    TempDatabase db(QStringLiteral("create table T (A integer);"));
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db.path()});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("select 'attached' from rdb$database;\n");
    // Waits up to 10000 ms for isql's output, which shows it is attached to the file before this
    // process tries to open it.
    ASSERT_TRUE(isql.waitForReadyRead(10000));
    try {
        auto c = db.connect();
        c->Open();
        ADD_FAILURE() << "opened a file another process holds";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("lock"))) << e.what();
    }
    // Ends isql and waits for it to exit, so the process is gone before the test returns.
    isql.write("quit;\n");
    isql.closeWriteChannel();
    isql.waitForFinished();
}

// The query has one named parameter and one bare ?; Open must throw rather than run it with only A
// bound.
TEST_F(Connection, ABarePositionalMarkerIsRefusedNotReadPastTheParameters) {
    auto q = query(QStringLiteral("select A from LOG where A = ? or A = :A"));
    q->ParamByName(QStringLiteral("A")).setAsInteger(1);
    EXPECT_THROW(q->Open(), EDatabaseError);
}

// Two stations updating one row: the second waits for the first, and when the
// first commits its write is run again instead of failing with an update
// conflict, so the later write wins.
TEST_F(Connection, AWriteWaitingOnAnotherConnectionsRowRunsAgainAfterItCommits) {
    insertLog(c, 1);
    auto first = db.connect();
    first->StartTransaction();
    first->Execute(QStringLiteral("update LOG set B = 'first' where A = 1"));

    // Carries any exception out of the worker thread so it can be checked on the main thread after
    // join.
    std::exception_ptr failure;
    std::thread second([&] {
        try {
            // Blocks on the row lock that first's open transaction holds.
            c.Execute(QStringLiteral("update LOG set B = 'second' where A = 1"));
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // the first commits only once the second is waiting for its row
    auto monitor = db.connect();
    // Loops with no timeout until a statement whose text contains 'second' is counted under
    // MON$STATE = 1. The Commit at the end of each round lets the next StartTransaction read fresh
    // data.
    for (bool waiting = false; !waiting;) {
        monitor->StartTransaction(); // a fresh snapshot of the monitoring tables
        waiting = monitor
                      ->Execute(QStringLiteral("select count(*) from MON$STATEMENTS where MON$STATE = 1 and "
                                               "MON$SQL_TEXT containing 'second'"))
                      .rows.value(0)
                      .value(0)
                      .toInt() > 0;
        monitor->Commit();
    }
    // Releasing the lock lets the waiting update go on; join makes sure the thread has finished
    // before failure is read.
    first->Commit();
    second.join();

    ASSERT_FALSE(failure) << "the waiting write failed instead of running again";
    // B holds 'second', so the waiting write ran after first committed instead of being lost.
    EXPECT_EQ(c.Execute(QStringLiteral("select B from LOG where A = 1")).rows.value(0).value(0).toString(),
              QStringLiteral("second"));
}
