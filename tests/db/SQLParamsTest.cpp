/*
 * Checks ParseNamedParams, which rewrites :name markers to ? and collects the names, and TParams,
 * which keeps one slot per name regardless of case and carries values across a rebuild.
 */
#include "db/SQLParams.h"

#include <gtest/gtest.h>

struct ParseCase {
    const char* sql;
    const char* expectedSql;
    QStringList names;
};

class NamedParams : public ::testing::TestWithParam<ParseCase> {};

// Compares the rewritten SQL and the name list; names keep the case they were written in, in the
// order they appear.
TEST_P(NamedParams, BecomePositionalOutsideQuotesAndComments) {
    const ParseCase& c = GetParam();
    const TParsedSql parsed = ParseNamedParams(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.sql.toStdString(), c.expectedSql);
    EXPECT_EQ(parsed.names, c.names);
}

// Colons inside single or double quotes, doubled quotes, line and block comments, and the 10:30
// literal are left alone. A name may hold digits, underscores and non-ASCII letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParams,
    ::testing::Values(
        ParseCase{"select * from T where A = :A and B = :b_2",
                  "select * from T where A = ? and B = ?",
                  {"A", "b_2"}},
        ParseCase{"update T set X = :V where X <> :v", "update T set X = ? where X <> ?", {"V", "v"}},
        ParseCase{"select ':NOPE', \"col:x\" from T where C=:C",
                  "select ':NOPE', \"col:x\" from T where C=?",
                  {"C"}},
        ParseCase{
            "select 'it''s :no' from T where C = :YES", "select 'it''s :no' from T where C = ?", {"YES"}},
        ParseCase{
            "select 1 -- :ignored\nfrom T where D = :D", "select 1 -- :ignored\nfrom T where D = ?", {"D"}},
        ParseCase{"select /* :x */ 1 from T where E=:E", "select /* :x */ 1 from T where E=?", {"E"}},
        ParseCase{"insert into T values (:Ação)", "insert into T values (?)", {"Ação"}},
        ParseCase{"select a from T where t = '10:30'", "select a from T where t = '10:30'", {}}));

// unique keeps the first spelling of each name, so :CODE adds nothing after :Code. Rebuild keeps
// the value of a name that is found again in any case, and leaves a new name unbound.
TEST(NamedParamsList, RepeatedNamesAreOneParameterWhateverTheirCase) {
    const TParsedSql parsed = ParseNamedParams(QStringLiteral("select :Code, :CODE, :other from T"));
    EXPECT_EQ(parsed.unique, (QStringList{"Code", "other"}));

    TParams params;
    params.Rebuild(parsed.unique);
    params.ParamByName(QStringLiteral("code")).setAsInteger(7);
    params.Rebuild({QStringLiteral("CODE"), QStringLiteral("NEW")});
    EXPECT_EQ(params.ParamByName(QStringLiteral("Code")).AsInteger(), 7) << "values survive a rebuild";
    EXPECT_FALSE(params.ParamByName(QStringLiteral("new")).IsBound());
}
