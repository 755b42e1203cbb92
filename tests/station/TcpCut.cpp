/*
 * Forwards TCP connections accepted on a loopback port to a target port on the same host, with one
 * background thread doing all socket work. Impl keeps the listener, the pairs of joined sockets
 * and a self-pipe that wakes the thread's poll. Cut and Restore set a flag under the mutex, write
 * to the pipe, then wait until the thread has applied the flag. Each round of the thread's loop
 * first applies that flag, then polls the pipe, the listener and both sockets of every pair,
 * accepts new connections and copies bytes. The destructor sets stop and wakes the thread, which
 * then closes everything.
 */
#include "TcpCut.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct TTcpCut::Impl {
    quint16 target = 0;
    quint16 port = 0;
    // -1 while cut: the thread's loop then neither polls nor accepts on it.
    int listener = -1;
    int wake[2] = {-1, -1};
    std::mutex mutex;
    bool cut = false;    // asked for, under mutex
    bool closed = false; // done by the thread
    std::atomic<bool> stop{false};
    std::vector<std::pair<int, int>> pairs; // station side, server side
    std::thread thread;

    static sockaddr_in address(quint16 port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    // On the first call port is 0, so the kernel picks a free port; getsockname stores it, and
    // later calls after a cut bind that same port again. SO_REUSEADDR lets that rebind succeed
    // while earlier connections on the port are still closing.
    void listen() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a = address(port);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 64) != 0)
            throw std::runtime_error("TTcpCut: cannot listen");
        socklen_t length = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
    }

    void closeAll() {
        for (const auto& p : pairs) {
            ::shutdown(p.first, SHUT_RDWR);
            ::shutdown(p.second, SHUT_RDWR);
            ::close(p.first);
            ::close(p.second);
        }
        pairs.clear();
        if (listener >= 0)
            ::close(listener);
        listener = -1;
    }

    void accept() {
        const int station = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (station < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in a = address(target);
        // When the server cannot be reached, the station's socket is closed at once, so the
        // station sees a drop rather than a silent connection.
        if (::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(server);
            ::close(station);
            return;
        }
        pairs.emplace_back(station, server);
    }

    // Copies what one side has to the other; false when the pair is over.
    static bool pump(int from, int to) {
        char buffer[65536];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0)
            return n < 0 && (errno == EINTR || errno == EAGAIN);
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
        return true;
    }

    void run() {
        while (!stop) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // closed records what the thread has already done, so each flag change closes or
                // listens exactly once.
                if (cut && !closed) {
                    closeAll();
                    closed = true;
                } else if (!cut && closed) {
                    listen();
                    closed = false;
                }
            }
            std::vector<pollfd> fds{{wake[0], POLLIN, 0}};
            if (listener >= 0)
                fds.push_back({listener, POLLIN, 0});
            for (const auto& p : pairs) {
                fds.push_back({p.first, POLLIN, 0});
                fds.push_back({p.second, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            // The pipe is non-blocking, so this drains every pending wake byte and stops. The
            // round restarts so a new cut is applied before any socket in fds is used.
            if (fds[0].revents) {
                char c;
                while (::read(wake[0], &c, 1) == 1) {
                }
                continue; // the state may have changed
            }
            // Taken before accept, because accept appends a pair that has no entries in fds. fds
            // holds the pipe at index 0, the listener at 1 when listening, then two entries per
            // pair.
            const size_t polled = pairs.size();
            size_t at = 1;
            if (listener >= 0 && fds[at++].revents)
                accept();
            std::vector<std::pair<int, int>> live;
            for (size_t i = 0; i < polled; ++i, at += 2) {
                const auto& p = pairs[i];
                bool ok = true;
                if (fds[at].revents)
                    ok = pump(p.first, p.second);
                if (ok && fds[at + 1].revents)
                    ok = pump(p.second, p.first);
                if (ok) {
                    live.push_back(p);
                } else {
                    ::close(p.first);
                    ::close(p.second);
                }
            }
            // one accepted in this round is polled from the next
            for (size_t i = polled; i < pairs.size(); ++i)
                live.push_back(pairs[i]);
            // Pairs that ended were closed above and are dropped here.
            pairs.swap(live);
        }
        closeAll();
    }

    // The result is ignored: if the pipe is full, a byte is already pending and will wake the
    // thread.
    void poke() {
        const char c = 1;
        (void)!::write(wake[1], &c, 1);
    }
};

// The pipe must exist before the thread starts, since the thread polls it from its first round.
// listen runs here, so Port is valid as soon as the constructor returns.
TTcpCut::TTcpCut(quint16 targetPort) : d(std::make_unique<Impl>()) {
    d->target = targetPort;
    if (::pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("TTcpCut: no pipe");
    d->listen();
    d->thread = std::thread([this] { d->run(); });
}

TTcpCut::~TTcpCut() {
    d->stop = true;
    d->poke();
    // Joined before the pipe is closed, so the thread never polls a closed descriptor.
    d->thread.join();
    ::close(d->wake[0]);
    ::close(d->wake[1]);
}

quint16 TTcpCut::Port() const {
    return d->port;
}

// Returns once the connections are closed and nothing listens.
void TTcpCut::Cut() {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->cut = true;
    }
    d->poke();
    // Waits by checking closed every 5 ms until the thread has closed the connections.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            if (d->closed)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void TTcpCut::Restore() {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->cut = false;
    }
    d->poke();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            if (!d->closed)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
