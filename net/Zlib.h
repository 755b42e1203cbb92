#pragma once

#include <QByteArray>
#include <QString>

namespace Net {

// Inflates a zlib stream (RFC 1950). The output may not grow past maxSize,
// so a small stream that unpacks to gigabytes fails instead of exhausting
// memory. False, with the reason in *error, for a damaged or truncated
// stream, bytes after its end, or an output over the cap.
bool Inflate(const QByteArray& stream, int maxSize, QByteArray* out, QString* error);

} // namespace Net
