/*
 * Tests TSQLScript, which splits a script into statements with their starting lines and runs them
 * on a connection, and RecomputeIndexStatistics, each against a TempDatabase where a database is
 * needed.
 */
#include "db/SQLScript.h"

#include "db/DatabaseMaintenance.h"
#include "db/Exception.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/TempDatabase.h"

#include <gtest/gtest.h>

// Five statements come out. The comment line and the SET TERM lines produce none, semicolons
// inside comments and quotes do not split, the procedure ends at ^ while ^ is the terminator, and
// the last line counts even without a terminator. Lines count from 1 and give the statement's
// first line, so the table is at 2 and the tail at 8.
TEST(SQLScript, SplitsOnTheCurrentTerminatorAndKeepsQuotedText) {
    const QString script = QStringLiteral("-- header; with a semicolon\n"
                                          "create table T (A varchar(10)); /* ; */\n"
                                          "insert into T values ('a;b');\n"
                                          "SET TERM ^ ;\n"
                                          "create procedure P as begin insert into T values ('x'); end^\n"
                                          "SET TERM ; ^\n"
                                          "commit;\n"
                                          "insert into T values ('tail')");
    const auto statements = TSQLScript::Split(script);
    ASSERT_EQ(statements.size(), 5);
    EXPECT_EQ(statements[0].line, 2);
    EXPECT_EQ(statements[1].text, QStringLiteral("insert into T values ('a;b')"));
    EXPECT_EQ(statements[2].text,
              QStringLiteral("create procedure P as begin insert into T values ('x'); end"));
    EXPECT_EQ(statements[2].line, 5);
    EXPECT_EQ(statements[3].text, QStringLiteral("commit"));
    EXPECT_EQ(statements[4].line, 8);
}

TEST(SQLScript, RunsDdlThenDataAndRollsBackDataOnFailure) {
    TempDatabase db;
    TSQLConnection& c = db.connection();
    TSQLScript::Run(c, QStringLiteral("create table T (A integer not null primary key);\n"
                                      "insert into T values (1);\ninsert into T values (2);\ncommit;\n"));
    try {
        TSQLScript::Run(c, QStringLiteral("insert into T values (3);\n\ninsert into T values (1);\n"));
        FAIL() << "duplicate key accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Script line 3: "))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << e.what();
    }
    EXPECT_FALSE(c.InTransaction());
    TSQLQuery q(nullptr, &c);
    q.SetSQL(QStringLiteral("select count(*) from T"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 2) << "the failed script's insert of 3 is rolled back";
}

// The 1000 rows hold i / 10, which gives 100 distinct keys. The index was built on an empty table,
// so its stored statistic is 0 until it is recomputed, after which it is 1/100.
TEST(DatabaseMaintenance, IndexStatisticsFollowTheDataAfterABulkLoad) {
    TempDatabase db(QStringLiteral("create table T (A integer); create index T_A on T (A);"));
    TSQLConnection& c = db.connection();
    c.ExecuteDirect(
        QStringLiteral("execute block as declare i integer = 0; begin "
                       "while (i < 1000) do begin insert into T values (:i / 10); i = i + 1; end end"));
    auto selectivity = [&] {
        return c
            .Execute(QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = 'T_A'"))
            .rows.value(0)
            .value(0)
            .toDouble();
    };
    EXPECT_EQ(selectivity(), 0.0) << "an index made on an empty table";
    RecomputeIndexStatistics(c);
    EXPECT_NEAR(selectivity(), 1.0 / 100, 1e-6);
}
