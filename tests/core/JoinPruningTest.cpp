/*
 * Tests PruneJoins, which drops joins that nothing else in a select refers to and puts line breaks
 * before the from, join and where keywords. It also tests GravarSQL and Sistema::DumpQuerySql,
 * which write a query's statement to files under the SQL folder of the home and load the pruned
 * statement back into the query. The first two tests pin exact output, then which joins stay or
 * go. The GravarSQLTest fixture supplies a named query with two parameters on the main connection
 * of a system on a test database.
 */
#include "core/JoinPruning.h"

#include "core/Sistema.h"
#include "core/URotinas.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/SistemaHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// PruneJoins works on CRLF text, so the statements here are written with LF and converted.
QString crlf(const char* text) {
    return QString::fromUtf8(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

QString readFile(const QString& path) {
    QFile f(path);
    // An unreadable file yields "<missing>", which cannot equal any expected text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

} // namespace

TEST(JoinPruning, ExactTextOfTheBasicCases) {
    struct Case {
        QString statement;
        QString expected;
    };
    // In the cases below, ")where" has no blank before the keyword and is left alone. A statement
    // that is only an unused join prunes to nothing, and an empty line between two lines is
    // dropped.
    const Case cases[] = {
        // the line break goes in front of the blank before the keyword
        {QStringLiteral("select A.X from T A left join U B on B.ID = A.ID"),
         QStringLiteral("select A.X from T A\r\n ")},
        {QStringLiteral("select A.X, B.Y from T A left join U B on B.ID = A.ID"),
         QStringLiteral("select A.X, B.Y from T A\r\n left join U B on B.ID = A.ID")},
        {QStringLiteral("select 1 from T where X = 1"), QStringLiteral("select 1 from T\r\n where X = 1")},
        {QStringLiteral("select 1 from T)where X = 1"), QStringLiteral("select 1 from T)where X = 1")},
        {QStringLiteral("left join U B on B.ID = 1"), QStringLiteral("")},
        {crlf("a\n\nb\n"), crlf("a\nb\n")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PruneJoins(c.statement), c.expected) << c.statement.toStdString();
}

TEST(JoinPruning, KeepsExactlyTheJoinsSomethingRefersTo) {
    struct Case {
        const char* statement;
        QStringList kept;    // join texts that must stay
        QStringList removed; // join texts that must go
    };
    // Join aliases are matched regardless of case, including b.Y against B. A join without an
    // alias is kept when its table name is used. A derived table stays only if its alias Q is
    // referenced.
    const Case cases[] = {
        {"select A.X from T A\nleft join U B on (B.ID = A.ID)\ninner join V as C on C.ID = A.ID\nwhere A.X = "
         "1",
         {},
         {"join U B", "join V as C"}},
        {"select A.X from T A\nleft join U B on B.ID = A.ID\nwhere b.Y = 2", {"join U B"}, {}},
        {"select U.X from T A\nleft join U on U.ID = A.ID\nleft join W on W.ID = A.ID",
         {"join U on"},
         {"join W"}},
        {"select A.X from T A\nright join U B on B.ID = A.ID\nleft join V C on C.ID = B.ID",
         {},
         {"join U B", "join V C"}}, // C goes first, then B, which only C used
        {"select A.X, C.Z from T A\nLEFT JOIN U B on B.ID = A.ID\nLeft Join V C on C.ID = B.ID",
         {"JOIN U B", "Join V C"},
         {}},
        {"select Q.N from T A\nleft join (select ID, count(*) N from U group by ID) Q on Q.ID = A.ID",
         {"join (select"},
         {}},
        {"select A.X from T A\nleft join (select ID from U) Q on Q.ID = A.ID", {}, {"join (select"}},
        // a "where" inside the join goes to a line of its own, and the piece
        // before it has no name: it is kept rather than cut in half
        {"select A.X from T A\nleft join (select ID from U where (X = 1)) Q on Q.ID = A.ID",
         {"join (select"},
         {}},
        {"select A.X from T A left join U B on B.ID = A.ID inner join V C on C.ID = A.ID where C.K = 1",
         {"join V C"},
         {"join U B"}},
    };
    for (const Case& c : cases) {
        const QString pruned = PruneJoins(crlf(c.statement));
        for (const QString& k : c.kept)
            EXPECT_TRUE(pruned.contains(k)) << c.statement << "\n=> " << pruned.toStdString();
        for (const QString& r : c.removed)
            EXPECT_FALSE(pruned.contains(r)) << c.statement << "\n=> " << pruned.toStdString();
        // Pruning never removes the from clause.
        EXPECT_TRUE(pruned.contains(QStringLiteral("from T A"))) << pruned.toStdString();
    }
}

namespace {

class GravarSQLTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so db is constructed before query.
    GravarSQLTest() : query(nullptr, &GetSistema().MainConnection()) {
        // The object name is used for the file names, sqlItens.sql and sqlItens_Otimizado.sql.
        query.setObjectName(QStringLiteral("sqlItens"));
        // Nothing refers to alias P, so the PEDVENDA join is prunable. PR is used by PR.DESC_PR,
        // so the PRODUTO join stays.
        query.SetSQL(QStringLiteral("select I.PEDIDO_IT, I.ITEM_IT, PR.DESC_PR\n"
                                    "from ITENSPV I\n"
                                    "left join PEDVENDA P on P.NUM_PV = I.PEDIDO_IT\n"
                                    "left join PRODUTO PR on PR.COD_PR = I.PROD_IT\n"
                                    "where I.PEDIDO_IT = :PEDIDO\n"
                                    "and I.ITEM_IT <> :ITEM"));
        query.ParamByName(QStringLiteral("PEDIDO")).setAsString(QStringLiteral("000123"));
        query.ParamByName(QStringLiteral("ITEM")).setAsString(QStringLiteral("9"));
    }

    QString sqlFile(const QString& name) const {
        return QDir(db.home.path()).filePath(QStringLiteral("SQL/") + name);
    }

    SistemaOnDatabase db;
    TSQLQuery query;
};

} // namespace

TEST_F(GravarSQLTest, DumpsPrunesAndKeepsTheParameters) {
    const QString original = query.SQLText();
    GetSistema().DumpQuerySql(query);

    // The first file is the unpruned statement with CRLF line ends plus a final CRLF.
    EXPECT_EQ(readFile(sqlFile(QStringLiteral("sqlItens.sql"))),
              QString(original).replace(QStringLiteral("\n"), QStringLiteral("\r\n")) +
                  QStringLiteral("\r\n"));
    EXPECT_FALSE(query.SQLText().contains(QStringLiteral("PEDVENDA")));
    EXPECT_TRUE(query.SQLText().contains(QStringLiteral("left join PRODUTO PR")));
    // The statement loaded back into the query uses LF only, and the parameter values survive the
    // new text.
    EXPECT_FALSE(query.SQLText().contains(QLatin1Char('\r')));
    EXPECT_EQ(query.ParamByName(QStringLiteral("PEDIDO")).AsString(), QStringLiteral("000123"));
    EXPECT_EQ(query.ParamByName(QStringLiteral("ITEM")).AsString(), QStringLiteral("9"));

    // The row is inserted on db.erp's connection, so the pruned query on the main connection has
    // exactly one matching row to find (item 1 is not the excluded 9).
    TSQLQuery insert(nullptr, &db.erp.connection());
    insert.SetSQL(QStringLiteral("insert into ITENSPV (PEDIDO_IT, ITEM_IT) values ('000123', '1')"));
    insert.ExecSQL();
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1) << "the pruned statement runs";

    const QString optimised = readFile(sqlFile(QStringLiteral("sqlItens_Otimizado.sql")));
    // The optimised file ends with blank lines and a comment block listing each parameter as
    // "--NAME: value" in the order the parameters appear.
    EXPECT_TRUE(optimised.endsWith(QStringLiteral("\r\n\r\n\r\n--Parametros usados na consulta: \r\n"
                                                  "--PEDIDO: 000123\r\n--ITEM: 9\r\n")))
        << optimised.toStdString();
    EXPECT_FALSE(optimised.contains(QStringLiteral("PEDVENDA")));
}

TEST_F(GravarSQLTest, TheNameStaysInsideTheSQLFolder) {
    // Path separators in the name are replaced with underscores, so "../../fora" becomes
    // ".._.._fora.sql" inside the SQL folder and nothing is written above it.
    GravarSQL(query, QStringLiteral("../../fora"));
    EXPECT_TRUE(QFile::exists(sqlFile(QStringLiteral(".._.._fora.sql"))));
    EXPECT_FALSE(QFile::exists(QDir(db.home.path()).filePath(QStringLiteral("../fora.sql"))));
}

TEST_F(GravarSQLTest, WithoutTheFolderNothingChanges) {
    // A plain file named SQL occupies the folder's place, so nothing can be written. GravarSQL
    // then leaves the query's statement as it was.
    db.home.write(QStringLiteral("SQL"), QStringLiteral("a file where the folder should be"));
    const QString original = query.SQLText();
    GravarSQL(query, QStringLiteral("x"));
    EXPECT_EQ(query.SQLText(), original);
}

TEST_F(GravarSQLTest, WithoutParametersTheOptimisedFileIsTheStatementAlone) {
    TSQLQuery plain(nullptr, &GetSistema().MainConnection());
    // Alias C is never used, so the CLIENTE join is pruned. With no parameters, no comment block
    // follows the statement.
    plain.SetSQL(
        QStringLiteral("select P.NUM_PV\nfrom PEDVENDA P\nleft join CLIENTE C on C.COD_CL = P.CODCLI_PV"));
    GravarSQL(plain, QStringLiteral("plain"));
    EXPECT_EQ(readFile(sqlFile(QStringLiteral("plain_Otimizado.sql"))),
              QStringLiteral("select P.NUM_PV\r\nfrom PEDVENDA P\r\n\r\n"))
        << "the join's line stays, empty";
    plain.Open();
    // The pruned statement still opens; with no order rows written in this test, it returns none.
    EXPECT_TRUE(plain.Eof());
}
