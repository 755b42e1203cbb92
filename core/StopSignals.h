#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM (Ctrl-C, kill, timeout, a service manager's stop) end
// the station's programs cleanly: the scan in flight finishes or rolls back,
// the connections close, and the process then ends by that same signal, so
// the caller sees the usual status (a shell's 128 + the signal's number).
//
// The database client library installs handlers for both signals when the
// first connection opens; they shut every connection down and leave the
// process running without a database. So the signals are blocked in every
// thread from the first line of main and taken from a signalfd by the
// program itself: no handler ever runs.
class TStopSignals : public QObject {
    Q_OBJECT
public:
    // Blocks the stop signals in the calling thread and in every thread it
    // starts afterwards; first thing in main, before any thread exists.
    // Children of fork get them back unblocked.
    static void Block();
    // Ends the process by the signal, as its default action does; does
    // nothing for 0. Called once everything is closed.
    static void EndBy(int signal);

    // Watches for the blocked signals: stopRequested comes through the event
    // loop, Descriptor serves a program that waits in poll.
    explicit TStopSignals(QObject* parent = nullptr);
    ~TStopSignals() override;

    // Readable while a stop signal is pending.
    int Descriptor() const { return m_fd; }
    // Takes a pending stop signal without waiting; true once one came.
    bool Pending();
    // The signal taken, 0 while none came.
    int Received() const { return m_received; }

signals:
    void stopRequested(int signal);

private:
    int m_fd = -1;
    int m_received = 0;
    QSocketNotifier* m_notifier = nullptr;
};
