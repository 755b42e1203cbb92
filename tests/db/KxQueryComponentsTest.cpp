/*
 * Tests the Kx query and client dataset. BuildSQL merges a base SQL text with named criteria and
 * bracketed string placeholders into the SQL that runs, while SQL() keeps returning the base. The
 * text tests need no database. The database tests use a temporary PRODUTO_T table to check when a
 * build happens, parameter passing, error mapping and state callbacks. The Kx client dataset wraps
 * such a query in an internal provider and needs SQLConnection set before it opens.
 */
#include "db/DataSetProvider.h"
#include "db/Exception.h"
#include "db/KxClientDataSet.h"
#include "db/KxSQLQuery.h"
#include "tests/fixtures/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The base text split into lines, as BuildSQL handles them; with no WHERE, GROUP BY or ORDER BY,
// the criteria go after the last line.
const QStringList kAgencia = {
    QStringLiteral("SELECT A.ID_AB, A.AGENCIA_AB, A.MUNICIPIO_AB, A.BANCO_AB, T.DESC_TA AS DESCBANCO"),
    QStringLiteral("FROM AGENCIA_BANCARIA A"),
    QStringLiteral("LEFT JOIN TABELA T ON T.NUM_TA = '50' AND T.COD_TA = A.BANCO_AB"),
};

struct Criterion {
    QString name;
    QString text;
    bool enabled;
};

// One build: base lines, criteria, placeholder values, and the lines BuildSQL is expected to
// produce.
struct BuildCase {
    const char* what;
    QStringList base;
    std::vector<Criterion> criteria;
    std::vector<std::pair<QString, QString>> values;
    QStringList built;
};

} // namespace

TEST(KxSQLQuery, BuildSQLPlacesTheEnabledCriteriaUnderTheWhere) {
    // Each criterion goes on its own line behind these seven spaces, and every one but the last
    // ends with " AND ".
    const QString in7 = QStringLiteral("       ");
    // Criteria go right below an existing WHERE line, otherwise before the first GROUP BY or ORDER
    // BY, otherwise at the end. A placeholder without a value becomes empty, and a bracket that is
    // never closed is left as text.
    const std::vector<BuildCase> cases = {
        {"the bank-branch example",
         kAgencia,
         {{"BANCO_CRITERIA", "A.BANCO_AB = '[BANCO_PARAM]'", false},
          {"AGENCIA_CRITERIA", "A.AGENCIA_AB LIKE '%[AGENCIA_PARAM]%'", true}},
         {{"AGENCIA_PARAM", "12"}},
         kAgencia + QStringList{"WHERE", in7 + "A.AGENCIA_AB LIKE '%12%'"}},
        {"no WHERE, GROUP BY or ORDER BY: WHERE at the end, criteria joined by AND",
         {"select * from T"},
         {{"A", "X = 1", true}, {"B", "Y = 2", true}},
         {},
         {"select * from T", "WHERE", in7 + "X = 1 AND ", in7 + "Y = 2"}},
        {"GROUP BY without WHERE: WHERE and criteria before the GROUP BY line",
         {"select X, count(*)", "from T", "GROUP BY X"},
         {{"A", "Y > 0", true}},
         {},
         {"select X, count(*)", "from T", "WHERE", in7 + "Y > 0", "GROUP BY X"}},
        {"GROUP BY and ORDER BY inside a line start lines of their own",
         {"select X, count(*) from T GROUP BY X ORDER BY X"},
         {{"A", "Y > 0", true}},
         {},
         {"select X, count(*) from T ", "WHERE", in7 + "Y > 0", "GROUP BY X ", "ORDER BY X"}},
        {"ORDER BY only, in any letter case for the line search",
         {"select * from T", "order by X"},
         {{"A", "Y > 0", true}},
         {},
         {"select * from T", "WHERE", in7 + "Y > 0", "order by X"}},
        {"a WHERE line of the base: criteria right below it",
         {"select * from T", "WHERE", "Z = 3", "AND W = 4"},
         {{"A", "Y > 0", true}, {"B", "V < 1", true}},
         {},
         {"select * from T", "WHERE", in7 + "Y > 0 AND ", in7 + "V < 1", "Z = 3", "AND W = 4"}},
        {"the marker becomes WHERE on a line of its own",
         {"select * from T \u00B4where\u00B4 1 = 1", "AND Z = 3 order by X"},
         {{"A", "Y > 0 AND", true}},
         {},
         {"select * from T ", "WHERE 1 = 1", in7 + "Y > 0 AND", "AND Z = 3 order by X"}},
        {"a placeholder twice, one without value, and placeholders in criteria",
         {"select '[A]' as C1, '[A]' as C2, '[B]' as C3 from T"},
         {{"A", "X = [A]", true}},
         {{"A", "7"}},
         {"select '7' as C1, '7' as C2, '' as C3 from T", "WHERE", in7 + "X = 7"}},
        {"no enabled criterion: the base text, placeholders replaced, no WHERE",
         {"select [COL] from T", "GROUP BY [COL]"},
         {{"A", "X = 1", false}},
         {{"COL", "X"}},
         {"select X from T", "GROUP BY X"}},
        {"an opening bracket without its closing one",
         {"select * from T WHERE X = '[A'"},
         {{"A", "Y = 1", true}},
         {},
         {"select * from T WHERE X = '[A'", in7 + "Y = 1"}},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        TKxSQLQuery q;
        q.SetSQL(c.base);
        for (const Criterion& item : c.criteria)
            q.Criteria().Add(item.name, item.text).SetEnabled(item.enabled);
        // Sets the value on the placeholder SetSQL collected, or adds the name when it wasn't
        // found.
        for (const auto& [name, value] : c.values)
            q.StringParams().FindStringParam(name) ? q.StringParams().FindStringParam(name)->SetValue(value)
                                                   : q.StringParams().Add(name).SetValue(value);
        q.BuildSQL();
        // Read through TSQLQuery, SQL gives the built text that will run; through TKxSQLQuery it
        // gives the base.
        EXPECT_EQ(static_cast<const TSQLQuery&>(q).SQL(), c.built);
        EXPECT_EQ(q.SQL(), c.base); // the base text stays
    }
}

TEST(KxSQLQuery, CollectsPlaceholdersByExactNameAndFindsThemWithoutCase) {
    TKxSQLQuery q;
    q.SetSQL(QStringLiteral("select * from T where A = '[Nome]' and B = '[NOME]' and C = '[Nome]'"));
    // The criterion's name is stored trimmed, as COND, and its text is scanned for placeholders
    // too.
    q.Criteria().Add(QStringLiteral("  COND  "), QStringLiteral("D = [Outro]"));
    // Names keep their exact case, so Nome and NOME are two parameters, and the repeated Nome
    // counts once.
    q.CollectStringParams();
    ASSERT_EQ(q.StringParams().Count(), 3);
    EXPECT_EQ(q.StringParams()[0].Name(), QStringLiteral("Nome"));
    EXPECT_EQ(q.StringParams()[1].Name(), QStringLiteral("NOME"));
    EXPECT_EQ(q.StringParams()[2].Name(), QStringLiteral("Outro"));
    // Lookups ignore case and return the first match, so nome finds Nome at index 0.
    EXPECT_EQ(q.StringParams().FindStringParam(QStringLiteral("nome")), &q.StringParams()[0]);
    EXPECT_EQ(q.FindCriterion(QStringLiteral("cond")), &q.Criteria()[0]);
    EXPECT_EQ(q.Criteria()[0].Name(), QStringLiteral("COND"));
    EXPECT_EQ(q.FindCriterion(QStringLiteral("nada")), nullptr);
    q.Criteria().Add();
    // An unnamed criterion is shown as Item followed by its index.
    EXPECT_EQ(q.Criteria().DisplayName(1), QStringLiteral("Item 1"));
    EXPECT_EQ(q.StringParams().DisplayName(0), QStringLiteral("Nome"));

    q.StringParams()[0].SetValue(QStringLiteral("x"));
    q.SetSQL(q.SQL()); // the same text keeps the values
    EXPECT_EQ(q.StringParams()[0].Value(), QStringLiteral("x"));
    q.SetSQL(QStringLiteral("select [Z] from T")); // a new one collects afresh
    // The new text collects Z, and Outro from the criterion stays after it.
    ASSERT_EQ(q.StringParams().Count(), 2);
    EXPECT_EQ(q.StringParams()[0].Name(), QStringLiteral("Z"));
    EXPECT_EQ(q.StringParams()[1].Name(), QStringLiteral("Outro"));
}

namespace {

// Two products of group 1 whose descriptions start with Bot, and one of group 2.
const QString kSchema = QStringLiteral(R"(
create table PRODUTO_T (COD varchar(10) not null primary key, DESCR varchar(40), GRUPO integer);
insert into PRODUTO_T values ('A1', 'Bota', 1);
insert into PRODUTO_T values ('A2', 'Botina', 1);
insert into PRODUTO_T values ('B1', 'Sandalia', 2);
)");

class KxOnDatabase : public ::testing::Test {
protected:
    KxOnDatabase() : db(kSchema, QStringLiteral("kx-test")) {}

    // Moves the given dataset's cursor from First to the end.
    QStringList codes(TClientDataSet& cds) {
        QStringList out;
        for (cds.First(); !cds.Eof(); cds.Next())
            out << cds.FieldByName(QStringLiteral("COD")).AsString();
        return out;
    }

    TempDatabase db;
};

} // namespace

TEST_F(KxOnDatabase, AQueryWithoutCriteriaBuildsWhenItOpensAndOneWithCriteriaRunsTheLastBuild) {
    TKxSQLQuery q(nullptr, &db.connection());
    q.SetSQL(QStringLiteral("select COD from PRODUTO_T where GRUPO = [G] order by COD"));
    // SetSQL already collected [G], so index 0 exists. A query without criteria builds on Open,
    // giving GRUPO = 2.
    q.StringParams()[0].SetValue(QStringLiteral("2"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("COD")).AsString(), QStringLiteral("B1"));

    TKxClientDataSet cds;
    cds.SetSQLConnection(&db.connection());
    cds.SetSQL(QStringLiteral("SELECT COD, DESCR FROM PRODUTO_T ORDER BY COD"));
    cds.Criteria().Add(QStringLiteral("DESCR"), QStringLiteral("DESCR like '[D]%'")).SetEnabled(false);
    // With the criterion disabled, the build adds no WHERE and all three rows come back.
    cds.BuildSQL();
    cds.Open();
    EXPECT_EQ(codes(cds), (QStringList{"A1", "A2", "B1"}));
    cds.Close();
    cds.FindCriterion(QStringLiteral("descr"))->SetEnabled(true);
    cds.StringParams().FindStringParam(QStringLiteral("D"))->SetValue(QStringLiteral("Bot"));
    cds.Open(); // not built again: the criterion waits for BuildSQL
    EXPECT_EQ(codes(cds), (QStringList{"A1", "A2", "B1"}));
    cds.Close();
    // Rebuilding with the criterion on produces DESCR like 'Bot%', leaving A1 and A2.
    cds.BuildSQL();
    cds.Open();
    EXPECT_EQ(codes(cds), (QStringList{"A1", "A2"}));
}

TEST_F(KxOnDatabase, TheClientDataSetTakesItsParametersFromItsQuery) {
    TKxClientDataSet cds;
    cds.SetSQLConnection(&db.connection());
    cds.SetSQL(QStringLiteral("select COD from PRODUTO_T where GRUPO = :GRUPO and COD like :PREFIXO || '%'"));
    // SetSQL alone exposes both colon parameters on the client dataset, with no Open or
    // FetchParams.
    ASSERT_EQ(cds.Params().Count(), 2);
    cds.Params().ParamByName(QStringLiteral("GRUPO")).setAsInteger(1);
    cds.Params().ParamByName(QStringLiteral("PREFIXO")).setAsString(QStringLiteral("A"));
    cds.Open();
    EXPECT_EQ(codes(cds), (QStringList{"A1", "A2"}));
    // The internal provider is named internal, and the client dataset refers to it by that name.
    EXPECT_EQ(cds.InternalProvider()->objectName(), QStringLiteral("internal"));
    EXPECT_EQ(cds.ProviderName(), QStringLiteral("internal"));
}

TEST_F(KxOnDatabase, WithoutAConnectionTheInternalProviderRefusesToOpen) {
    TKxClientDataSet cds;
    cds.SetSQL(QStringLiteral("select COD from PRODUTO_T"));
    try {
        cds.Open();
        FAIL() << "opened";
    } catch (const Exception& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral(
                "É necessário preencher a propriedade SQLConnection para utilizar o provider interno."));
    }
    // The refused Open leaves the dataset inactive.
    EXPECT_FALSE(cds.Active());
}

TEST_F(KxOnDatabase, UpdateErrorsComeBackAsPlainErrorsWithTheProvidersMessage) {
    TKxClientDataSet cds;
    cds.SetSQLConnection(&db.connection());
    cds.SetSQL(QStringLiteral("select * from PRODUTO_T"));
    cds.Open();
    cds.Append();
    cds.FieldByName(QStringLiteral("COD")).setAsString(QStringLiteral("A1")); // taken
    cds.Post();
    // Zero and unlimited tolerance both raise. The error is a plain Exception, not EDatabaseError,
    // and its message mentions PRIMARY.
    for (int tolerated : {0, -1}) {
        SCOPED_TRACE(tolerated);
        try {
            cds.ApplyUpdates(tolerated);
            FAIL() << "applied";
        } catch (const EDatabaseError&) {
            FAIL() << "a database error, not a plain one";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("PRIMARY"), Qt::CaseInsensitive)) << e.what();
        }
        // The failed insert stays pending after each attempt.
        EXPECT_EQ(cds.ChangeCount(), 1);
    }
}

TEST_F(KxOnDatabase, OnStateChangedFollowsEditsInsertsPostsAndCancels) {
    TKxClientDataSet cds;
    cds.SetSQLConnection(&db.connection());
    cds.SetSQL(QStringLiteral("select * from PRODUTO_T"));
    QList<TDataSetState> heard;
    // The callback receives the dataset and records its state after each state change.
    cds.SetOnStateChanged([&](TClientDataSet& ds) { heard << ds.State(); });
    cds.Open();
    cds.Edit();
    cds.FieldByName(QStringLiteral("DESCR")).setAsString(QStringLiteral("x"));
    cds.Post();
    cds.Append();
    cds.Cancel();
    cds.Insert();
    cds.FieldByName(QStringLiteral("COD")).setAsString(QStringLiteral("C1"));
    cds.Post();
    // Opening adds nothing to the list. Cancel returns to dsBrowse just as Post does, and Append
    // and Insert both report dsInsert.
    EXPECT_EQ(heard, (QList<TDataSetState>{TDataSetState::dsEdit, TDataSetState::dsBrowse,
                                           TDataSetState::dsInsert, TDataSetState::dsBrowse,
                                           TDataSetState::dsInsert, TDataSetState::dsBrowse}));
}
