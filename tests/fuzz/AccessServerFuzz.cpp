// Fuzz target for the access server's answer: the decoder (header, zlib,
// key table) and the list it carries. The first byte chooses which one
// reads the rest; either must refuse bad input without a crash, a leak or
// an unbounded allocation.
#include "core/AccessServerList.h"

#include <QTextCodec>
#include <cstddef>
#include <cstdint>

// Qt keeps its text codecs for the life of the process: the one the
// decoder uses is made here, once, not inside a run the leak check watches.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1252");
    return codec ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QString text;
    QString error;
    QVector<TCompanyInfo> companies;
    if (data[0] & 1) {
        static const QByteArray table(AccessServerList::kKeyTableSize, '\x5a');
        if (AccessServerList::DecodeResponse(input, table, &text, &error))
            AccessServerList::ParseDatabases(text, &companies, &error);
    } else {
        AccessServerList::ParseDatabases(QString::fromLatin1(input), &companies, &error);
    }
    return 0;
}
