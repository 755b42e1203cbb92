/*
 * Inflates a whole zlib stream in one call, up to 16 KiB of output per inflate step, appending
 * each step's output to a local buffer that reaches *out only after the stream has ended cleanly.
 * Every failure path releases the zlib state before it reports.
 */
#include "net/Zlib.h"

#include <zlib.h>

namespace Net {

bool Inflate(const QByteArray& stream, int maxSize, QByteArray* out, QString* error) {
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Zeroed so that zalloc, zfree and opaque are null and zlib uses its own allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return fail(QStringLiteral("zlib não pôde ser iniciada."));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());

    QByteArray result;
    char chunk[16384];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            // Z_BUF_ERROR: no progress possible, the input ended early.
            const QString reason =
                status == Z_BUF_ERROR
                    ? QStringLiteral("fluxo zlib incompleto")
                    : QStringLiteral("fluxo zlib inválido (%1)").arg(QLatin1String(z.msg ? z.msg : "?"));
            inflateEnd(&z);
            return fail(reason);
        }
        const int produced = int(sizeof chunk - z.avail_out);
        // Checked before appending, and widened so the sum cannot overflow int: with maxSize 1000,
        // 990 bytes held and 16 produced, the call fails.
        if (result.size() + qint64(produced) > maxSize) {
            inflateEnd(&z);
            return fail(QStringLiteral("o conteúdo descompactado passa de %1 bytes").arg(maxSize));
        }
        result.append(chunk, produced);
    }
    const bool trailing = z.avail_in != 0;
    inflateEnd(&z);
    if (trailing)
        return fail(QStringLiteral("bytes além do fim do fluxo zlib"));
    *out = result;
    return true;
}

} // namespace Net
