#pragma once

// Thin helpers over Firebird's object-oriented client API, private to db/.

#include "db/Exception.h"
#include "db/SQLParams.h"
#include "db/SQLResult.h"

#include <firebird/Interface.h>
#include <vector>

namespace FirebirdClient {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status object for one call sequence; turns errors into FbException.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Firebird::IStatus* m_raw;
    Firebird::ThrowStatusWrapper m_wrapper;
};

EDatabaseError toDatabaseError(const Firebird::FbException& e);
// The server's message for a failed call, as the user reads it.
QString formatStatus(const Firebird::IStatus* status);
// True when the error means the attachment itself is gone (network, shutdown).
bool isConnectionLost(const EDatabaseError& e);
bool isReadOnlyTransactionError(const EDatabaseError& e);

QVector<TColumn> describeColumns(Firebird::IMessageMetadata* meta);

// Where and how one field of a message lies in its buffer; read once per
// prepared statement so that encoding and decoding make no API calls.
struct FieldLayout {
    unsigned type = 0; // without the nullable bit
    int subType = 0;
    unsigned length = 0; // bytes
    unsigned charset = 0;
    int scale = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};
struct MessageLayout {
    std::vector<FieldLayout> fields;
    unsigned length = 0; // of the whole buffer
};

MessageLayout describeLayout(Firebird::IMessageMetadata* meta);

// Reads one field of a fetched message buffer (blobs are read whole in tra).
QVariant decodeValue(Firebird::IAttachment* att, Firebird::ITransaction* tra, const FieldLayout& field,
                     const unsigned char* buffer);

// The input message for one execution. Values the declared type cannot hold
// as given (text for a date, a text longer than the declared width, a number
// too large for the column) are sent as text, so the server converts them
// and reports its own error when it cannot.
class InputMessage {
public:
    InputMessage(Firebird::IAttachment* att, Firebird::ITransaction* tra,
                 Firebird::IMessageMetadata* declared, const MessageLayout& layout,
                 const QVector<const TParam*>& values);
    ~InputMessage();
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;

    Firebird::IMessageMetadata* metadata() const { return m_meta; }
    unsigned char* buffer() { return m_buffer.empty() ? nullptr : m_buffer.data(); }

private:
    void encode(Firebird::IAttachment* att, Firebird::ITransaction* tra, const FieldLayout& field,
                const QVariant& value, TFieldType hint);

    Firebird::IMessageMetadata* m_meta = nullptr;
    bool m_ownsMeta = false;
    std::vector<unsigned char> m_buffer;
};

} // namespace FirebirdClient
