#pragma once

#include <QtGlobal>
#include <memory>

// A TCP forwarder on 127.0.0.1 between a station and its database server,
// that a test cuts and restores: Cut closes every connection through it and
// stops listening (connects are refused, as from a server that is down),
// Restore listens again on the same port. The station sees exactly what a
// dropped network gives it, while the server, shared with other tests,
// stays up.
class TTcpCut {
public:
    explicit TTcpCut(quint16 targetPort);
    ~TTcpCut();
    TTcpCut(const TTcpCut&) = delete;
    TTcpCut& operator=(const TTcpCut&) = delete;

    quint16 Port() const;
    void Cut();
    void Restore();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
