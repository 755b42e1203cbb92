/*
 * Checks Net::Inflate on raw zlib streams: one round trip must give back the same bytes, while
 * damaged input, trailing bytes, non-zlib data, empty input and output larger than the cap must
 * each fail with an error text and leave the output buffer as it was.
 */
#include "net/Zlib.h"

#include <gtest/gtest.h>

namespace {

// qCompress writes a 4-byte length before the zlib stream.
QByteArray zlibStream(const QByteArray& data) {
    return qCompress(data).mid(4);
}

} // namespace

TEST(Inflate, GivesBackWhatWasCompressed) {
    const QByteArray text = QByteArray("lista de bancos ").repeated(1000);
    QByteArray out;
    QString error;
    // The cap equals the text's size, so an output of exactly the cap is accepted.
    ASSERT_TRUE(Net::Inflate(zlibStream(text), text.size(), &out, &error)) << error.toStdString();
    EXPECT_EQ(out, text);
}

TEST(Inflate, RefusesDamagedStreamsAndBombs) {
    const QByteArray stream = zlibStream(QByteArray(100000, 'x'));
    const struct {
        const char* name;
        QByteArray stream;
        int cap;
    } cases[] = {
        {"truncated", stream.left(stream.size() / 2), 1 << 20},
        {"trailing bytes", stream + "xyz", 1 << 20},
        {"not zlib", QByteArray("this is not a zlib stream"), 1 << 20},
        {"empty", QByteArray(), 1 << 20},
        // 100 000 bytes from a stream of a few hundred: over the cap
        {"over the cap", stream, 99999},
    };
    for (const auto& c : cases) {
        // The output starts out as "unchanged" to show that a failed inflate writes nothing into
        // it.
        QByteArray out("unchanged");
        QString error;
        EXPECT_FALSE(Net::Inflate(c.stream, c.cap, &out, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(out, QByteArray("unchanged")) << c.name;
    }
}
