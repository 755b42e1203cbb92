/*
 * Tests the one-copy guard both inside the test process and against the real program run as a
 * child process. In process, the first Acquire wins and a second holder is refused;
 * AskRunningCopyToRaise then makes the first holder emit raiseRequested, and once the first holder
 * is destroyed a new holder can acquire the name. The Program fixture writes an INI that points at
 * a missing database and starts the executable offscreen with its own home and TMPDIR. It polls
 * the guard's local socket until the first copy listens, reads the merged output for logged
 * message boxes, and kills every process it started when it is torn down.
 */
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

// A name no other test run uses.
QString uniqueName() {
    // Appending the process id gives each concurrent run a different name.
    return QStringLiteral("Só Chama uma vez teste %1").arg(QCoreApplication::applicationPid());
}

} // namespace

TEST(SingleInstance, TheSecondHolderIsRefusedAndRaisesTheFirst) {
    const QString name = uniqueName();
    auto first = std::make_unique<TSingleInstance>(name);
    ASSERT_TRUE(first->Acquire());
    QSignalSpy raised(first.get(), &TSingleInstance::raiseRequested);
    TSingleInstance second(name);
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(second.AskRunningCopyToRaise());
    // The raise request arrives through the event loop, which QSignalSpy::wait keeps running for
    // up to 10 seconds.
    EXPECT_TRUE(raised.wait(10000));
    EXPECT_EQ(raised.size(), 1);
    // Destroying the holder stops its listener and releases the name, which lets the third holder
    // acquire it.
    first.reset(); // the first copy ends
    EXPECT_FALSE(second.AskRunningCopyToRaise()) << "nobody is listening any more";
    TSingleInstance third(name);
    EXPECT_TRUE(third.Acquire());
}

namespace {

// The program itself, started as a user would, in an installation whose
// database is down (its boxes go to the log: there is no window system).
class Program : public ::testing::Test {
protected:
    // Writes Parametros.ini into the temporary home with the driver settings and a database under
    // a bdados folder that is never created, so the program starts without its database.
    Program() {
        QFile ini(home.filePath(QStringLiteral("Parametros.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Banco]\nBanco=DevartFireBird\nVersaoFirebird=3\n[Paths]\nDB=%1\n")
                      .arg(home.filePath(QStringLiteral("bdados/ERP.FDB")))
                      .toUtf8());
    }
    // Each started process is killed and waited for before it is deleted, so no child copy
    // outlives the test.
    ~Program() override {
        for (QProcess* p : started) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
    }

    QProcess* start() {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SORVANE_HOME"), home.path());
        // The guard's socket goes under this fixture's tmp folder, which is where listening()
        // looks for it.
        env.insert(QStringLiteral("TMPDIR"), tmp.path()); // its own guard
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Qt's offscreen platform leaves its screen behind when the program
        // ends; under the leak checker that would be the exit code we read.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        p->setProcessEnvironment(env);
        // Merged channels let a single readAll see the message boxes logged on either stream.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(SORVANE_EXE), QStringList());
        EXPECT_TRUE(p->waitForStarted());
        started << p;
        return p;
    }
    // Waits until the program listens for a second copy.
    bool listening() const {
        // The path the running copy listens on: the fixture's tmp folder, the guard name and this
        // user's id.
        const QString server = QDir(tmp.path()).filePath(QStringLiteral("Só Chama uma vez-%1").arg(getuid()));
        // At most 600 attempts, each a 100 ms connect plus a 50 ms wait, which is about 90 seconds
        // in all.
        for (int i = 0; i < 600; ++i) {
            QLocalSocket probe;
            probe.connectToServer(server);
            if (probe.waitForConnected(100))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    static bool waitForOutput(QProcess& p, const QByteArray& text, QByteArray& seen) {
        // Up to 300 reads of 100 ms each. Output accumulates in seen across iterations, so text
        // split over two reads is still found.
        for (int i = 0; i < 300 && !seen.contains(text); ++i) {
            p.waitForReadyRead(100);
            seen += p.readAll();
        }
        return seen.contains(text);
    }

    QTemporaryDir home;
    QTemporaryDir tmp;
    QList<QProcess*> started;
};

} // namespace

TEST_F(Program, ASecondCopySaysSoRaisesTheFirstAndEndsWithZero) {
    QProcess* first = start();
    ASSERT_TRUE(listening());
    QProcess* second = start();
    // The second copy has up to 60 seconds to log its box and exit.
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    const QString said = QString::fromUtf8(second->readAll());
    EXPECT_TRUE(said.contains(QStringLiteral("message box \"PROGRAMA EM EXECUÇÃO\": O programa \"Atualização "
                                             "da Produção\" já está sendo executado!")))
        << qPrintable(said);
    QByteArray firstSaid;
    // The first copy logs that it was brought to the front once it has handled the raise request.
    EXPECT_TRUE(waitForOutput(*first, "brought to the front", firstSaid)) << firstSaid.constData();
    EXPECT_TRUE(firstSaid.contains("Ocorreu um erro ao conectar com o Banco de Dados."))
        << "the first copy started without its database";
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(Program, ACopyThatCrashedDoesNotBlockTheNextStart) {
    QProcess* crashed = start();
    ASSERT_TRUE(listening());
    ::kill(pid_t(crashed->processId()), SIGKILL);
    crashed->waitForFinished();
    QProcess* next = start();
    ASSERT_TRUE(listening());
    EXPECT_EQ(next->state(), QProcess::Running) << "it runs as the first copy";
    QProcess* second = start();
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 0);
}
