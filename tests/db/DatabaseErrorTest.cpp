// Which database errors mean "the database cannot be reached": the station
// keeps its readings for later on those, and on nothing else.
#include "db/Exception.h"
#include "db/SQLConnection.h"
#include "tests/fixtures/TempDatabase.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <ibase.h>

namespace {

// The error a statement or an attach raises, or none.
std::optional<EDatabaseError> errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const EDatabaseError& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

TEST(DatabaseError, NetworkAndShutdownCodesAreConnectionLossOthersAreNot) {
    const struct {
        long code;
        bool lost;
    } cases[] = {
        {isc_network_error, true},
        {isc_net_read_err, true},
        {isc_net_write_err, true},
        {isc_net_connect_err, true},
        {isc_lost_db_connection, true},
        {isc_att_shutdown, true},
        {isc_shutdown, true},
        {isc_deadlock, false},
        {isc_update_conflict, false},
        {isc_lock_timeout, false},
        {isc_no_dup, false},
        {isc_login, false},
        {isc_io_error, false},
        {isc_dsql_error, false},
        {0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EDatabaseError(QStringLiteral("x"), c.code).IsConnectionLost(), c.lost) << c.code;
}

TEST(DatabaseError, AServerThatDoesNotAnswerIsConnectionLossAStatementErrorIsNot) {
    // A port nobody listens on: taken and given back at once.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    TSQLConnection away;
    away.Params() = QStringList{QStringLiteral("Database=127.0.0.1/%1:/nowhere.fdb").arg(port),
                                QStringLiteral("User_Name=SYSDBA"), QStringLiteral("Password=x")};
    const std::optional<EDatabaseError> unreachable = errorOf([&] { away.Open(); });
    ASSERT_TRUE(unreachable);
    EXPECT_TRUE(unreachable->IsConnectionLost()) << unreachable->gdsCode() << " " << unreachable->what();

    TempDatabase db(QStringLiteral("create table T (A integer);"));
    const std::optional<EDatabaseError> syntax =
        errorOf([&] { db.connection().Execute(QStringLiteral("select B from T")); });
    ASSERT_TRUE(syntax);
    EXPECT_FALSE(syntax->IsConnectionLost()) << syntax->what();
}
