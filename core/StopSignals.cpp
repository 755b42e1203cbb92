/*
 * Blocks SIGINT and SIGTERM and reads them from a signalfd, so no signal handler ever runs. Block
 * comes first in main. A TStopSignals then owns the descriptor and reports the first signal
 * through stopRequested or Pending. Once everything is closed, EndBy raises that signal again with
 * its default action.
 */
#include "core/StopSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// A child is a program of its own: it gets the default handling back.
void unblockInChild() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace

void TStopSignals::Block() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // The static local makes the fork hook register only once, however often Block is called.
    static const bool registered = pthread_atfork(nullptr, nullptr, unblockInChild) == 0;
    Q_UNUSED(registered)
}

void TStopSignals::EndBy(int signal) {
    if (signal == 0)
        return;
    // The signal is still blocked, so raise only leaves it pending; the unblock below delivers it,
    // and with SIG_DFL restored it ends the process.
    std::signal(signal, SIG_DFL);
    raise(signal);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + signal); // not reached: the signal's default action ends the process
}

TStopSignals::TStopSignals(QObject* parent) : QObject(parent) {
    const sigset_t set = stopSignals();
    m_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    // If signalfd fails, there is no notifier and Pending always returns false.
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // Pending is called as well as reading the signal, because it drains every queued record.
        if (Pending())
            emit stopRequested(m_received);
    });
}

TStopSignals::~TStopSignals() {
    // The notifier is deleted before the descriptor closes, so it never watches a closed
    // descriptor.
    delete m_notifier;
    if (m_fd >= 0)
        close(m_fd);
}

bool TStopSignals::Pending() {
    signalfd_siginfo info;
    // The non-blocking read ends the loop once the queue is empty. Only the first signal is kept,
    // so a later SIGTERM does not replace an earlier SIGINT.
    while (m_fd >= 0 && read(m_fd, &info, sizeof info) == ssize_t(sizeof info))
        if (m_received == 0)
            m_received = int(info.ssi_signo);
    return m_received != 0;
}
