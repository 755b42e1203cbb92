#pragma once

#include <QString>
#include <exception>

// Base of every error the program raises on purpose. The message is what the
// user sees in the error box, so it is kept as a QString; what() gives the
// same text in UTF-8 for logs and test output.
class Exception : public std::exception {
public:
    explicit Exception(QString message);

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure reported by the database server or the client library, carrying
// the server's own text. gdsCode() is Firebird's primary error code (0 for
// errors raised by this layer itself) and sqlCode() the legacy SQLCODE.
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(QString message, long gdsCode = 0, int sqlCode = 0);

    long gdsCode() const { return m_gdsCode; }
    int sqlCode() const { return m_sqlCode; }
    // A value a primary key or unique index already holds.
    bool IsDuplicateKey() const;
    // A row another transaction changed first (an update conflict or a
    // deadlock): the work may run again in a fresh transaction. A lock
    // time-out is not one of them.
    bool IsUpdateConflict() const;
    // The database cannot be reached: the server is down or shutting the
    // database down, the network dropped, the attachment was lost. Work may
    // be tried again once it is back; any other error would fail again.
    bool IsConnectionLost() const;
    // An update conflict found by the program itself (a row that changed
    // under it), to be handled as the server's.
    static EDatabaseError UpdateConflict(const QString& message);

private:
    long m_gdsCode;
    int m_sqlCode;
};

// A value that cannot be converted to the type asked for ("abc" read as an
// integer, a negative amount written in words ...).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
