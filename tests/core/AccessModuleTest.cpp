/*
 * Checks how the system context builds its access data module from the [Banco] kind in the
 * installation's ini, and the lookups that module serves. SistemaHome writes the ini, and
 * GetSistema returns the shared TSistema, whose Iniciar (or its separate steps) creates the
 * connections and data modules. For each kind the tests compare the two access connections,
 * connLogin and connUser, by driver, parameters, dialect and whether they are open. AccessLookups
 * then fills a real access database through SistemaOnDatabase and reads user branches, group
 * membership and users by name back through the same context.
 */
#include "core/Dialogs.h"
#include "core/DmIbAcesso.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/SistemaHome.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Runs one statement on the given connection through an unowned query that lives only for this
// call.
void exec(TSQLConnection& c, const QString& sql) {
    TSQLQuery q(nullptr, &c);
    q.SetSQL(sql);
    q.ExecSQL();
}

// Expected InterBase parameters in their exact order, because Params() is compared as a whole
// QStringList; only the Database entry differs between the two connections.
QStringList accessParams(const QString& path) {
    return {QStringLiteral("BlobSize=-1"),
            QStringLiteral("CommitRetain=False"),
            QStringLiteral("Database=") + path,
            QStringLiteral("DriverName=Interbase"),
            QStringLiteral("LocaleCode=0000"),
            QStringLiteral("Password="),
            QStringLiteral("RoleName=RoleName"),
            QStringLiteral("SQLDialect=1"),
            QStringLiteral("Interbase TransIsolation=ReadCommited"),
            QStringLiteral("User_Name=sysdba"),
            QStringLiteral("WaitOnLocks=True")};
}

} // namespace

TEST(AccessModule, DevartKindExpandsOnlyTheAccessPathAndOpensNothing) {
    SistemaHome home(
        QStringLiteral("[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n"
                       "[Paths]\nDB=/d/erp.fdb\nACESSO=MONO:ACESSO.FDB\nUSER=MONO:ACESSO.FDB\n"));
    TSistema& s = GetSistema();
    s.Iniciar();
    const TdmIbAcesso* dm = s.DmIbAcesso();
    ASSERT_NE(dm, nullptr);
    // A MONO: access path is expanded to the bdados folder inside the installation, so
    // "MONO:ACESSO.FDB" becomes "<home>/bdados/ACESSO.FDB", while the USER path is kept exactly as
    // written.
    EXPECT_EQ(dm->connLogin->ParamValue(QStringLiteral("Database")),
              QDir(home.path()).filePath(QStringLiteral("bdados/ACESSO.FDB")));
    EXPECT_EQ(dm->connUser->ParamValue(QStringLiteral("Database")), QStringLiteral("MONO:ACESSO.FDB"));
    for (const TSQLConnection* c : {dm->connLogin, dm->connUser}) {
        // The driver name is checked in this spelling, which differs in case from the
        // "DevartFireBird" written in the ini; both connections get dialect 3 and neither is
        // opened.
        EXPECT_EQ(c->DriverName(), QStringLiteral("DevartFirebird"));
        EXPECT_EQ(c->ParamValue(QStringLiteral("SQLDialect")), QStringLiteral("3"));
        EXPECT_FALSE(c->Connected());
    }
}

TEST(AccessModule, InterBaseKindUsesDialectOneAndOpensTheAccessDatabase) {
    // A temporary database built from the access script; the branch row for ANA lets the test
    // confirm afterwards that the opened connection really reads it.
    TempDatabase access(AccessScript(), QStringLiteral("access"));
    exec(access.connection(), QStringLiteral("insert into FILIAL_USUARIOS values ('ANA', 3)"));
    SistemaHome home(
        QStringLiteral("[Banco]\nBanco=InterBase\n[Paths]\nDB=/d/erp.fdb\nACESSO=%1\nUSER=/d/user.fdb\n")
            .arg(access.path()));
    TScriptedDialogs dialogs(TScriptedDialogs::Mode::Lenient); // the outdated-library warning
    TSistema& s = GetSistema();
    s.Iniciar();
    const TdmIbAcesso* dm = s.DmIbAcesso();
    EXPECT_EQ(dm->connLogin->ConnectionName(), QStringLiteral("ACESSO"));
    EXPECT_EQ(dm->connLogin->VendorLib(), QStringLiteral("gds32.dll"));
    EXPECT_EQ(dm->connLogin->Params(), accessParams(access.path()));
    EXPECT_EQ(dm->connUser->ConnectionName(), QStringLiteral("USER"));
    EXPECT_EQ(dm->connUser->Params(), accessParams(QStringLiteral("/d/user.fdb")));
    // Only connLogin is opened while the module is created; connUser stays closed.
    EXPECT_TRUE(dm->connLogin->Connected()) << "opened at creation";
    EXPECT_FALSE(dm->connUser->Connected());

    s.SetUsuario(QStringLiteral("ANA"));
    // Branch 3 comes back as text, read over the dialect 1 connection.
    EXPECT_EQ(s.UserBranches(), QStringList{QStringLiteral("3")}) << "dialect 1 reads the access database";
}

TEST(AccessModule, AnUnreachableAccessDatabaseIsShownAndStartUpGoesOn) {
    // The ACESSO path cannot be opened, so the start must show a warning box and then an error
    // box, in that order, and carry on.
    SistemaHome home(QStringLiteral("[Banco]\nBanco=InterBase\n[Paths]\nACESSO=/nonexistent/acesso.fdb\n"));
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Aviso")).ExpectMessage(QStringLiteral("Erro"));
    TSistema& s = GetSistema();
    // The start steps are called one by one so that ASSERT_NO_THROW covers only the creation of
    // the data modules.
    s.CreateConnections();
    s.ConfigureConnections();
    ASSERT_NO_THROW(s.CreateDataModules());
    EXPECT_EQ(dialogs.Pending(), 0);
    // The error box names the file that failed, and all seven modules are still created.
    EXPECT_TRUE(dialogs.Shown().last().text.contains(QStringLiteral("acesso.fdb")))
        << dialogs.Shown().last().text.toStdString();
    EXPECT_EQ(s.DataModules().size(), 7) << "the modules after it are created too";
    EXPECT_FALSE(s.DmIbAcesso()->connLogin->Connected());
}

TEST(AccessModule, FireBirdKindSetsUpBothLikeTheMainConnections) {
    SistemaHome home(QStringLiteral("[Banco]\nBanco=FireBird\n[Paths]\nACESSO=MONO:A.FDB\nUSER=/d/u.fdb\n"));
    TScriptedDialogs dialogs(TScriptedDialogs::Mode::Lenient);
    TSistema& s = GetSistema();
    s.Iniciar();
    const TdmIbAcesso* dm = s.DmIbAcesso();
    for (const TSQLConnection* c : {dm->connLogin, dm->connUser}) {
        // For the FireBird kind, both access connections copy the connection name and library of
        // the main connection, use dialect 3, and stay closed.
        EXPECT_EQ(c->ConnectionName(), s.MainConnection().ConnectionName());
        EXPECT_EQ(c->LibraryName(), s.MainConnection().LibraryName());
        EXPECT_EQ(c->ParamValue(QStringLiteral("SQLDialect")), QStringLiteral("3"));
        EXPECT_FALSE(c->Connected());
    }
    EXPECT_EQ(dm->connUser->ParamValue(QStringLiteral("Database")), QStringLiteral("/d/u.fdb"));
}

// Seeds users, branch rows and groups. Doubled quotes are SQL escapes, so 'D''AVILA' stores
// D'AVILA, and one user name is itself an SQL fragment. The group with an empty code lets the
// group check be tried on an empty code.
class AccessLookups : public ::testing::Test {
protected:
    AccessLookups() {
        TSQLConnection& c = db.access.connection();
        for (const char* sql : {
                 "insert into USUARIOS (NOME_US) values ('ANA')",
                 "insert into USUARIOS (NOME_US) values ('D''AVILA')",
                 "insert into USUARIOS (NOME_US) values ('X'' or ''1''=''1')",
                 "insert into FILIAL_USUARIOS values ('BRUNO', 1)",
                 "insert into FILIAL_USUARIOS values ('ANA', 7)",
                 "insert into FILIAL_USUARIOS values ('ANA', 2)",
                 "insert into GRUPOS values ('1', 'GERENTES')",
                 "insert into GRUPOS values ('10', 'FAST_REPORT')",
                 "insert into GRUPOS values ('', 'VAZIO')",
             })
            exec(c, QLatin1String(sql));
    }

    SistemaOnDatabase db;
};

TEST_F(AccessLookups, UserBranchesAreTheCurrentUsersInListOrder) {
    TSistema& s = GetSistema();
    // Before SetUsuario the current user is empty, and no branch row matches it.
    EXPECT_TRUE(s.UserBranches().isEmpty()) << "the station's empty user has none";
    s.SetUsuario(QStringLiteral("ANA"));
    // ANA's rows were inserted as 7 and then 2 but come back as 2 and 7, so the order is not
    // insertion order; BRUNO's row is left out.
    EXPECT_EQ(s.UserBranches(), (QStringList{QStringLiteral("2"), QStringLiteral("7")}));
    exec(db.access.connection(), QStringLiteral("insert into FILIAL_USUARIOS values ('ANA', 5)"));
    EXPECT_EQ(s.UserBranches().size(), 3) << "the list is read again on each call";
}

TEST_F(AccessLookups, UserInGroupComparesWholeGroupCodes) {
    TSistema& s = GetSistema();
    struct Case {
        const char* groups;
        const char* description;
        bool expected;
    };
    // Group codes are separated by "-" and must match whole: "10-12" does not hold GERENTES's code
    // 1, while "3-1" does. Neither an empty list nor "-", which holds only empty codes, matches
    // VAZIO's empty code, and an unknown description is never matched.
    const Case cases[] = {
        {"10-12", "FAST_REPORT", true}, {"10-12", "GERENTES", false}, {"1", "GERENTES", true},
        {"3-1", "GERENTES", true},      {"", "GERENTES", false},      {"1", "NAO EXISTE", false},
        {"-", "VAZIO", false},
    };
    for (const Case& c : cases) {
        s.SetGruposUsuario(QLatin1String(c.groups));
        EXPECT_EQ(s.UserInGroup(QLatin1String(c.description)), c.expected)
            << c.groups << " " << c.description;
    }
}

TEST_F(AccessLookups, UsersByNameQuotesTheNameAsALiteral) {
    TdmIbAcesso* dm = GetSistema().DmIbAcesso();
    struct Case {
        QString name;
        int rows;
    };
    // "X' or '1'='1" finds exactly its own row, and "' or ''='" finds none. If the name were
    // spliced into the SQL text unquoted, both would change the condition instead of being
    // compared as names.
    const Case cases[] = {
        {QStringLiteral("ANA"), 1},
        {QStringLiteral("D'AVILA"), 1},
        {QStringLiteral("X' or '1'='1"), 1},
        {QStringLiteral("' or ''='"), 0},
    };
    for (const Case& c : cases) {
        dm->UsuarioPorNome(c.name);
        // ASSERT stops the loop at the first wrong count, so FieldByName is never read from a
        // result that has the wrong number of rows.
        ASSERT_EQ(dm->sqlUsu->RecordCount(), c.rows) << c.name.toStdString();
        if (c.rows) {
            EXPECT_EQ(dm->sqlUsu->FieldByName(QStringLiteral("NOME_US")).AsString(), c.name);
        }
    }
}
