#pragma once

// Errors the system services raise besides those of the database layer
// (Exception, EDatabaseError, EConvertError live in db/Exception.h).
#include "db/Exception.h"

// A system-level failure the user must see: missing configuration, a server
// clock that cannot be read ...
class ESistemaError : public Exception {
public:
    using Exception::Exception;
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
