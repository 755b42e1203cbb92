/*
 * Keeps one copy per user: Acquire takes a lock file without waiting and only then listens on a
 * local socket named after the guard. A later copy fails Acquire and sends a RAISE line through
 * AskRunningCopyToRaise. Each RAISE line the listener receives emits raiseRequested.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <unistd.h>

namespace {

const QByteArray kRaise = QByteArrayLiteral("RAISE\n");
constexpr int kWaitMs = 3000;

} // namespace

QString TSingleInstance::ServerName(const QString& name) {
    // The user id in the name gives each user a separate socket and lock.
    return QDir::temp().filePath(QStringLiteral("%1-%2").arg(name).arg(getuid()));
}

TSingleInstance::TSingleInstance(const QString& name)
    : m_serverName(ServerName(name)), m_lock(m_serverName + QStringLiteral(".lock")) {
    m_lock.setStaleLockTime(0); // stale only when its process is gone, however long it ran
    connect(&m_server, &QLocalServer::newConnection, this, &TSingleInstance::accept);
}

bool TSingleInstance::Acquire() {
    if (!m_lock.tryLock(0))
        return false;
    // Removed only once the lock is held, so a live copy's socket is never removed.
    QLocalServer::removeServer(m_serverName); // a crashed copy's socket
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A failed listen only warns; the instance is still taken.
    if (!m_server.listen(m_serverName))
        qWarning("sorvane: a second copy will not be able to raise this one: %s",
                 qPrintable(m_server.errorString()));
    return true;
}

bool TSingleInstance::AskRunningCopyToRaise() const {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(kRaise);
    const bool sent = socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    return sent;
}

void TSingleInstance::accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine())
                if (socket->readLine() == kRaise)
                    emit raiseRequested();
        });
    }
}
