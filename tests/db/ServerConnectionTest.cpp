/*
 * Runs against a local Firebird server when one is available and skips otherwise. SetUp creates a
 * uniquely named database for each test, points c at it with SYSDBA credentials and creates table
 * T; TearDown drops the database only if the server was there. The isql helper runs scripts in a
 * separate process, so tests can check what another attachment sees and can cut off this one.
 */
#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "db/SQLQuery.h"
#include "tests/fixtures/FirebirdServer.h"

#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Runs a script through isql-fb, a second process on the same server database.
QString isql(const FirebirdServer& server, const QString& database, const QString& script) {
    // Waits at most 30 seconds and returns stdout followed by stderr, so callers can search both
    // for expected text.
    QProcess p;
    p.start(QStringLiteral("isql-fb"),
            {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
             QStringLiteral("-password"), server.password, database});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace

class ServerConnection : public ::testing::Test {
protected:
    void SetUp() override {
        server = FirebirdServer::local();
        if (!server.available)
            GTEST_SKIP() << server.reason.toStdString();
        // A random UUID name keeps the databases of separate test runs apart.
        database =
            server.database(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"));
        TCreateDatabaseOptions options;
        options.password = server.password;
        options.forcedWrites = false;
        TSQLConnection::CreateDatabase(database, options);
        c.Params() = QStringList{QStringLiteral("Database=") + database, QStringLiteral("User_Name=SYSDBA"),
                                 QStringLiteral("Password=") + server.password};
        // Runs before any explicit Open, so c opens on its first statement.
        c.ExecuteDirect(QStringLiteral("create table T (A integer)"));
    }

    // TearDown still runs after GTEST_SKIP, and no database was created then, so it drops one only
    // when the server was available.
    void TearDown() override {
        if (server.available)
            c.DropDatabase();
    }

    int count() {
        TSQLQuery q(nullptr, &c);
        q.SetSQL(QStringLiteral("select count(*) from T"));
        q.Open();
        return q.Fields(0).AsInteger();
    }

    FirebirdServer server;
    QString database;
    TSQLConnection c;
};

// This connection sees a commit made by another process, and isql sees this connection's
// autocommitted insert, counting 2 rows.
TEST_F(ServerConnection, ASecondProcessAndThisOneSeeEachOthersCommitsAtOnce) {
    EXPECT_EQ(count(), 0); // the shared read transaction is open from here on
    isql(server, database, QStringLiteral("insert into T values (1);\ncommit;\n"));
    EXPECT_EQ(count(), 1);

    TSQLQuery ins(nullptr, &c);
    ins.SetSQL(QStringLiteral("insert into T values (2)"));
    ins.ExecSQL();
    const QString seen = isql(server, database, QStringLiteral("select 'ROWS=' || count(*) from T;\n"));
    EXPECT_TRUE(seen.contains(QStringLiteral("ROWS=2"))) << seen.toStdString();
}

// A second connection with the wrong password must fail to open, with the server's message
// mentioning the password.
TEST_F(ServerConnection, AWrongPasswordIsRefusedWithTheServersMessage) {
    TSQLConnection wrong;
    wrong.Params() = QStringList{QStringLiteral("Database=") + database, QStringLiteral("User_Name=SYSDBA"),
                                 QStringLiteral("Password=not-the-password")};
    try {
        wrong.Open();
        FAIL() << "connected with a wrong password";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("password"))) << e.what();
    }
}

// isql deletes every attachment except its own from the monitoring table, which cuts off c. The
// next statement throws, and the one after it opens the connection again and succeeds.
TEST_F(ServerConnection, AConnectionTheServerDroppedIsOpenedAgainOnTheNextStatement) {
    EXPECT_EQ(count(), 0);
    isql(server, database,
         QStringLiteral(
             "delete from mon$attachments where mon$attachment_id <> current_connection;\ncommit;\n"));
    EXPECT_THROW(count(), EDatabaseError);
    EXPECT_EQ(count(), 0);
}
