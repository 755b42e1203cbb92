#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

// One running copy per user: the first copy holds a lock file and listens
// on a local socket, both named after the guard's name; a later copy finds
// the lock taken and asks the running copy, through the socket, to come to
// the front. A copy that crashed leaves a lock whose process is gone, which
// the next start takes over.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& name);

    // Takes the instance; false when a running copy holds it.
    bool Acquire();
    // Asks the running copy to come to the front; false when none answered.
    bool AskRunningCopyToRaise() const;

    // The local socket's path: the name, per user, in the temporary folder.
    static QString ServerName(const QString& name);

signals:
    void raiseRequested();

private:
    void accept();

    QString m_serverName;
    QLockFile m_lock;
    QLocalServer m_server;
};
