/*
 * Tests the time and sound services that the rest of the code calls through Clock and Tones. A
 * TFixedClock replaces the time that Clock::Now and Clock::Date report for as long as it lives;
 * nested clocks stack, and destroying the inner one brings the outer one back. TToneSource is a
 * QIODevice that produces PCM samples, and readAll reads them back so that their length, zero
 * crossings, peak and fades can be checked. A TRecordingTonePlayer records every Tones::Beep while
 * it is the innermost one alive, and TAudioTonePlayer must simply return for any tone, with or
 * without an application object.
 */
#include "core/Clock.h"
#include "core/TonePlayer.h"

#include <QCoreApplication>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

TEST(Clock, AFixedClockRulesWhileItLives) {
    const QDateTime noon(QDate(2024, 6, 1), QTime(12, 0));
    {
        TFixedClock clock(noon);
        EXPECT_EQ(Clock::Now(), noon);
        EXPECT_EQ(Clock::Date(), QDate(2024, 6, 1));
        {
            TFixedClock inner(noon.addDays(1));
            EXPECT_EQ(Clock::Date(), QDate(2024, 6, 2));
        }
        // AddSecs moves the outer clock after the inner one is gone, which shows that the outer
        // clock is in force again.
        clock.AddSecs(3600);
        EXPECT_EQ(Clock::Now(), noon.addSecs(3600)) << "the outer clock is back";
    }
    // With no fixed clock alive, Now must be within 60 seconds of the real time.
    EXPECT_LE(qAbs(Clock::Now().secsTo(QDateTime::currentDateTime())), 60) << "the workstation's time again";
}

namespace {

struct Samples {
    QVector<QVector<double>> channels;
};

Samples readAll(TToneSource& source, const QAudioFormat& format) {
    source.open(QIODevice::ReadOnly);
    QByteArray bytes;
    char chunk[1000]; // not a whole number of frames: reads must keep frames whole
    qint64 n;
    while ((n = source.read(chunk, sizeof chunk)) > 0)
        bytes.append(chunk, int(n));
    Samples s;
    s.channels.resize(format.channelCount());
    const int sampleBytes = format.sampleSize() / 8;
    // Only whole frames are converted, so a short trailing frame is ignored. 16-bit samples are
    // divided by 32767 to bring them into about -1 to 1.
    for (int at = 0; at + format.bytesPerFrame() <= bytes.size(); at += format.bytesPerFrame()) {
        for (int c = 0; c < format.channelCount(); ++c) {
            const char* p = bytes.constData() + at + c * sampleBytes;
            if (format.sampleType() == QAudioFormat::Float) {
                float v;
                std::memcpy(&v, p, sizeof v);
                s.channels[c] << v;
            } else {
                qint16 v;
                std::memcpy(&v, p, sizeof v);
                s.channels[c] << v / 32767.0;
            }
        }
    }
    return s;
}

// Builds a little-endian PCM format with the given rate, channel count, sample type and sample
// size in bits.
QAudioFormat format(int rate, int channels, QAudioFormat::SampleType type, int size) {
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleType(type);
    f.setSampleSize(size);
    f.setCodec(QStringLiteral("audio/pcm"));
    f.setByteOrder(QAudioFormat::LittleEndian);
    return f;
}

} // namespace

TEST(Tones, TheSourceIsASineOfTheFrequencyForTheDuration) {
    struct Case {
        QAudioFormat format;
        int frequency, durationMs;
    };
    const Case cases[] = {
        {format(44100, 1, QAudioFormat::SignedInt, 16), 880, 200},
        {format(48000, 2, QAudioFormat::Float, 32), 2500, 120},
        {format(8000, 1, QAudioFormat::SignedInt, 16), 37, 1000},
    };
    for (const Case& c : cases) {
        TToneSource source(c.frequency, c.durationMs, c.format);
        const Samples s = readAll(source, c.format);
        // The frame count is the rate times the duration in seconds: 44100 Hz for 200 ms gives
        // 8820 frames.
        const qint64 frames = qint64(c.format.sampleRate()) * c.durationMs / 1000;
        ASSERT_EQ(s.channels[0].size(), frames) << c.frequency;
        int crossings = 0;
        double peak = 0;
        for (int i = 1; i < s.channels[0].size(); ++i) {
            crossings += (s.channels[0][i - 1] < 0) != (s.channels[0][i] < 0);
            peak = qMax(peak, std::fabs(s.channels[0][i]));
        }
        // A sine crosses zero twice per cycle, so 880 Hz for 0.2 s gives 352 crossings and 37 Hz
        // for 1 s gives 74, with a tolerance of 3.
        const double expected = 2.0 * c.frequency * c.durationMs / 1000;
        EXPECT_NEAR(crossings, expected, 3) << c.frequency << " Hz";
        // The peak must lie between 0.4 and 0.51 of full scale.
        EXPECT_GT(peak, 0.4);
        EXPECT_LE(peak, 0.51);
        EXPECT_LT(std::fabs(s.channels[0].first()), 0.05) << "fades in";
        EXPECT_LT(std::fabs(s.channels[0].last()), 0.05) << "fades out";
        // Every further channel must carry exactly the same samples as the first.
        for (int ch = 1; ch < s.channels.size(); ++ch)
            EXPECT_EQ(s.channels[ch], s.channels[0]);
        // When the source has been read to the end, nothing is left to read.
        EXPECT_EQ(source.bytesAvailable(), 0);
    }
    // Supports refuses unsigned 8-bit samples, big-endian order and a default, empty format.
    EXPECT_FALSE(TToneSource::Supports(format(44100, 1, QAudioFormat::UnSignedInt, 8)));
    QAudioFormat bigEndian = format(44100, 1, QAudioFormat::SignedInt, 16);
    bigEndian.setByteOrder(QAudioFormat::BigEndian);
    EXPECT_FALSE(TToneSource::Supports(bigEndian));
    EXPECT_FALSE(TToneSource::Supports(QAudioFormat()));

    // An unsupported format or a negative duration gives an empty source, so read returns 0 rather
    // than -1.
    for (const auto& empty : {std::make_pair(QAudioFormat(), 100), std::make_pair(bigEndian, 100),
                              std::make_pair(format(44100, 1, QAudioFormat::SignedInt, 16), -100)}) {
        TToneSource source(440, empty.second, empty.first);
        source.open(QIODevice::ReadOnly);
        char buffer[64];
        EXPECT_EQ(source.read(buffer, sizeof buffer), 0) << "no samples, and no failure";
        EXPECT_EQ(source.bytesAvailable(), 0);
    }
}

TEST(Tones, TheRecorderHearsEveryToneWhileItLives) {
    // A tone is recorded only by the innermost recorder that is alive; the outer one hears the 500
    // Hz tone only after the inner one is destroyed.
    TRecordingTonePlayer outer;
    {
        TRecordingTonePlayer inner;
        Tones::Beep(1000, 150);
        // A zero tone is still recorded exactly as it was given.
        Tones::Beep(0, 0);
        EXPECT_EQ(inner.Tones(), (QVector<TRecordingTonePlayer::Tone>{{1000, 150}, {0, 0}}));
    }
    Tones::Beep(500, 80);
    EXPECT_EQ(outer.Tones(), (QVector<TRecordingTonePlayer::Tone>{{500, 80}}));
}

TEST(Tones, TheSoundCardPlayerNeverHangsOrFails) {
    TAudioTonePlayer player;
    player.Beep(880, 20); // no application object: silent
    int argc = 1;
    char name[] = "core_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // The tones include the extremes: 36 and 32768 Hz, zero and negative durations, and a negative
    // frequency. The test passes as long as every call returns.
    const std::pair<int, int> tones[] = {{880, 20}, {36, 20}, {32768, 20}, {1000, 0}, {1000, -5}, {-1, 100}};
    for (const auto& tone : tones)
        player.Beep(tone.first, tone.second); // plays when there is a device, else returns at once
    SUCCEED();
}
