// The access-server client: host and port, the answer's decoding and list,
// and the start of the system context against the stand-in access server
// (tests/peers/access_server.py), with each fault ending the start with
// "Falha ao conectar." and its reason for the administrator.
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/OruConnection.h"
#include "core/Sistema.h"
#include "tests/fixtures/AccessServerPeer.h"
#include "tests/fixtures/SistemaHome.h"

#include <QFile>
#include <QJsonObject>
#include <QTextCodec>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Skips the current test with the peer's own reason when the peer server could not be started; in
// a loop it ends the whole test, not just one case.
#define REQUIRE_PEER(peer)                                                                                   \
    if (!(peer).available())                                                                                 \
    GTEST_SKIP() << (peer).reason().toStdString()

QByteArray keyTable() {
    return AccessServerPeer::KeyTable();
}

// Windows-1252 stores "ç" in one byte, so the encoded text has as many bytes as characters, which
// the decoding test needs for its byte counts.
QByteArray latin1(const QString& text) {
    return QTextCodec::codecForName("Windows-1252")->fromUnicode(text);
}

// An answer as the server writes it.
QByteArray answer(const QByteArray& text, qint32 start, qint32 count) {
    // Builds an 8-byte header holding start and count as little-endian 32-bit integers, followed
    // by the zlib stream of the XOR-scrambled text. Byte i is combined with table entry (start +
    // i) mod table size. With a table of 4096 entries and a start of 4000, byte 96 uses entry 0.
    const QByteArray table = keyTable();
    QByteArray scrambled = text;
    for (int i = 0; i < scrambled.size(); ++i)
        scrambled[i] = char(scrambled[i] ^ table[(start + i) % table.size()]);
    QByteArray body(8, '\0');
    qToLittleEndian<qint32>(start, body.data());
    qToLittleEndian<qint32>(count, body.data() + 4);
    // qCompress's length prefix is 4 bytes; dropping it leaves a bare zlib stream right after the
    // header.
    return body + qCompress(scrambled).mid(4); // qCompress puts a length before the zlib stream
}

QString database(int id, const char* type, const QString& host, const char* description, int parent = 0,
                 const char* password = "pw") {
    return AccessServerPeer::Database(id, type, host, description, parent, password);
}

QString company(int code, const char* name, const QStringList& databases) {
    return AccessServerPeer::Company(code, name, databases);
}

QString list(const QStringList& companies) {
    return AccessServerPeer::List(companies);
}

// Two companies; the first has one main database, an access database and a
// catalogue; the second two main databases and one of an unknown kind letter.
const QString kTwoCompanies =
    list({company(1, "Calçados Oru",
                  {database(10, "A", QStringLiteral("srv:/acesso.fdb"), "Acesso"),
                   database(11, "G", QStringLiteral("srv:/erp.fdb"), "ERP Matriz", 0, "pw-do-erp-11"),
                   database(12, "C", QStringLiteral("srv:/catalogo.fdb"), "Catálogo", 11)}),
          company(2, "Filial",
                  {database(20, "G", QStringLiteral("srv:/f1.fdb"), "Filial 1"),
                   database(21, "G", QStringLiteral("srv:/f2.fdb"), "Filial 2"),
                   database(13, "Z", QStringLiteral("srv:/outro.fdb"), "Outro", 7)})});

// Collects Qt warning messages so that tests can check what the start reports. It is global
// because a Qt message handler is a plain function with no context.
QStringList g_warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Only warnings are kept; other message types are dropped and not passed on to the earlier
    // handler.
    if (type == QtWarningMsg)
        g_warnings << message;
}

// An installation whose Parametros.ini names the stand-in server and whose
// Segredos.ini holds its keys.
class AccessServerStart : public ::testing::Test {
protected:
    AccessServerStart() {
        // The exit handler records the code instead of ending the process, so a failed start can
        // be checked here.
        TSistema::SetExitHandler([this](int code) { exitCodes << code; });
        g_warnings.clear();
        // The handler that was installed before is saved so the destructor can reinstall it.
        m_previousHandler = qInstallMessageHandler(keepWarnings);
    }
    ~AccessServerStart() override { qInstallMessageHandler(m_previousHandler); }

    // The stand-in, answering `companies` as its list.
    std::unique_ptr<AccessServerPeer> startServer(const QString& companies,
                                                  const QStringList& arguments = {}) {
        // The peer server gets the installation folder, the company list to answer with, the ini
        // text it writes for the main database, and extra arguments that select faults such as a
        // bad body or a different start index.
        return std::make_unique<AccessServerPeer>(
            home.path(), companies, QStringLiteral("[Banco]\nBanco=DevartFireBird\n[Paths]\nDB=MONO:x.fdb\n"),
            arguments);
    }

    void useClient(int timeoutMs = TOruConnection::kReadTimeoutMs) {
        // The system context calls this factory whenever it needs a connection manager, and each
        // call builds a fresh client with the given read timeout.
        TSistema::SetConnectionManagerFactory([timeoutMs] {
            auto client = std::make_unique<TOruConnection>();
            client->SetReadTimeout(timeoutMs);
            return client;
        });
    }

    // Starts with empty ini text; startServer hands home.path() to the peer, which fills in the
    // installation's files.
    SistemaHome home{QString()};
    QVector<int> exitCodes;

private:
    // Starts as null, and the constructor replaces it with the handler that was installed before.
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

TEST(OruConnection, SplitsHostAndPort) {
    const struct {
        const char* text;
        const char* host;
        int port;
    } cases[] = {{"srv", "srv", 8080},
                 {"srv:9090", "srv", 9090},
                 {"srv:abc", "srv", 8080},
                 {"srv:9090:1", "srv", 8080},
                 {"10.0.0.5:81", "10.0.0.5", 81}};
    for (const auto& c : cases) {
        TOruConnection connection;
        connection.SetHost(QLatin1String(c.text));
        EXPECT_EQ(connection.Host(), QLatin1String(c.host)) << c.text;
        EXPECT_EQ(connection.Port(), c.port) << c.text;
        EXPECT_EQ(connection.BaseAddress(),
                  QStringLiteral("http://%1:%2").arg(QLatin1String(c.host)).arg(c.port))
            << c.text;
    }
}

// Start 4000, 200 bytes: the key index runs to 4095 and on from 0 after 96
// bytes; the text is single-byte.
TEST(AccessServerDecoding, TheKeyIndexWrapsAfter4095) {
    // The decoded text is compared with fromLatin1 of the same bytes, which holds because
    // Windows-1252 and Latin-1 encode "ç" the same way.
    QByteArray text = latin1(QStringLiteral("[{\"nome\": \"Calçados\"}]"));
    // Padding with spaces makes the text exactly 200 bytes, so a count of 200 covers all of it.
    text += QByteArray(200 - text.size(), ' ');
    QString decoded;
    QString error;
    ASSERT_TRUE(AccessServerList::DecodeResponse(answer(text, 4000, 200), keyTable(), &decoded, &error))
        << error.toStdString();
    EXPECT_EQ(decoded, QString::fromLatin1(text));
    EXPECT_TRUE(decoded.contains(QStringLiteral("Calçados")));

    // n shorter than the inflated text: only the first n bytes count
    ASSERT_TRUE(AccessServerList::DecodeResponse(answer(text, 4095, 5), keyTable(), &decoded, &error));
    EXPECT_EQ(decoded, QStringLiteral("[{\"no"));
}

TEST(AccessServerDecoding, RefusesWhatItCannotTrust) {
    // "[]" repeated 50 times is a 100-byte text, so a count of 101 is just one byte past its end.
    const QByteArray text = QByteArray("[]").repeated(50);
    const struct {
        const char* name;
        QByteArray body;
        QByteArray table;
    } cases[] = {
        {"start index 5000", answer(text, 5000, 100), keyTable()},
        {"start index 4096", answer(text, 4096, 100), keyTable()},
        {"negative start index", answer(text, -1, 100), keyTable()},
        {"negative count", answer(text, 0, -1), keyTable()},
        {"count over the text", answer(text, 0, 101), keyTable()},
        {"shorter than the header", QByteArray(7, '\0'), keyTable()},
        {"damaged zlib", answer(text, 0, 100).left(8) + "not zlib", keyTable()},
        {"key table of another size", answer(text, 0, 100), keyTable().left(4095)},
    };
    for (const auto& c : cases) {
        QString decoded;
        QString error;
        EXPECT_FALSE(AccessServerList::DecodeResponse(c.body, c.table, &decoded, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(AccessServerList, KeepsTheListInOrderWithItsKinds) {
    QVector<TCompanyInfo> companies;
    QString error;
    // Companies and their databases keep the order in which the list gives them.
    ASSERT_TRUE(AccessServerList::ParseDatabases(kTwoCompanies, &companies, &error)) << error.toStdString();
    ASSERT_EQ(companies.size(), 2);
    EXPECT_EQ(companies[0].code, 1);
    EXPECT_EQ(companies[0].name, QStringLiteral("Calçados Oru"));
    ASSERT_EQ(companies[0].databases.size(), 3);
    const TDatabaseInfo& erp = companies[0].databases[1];
    EXPECT_EQ(erp.id, 11);
    EXPECT_EQ(erp.host, QStringLiteral("srv:/erp.fdb"));
    EXPECT_EQ(erp.password, QStringLiteral("pw-do-erp-11"));
    EXPECT_EQ(erp.description, QStringLiteral("ERP Matriz"));
    EXPECT_EQ(companies[0].databases[0].kind, TDatabaseInfoKind::A);
    EXPECT_EQ(companies[0].databases[2].kind, TDatabaseInfoKind::C);
    EXPECT_EQ(companies[0].databases[2].parent, 11);
    ASSERT_EQ(companies[1].databases.size(), 3);
    // Database 13 carries the letter Z, which is not a known kind.
    EXPECT_EQ(companies[1].databases[2].kind, TDatabaseInfoKind::G) << "an unknown letter is a main database";
    EXPECT_EQ(companies[1].databases[1].description, QStringLiteral("Filial 2"));

    const struct {
        const char* letter;
        TDatabaseInfoKind kind;
    } kinds[] = {{"G", TDatabaseInfoKind::G}, {"A", TDatabaseInfoKind::A}, {"O", TDatabaseInfoKind::O},
                 {"C", TDatabaseInfoKind::C}, {"F", TDatabaseInfoKind::F}, {"X", TDatabaseInfoKind::X},
                 {"c", TDatabaseInfoKind::G}, {"", TDatabaseInfoKind::G},  {"CC", TDatabaseInfoKind::G}};
    for (const auto& k : kinds)
        EXPECT_EQ(AccessServerList::KindOf(QLatin1String(k.letter)), k.kind) << k.letter;
}

// One member missing or of another type anywhere drops the whole list.
TEST(AccessServerList, ABadMemberAnywhereDropsTheList) {
    QString oneWithout = kTwoCompanies;
    // Removes the description member from database 21 only, so a single missing member deep in the
    // second company is tested.
    oneWithout.replace(QStringLiteral(R"("description": "Filial 2", )"), QString());
    const QString cases[] = {
        oneWithout,
        QString(kTwoCompanies).replace(QStringLiteral(R"("codigo": 2)"), QStringLiteral(R"("codigo": "2")")),
        QString(kTwoCompanies).replace(QStringLiteral(R"("id": 21)"), QStringLiteral(R"("id": 21.5)")),
        QString(kTwoCompanies).replace(QStringLiteral(R"("parent": 7)"), QStringLiteral(R"("parent": null)")),
        QString(kTwoCompanies).replace(QStringLiteral(R"("bancos": [)"), QStringLiteral(R"("bancoz": [)")),
        QStringLiteral(R"({"codigo": 1})"),
        QStringLiteral("[1, 2]"),
        QStringLiteral("[{\"codigo\": 1,"),
    };
    for (const QString& text : cases) {
        // The output starts with one entry, so a failed parse can be shown to leave it unchanged.
        QVector<TCompanyInfo> companies{TCompanyInfo{}};
        QString error;
        EXPECT_FALSE(AccessServerList::ParseDatabases(text, &companies, &error)) << text.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(companies.size(), 1) << "left as it was";
    }
}

TEST_F(AccessServerStart, TheListComesWithTheSystemKeyAndTheWrapAround) {
    // a list of exactly 200 bytes, scrambled from index 4000 on
    QString text = list({company(1, "Oru", {database(2, "C", QStringLiteral("srv:/c.fdb"), "C", 7)})});
    // The list must fit in 200 characters, or the padding size below would be negative.
    ASSERT_LE(text.size(), 200);
    text += QString(200 - text.size(), QLatin1Char(' '));
    // The peer scrambles from entry 4000, so the client's decoding crosses the wrap during a real
    // request.
    const auto peer = startServer(text, {QStringLiteral("--start-index"), QStringLiteral("4000")});
    REQUIRE_PEER(peer->peer());

    TOruConnection connection;
    connection.SetHost(peer->peer().hostAndPort());
    // The client counts as offline until a list has loaded, and after a failed load LastError
    // holds the reason.
    EXPECT_TRUE(connection.Offline());
    connection.LoadDatabases();
    ASSERT_FALSE(connection.Offline()) << connection.LastError().toStdString();
    ASSERT_EQ(connection.CompanyCount(), 1);
    EXPECT_EQ(connection.Companies()[0].databases.size(), 1);

    const QVector<QJsonObject> requests = peer->peer().requests();
    ASSERT_EQ(requests.size(), 1);
    // The peer records each request it receives; exactly one GET to ListDatabases is sent, as user
    // "oru".
    EXPECT_EQ(requests[0][QStringLiteral("method")].toString(), QStringLiteral("GET"));
    EXPECT_EQ(requests[0][QStringLiteral("path")].toString(),
              QStringLiteral("/services/rest/TAccessMethods/ListDatabases"));
    EXPECT_EQ(requests[0][QStringLiteral("user")].toString(), QStringLiteral("oru"));

    // parent 7 finds the catalogue; parent 8 only with the fallback
    EXPECT_EQ(connection.FindDatabase(0, TDatabaseInfoKind::C, 7, false)->id, 2);
    EXPECT_FALSE(connection.FindDatabase(0, TDatabaseInfoKind::C, 8, false));
    EXPECT_EQ(connection.FindDatabase(0, TDatabaseInfoKind::C, 8, true)->id, 2);
    EXPECT_TRUE(connection.DatabasesOfKind(0, TDatabaseInfoKind::C, 8).isEmpty());
    // Parent 0 does not filter, so the catalogue whose parent is 7 is still counted.
    EXPECT_EQ(connection.DatabasesOfKind(0, TDatabaseInfoKind::C, 0).size(), 1);
    EXPECT_TRUE(connection.DatabasesOfKind(5, TDatabaseInfoKind::G, 0).isEmpty()) << "no such company";
}

TEST_F(AccessServerStart, OneMainDatabaseInTheFirstCompanyIsTakenWithoutAChoice) {
    const auto peer = startServer(kTwoCompanies);
    REQUIRE_PEER(peer->peer());
    useClient();
    int choices = 0;
    // The chooser counts its calls and would pick the first entry if it were ever asked.
    TSistema::SetDatabaseChooser([&choices](const QStringList&) {
        ++choices;
        return std::optional<int>(0);
    });
    TScriptedDialogs dialogs;
    // The first GetSistema builds the context, and that is when the list is fetched and a database
    // is picked.
    TSistema& s = GetSistema();
    EXPECT_EQ(choices, 0) << "the second company's two databases do not count";
    // The first company has one G database (11), so it is taken directly. Its catalogue, database
    // 12, has parent 11, and its password comes from database 11.
    EXPECT_EQ(s.DatabasePath(TSistema::Main), QStringLiteral("srv:/erp.fdb"));
    EXPECT_EQ(s.DatabasePath(TSistema::Catalogo), QStringLiteral("srv:/catalogo.fdb"));
    EXPECT_EQ(s.DatabasePassword(), QStringLiteral("pw-do-erp-11"));
    EXPECT_TRUE(exitCodes.isEmpty());
}

// Without a chooser (the headless programs) the first entry is taken.
TEST_F(AccessServerStart, HeadlessTheFirstOfSeveralIsTaken) {
    // No chooser is set in this test. Of the two G databases, the first is used, along with its
    // password p1.
    const auto peer =
        startServer(list({company(2, "Filial",
                                  {database(20, "G", QStringLiteral("srv:/f1.fdb"), "Filial 1", 0, "p1"),
                                   database(21, "G", QStringLiteral("srv:/f2.fdb"), "Filial 2")})}));
    REQUIRE_PEER(peer->peer());
    useClient();
    TScriptedDialogs dialogs;
    TSistema& s = GetSistema();
    EXPECT_EQ(s.DatabasePath(TSistema::Main), QStringLiteral("srv:/f1.fdb"));
    EXPECT_EQ(s.DatabasePassword(), QStringLiteral("p1"));
    // The context's connection manager is the client the factory built, and it remembers the
    // company it took.
    auto* client = dynamic_cast<TOruConnection*>(s.ConnectionManager());
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->SelectedCompany());
    EXPECT_EQ(client->SelectedCompany()->code, 2);
}

// Every way the list can fail ends the start with the box and exit code 0;
// the reason goes to standard error and never holds a secret.
TEST_F(AccessServerStart, EachFaultEndsWithFalhaAoConectar) {
    QString missingMember = kTwoCompanies;
    // Removes the host member from database 21 only.
    missingMember.replace(QStringLiteral(R"("host": "srv:/f2.fdb", )"), QString());
    const struct {
        const char* name;
        QString companies;
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {"bad zlib", kTwoCompanies, {QStringLiteral("--fault"), QStringLiteral("bad-body")}, "zlib"},
        {"missing member", missingMember, {}, "\"host\""},
        {"401", kTwoCompanies, {QStringLiteral("--fault"), QStringLiteral("401")}, "401"},
        {"500", kTwoCompanies, {QStringLiteral("--fault"), QStringLiteral("500")}, "500"},
        {"time-out",
         kTwoCompanies,
         {QStringLiteral("--fault"), QStringLiteral("slow"), QStringLiteral("--slow-seconds"),
          QStringLiteral("30")},
         "Tempo de espera"},
        {"start index 5000",
         kTwoCompanies,
         {QStringLiteral("--start-index"), QStringLiteral("5000")},
         "5000"},
        {"count over the text",
         kTwoCompanies,
         {QStringLiteral("--count"), QStringLiteral("100000")},
         "100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto peer = startServer(c.companies, c.arguments);
        // Each case starts its own peer, and the exit codes and warnings from the case before are
        // cleared.
        REQUIRE_PEER(peer->peer());
        // 500 ms is far below the 30 seconds the slow fault waits, so the time-out fires quickly.
        useClient(500);
        exitCodes.clear();
        g_warnings.clear();
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage(QStringLiteral("Falha ao conectar."));
        // The start calls the exit handler with 0 and then throws ESistemaError out of GetSistema
        // after showing the one expected box.
        EXPECT_THROW(GetSistema(), ESistemaError);
        EXPECT_EQ(exitCodes, QVector<int>{0});
        EXPECT_EQ(dialogs.Pending(), 0);
        // Exactly one warning is written. It must name the reason, and it must hold neither the
        // system key nor the database password from the list.
        ASSERT_EQ(g_warnings.size(), 1);
        EXPECT_TRUE(g_warnings[0].contains(QLatin1String(c.reason))) << g_warnings[0].toStdString();
        EXPECT_FALSE(g_warnings[0].contains(AccessServerPeer::SystemKey()));
        EXPECT_FALSE(g_warnings[0].contains(QStringLiteral("pw-do-erp-11")));
    }
}

TEST_F(AccessServerStart, MissingKeysEndTheStartNamingTheEntry) {
    const auto peer = startServer(kTwoCompanies);
    REQUIRE_PEER(peer->peer());
    // Segredos.ini is replaced by a section holding only ChaveSistema, written in upper case.
    home.write(
        QStringLiteral("Segredos.ini"),
        QStringLiteral("[ServidorAcesso]\nChaveSistema=%1\n").arg(AccessServerPeer::SystemKey().toUpper()));
    useClient();
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Falha ao conectar."));
    EXPECT_THROW(GetSistema(), ESistemaError);
    ASSERT_EQ(g_warnings.size(), 1);
    // The warning names the ChaveSistema entry without repeating the value that was written.
    EXPECT_TRUE(g_warnings[0].contains(QStringLiteral("ChaveSistema"))) << g_warnings[0].toStdString();
    EXPECT_FALSE(g_warnings[0].contains(AccessServerPeer::SystemKey().toUpper()));
    // The start ends before anything is sent, so the peer has recorded no request.
    EXPECT_TRUE(peer->peer().requests().isEmpty()) << "nothing is sent without the keys";
}
