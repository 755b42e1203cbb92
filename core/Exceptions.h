#pragma once

// Errors the system services raise besides those of the database layer
// (Exception, EDatabaseError, EConvertError live in db/Exception.h).
#include "db/Exception.h"

// A system-level failure the user must see: missing configuration, a server
// clock that cannot be read ... The cause, when there is one, says what lies
// beneath in words for the administrator (the file looked at and how it was
// found); the error box shows the message only, the programs without a
// window tell both.
class ESistemaError : public Exception {
public:
    explicit ESistemaError(QString message, QString cause = {})
        : Exception(std::move(message)), m_cause(std::move(cause)) {}

    const QString& cause() const { return m_cause; }

private:
    QString m_cause;
};

// A number outside the range its argument allows.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// What the operating system refused: a file without version data ...
class EOSError : public Exception {
public:
    using Exception::Exception;
};
