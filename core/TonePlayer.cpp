/*
 * Plays the verdict tones. Tones::Beep sends each request to the installed player, or else to an
 * audio player built on first use. The audio player asks for mono 16-bit 44.1 kHz or the device's
 * nearest format. It feeds a TToneSource that computes faded sine samples as they are read, and
 * blocks in a local event loop until the output idles, stops or times out. TRecordingTonePlayer
 * swaps itself in and out through Install.
 */
#include "core/TonePlayer.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QtMath>
#include <cstring>

namespace {

// Not owned; null sends Beep to the audio player.
TTonePlayer* g_player = nullptr;

TTonePlayer& defaultPlayer() {
    static TAudioTonePlayer player;
    return player;
}

QAudioFormat toneFormat(const QAudioDeviceInfo& device) {
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    // The nearest format may be neither 16-bit integer nor 32-bit float PCM; Beep then stays
    // silent through Supports.
    if (!device.isFormatSupported(format))
        format = device.nearestFormat(format);
    return format;
}

} // namespace

namespace Tones {

void Beep(int frequency, int durationMs) {
    (g_player ? *g_player : defaultPlayer()).Beep(frequency, durationMs);
}

TTonePlayer* Install(TTonePlayer* player) {
    TTonePlayer* previous = g_player;
    g_player = player;
    return previous;
}

} // namespace Tones

void TAudioTonePlayer::Beep(int frequency, int durationMs) {
    if (frequency < 37 || frequency > 32767 || durationMs <= 0 || !QCoreApplication::instance())
        return;
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (device.isNull())
        return;
    const QAudioFormat format = toneFormat(device);
    if (!TToneSource::Supports(format))
        return;

    TToneSource source(frequency, durationMs, format);
    source.open(QIODevice::ReadOnly);
    // output is declared after source so it is destroyed first and never reads a destroyed source.
    QAudioOutput output(device, format);
    QEventLoop loop;
    QObject::connect(&output, &QAudioOutput::stateChanged, &loop, [&loop](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            loop.quit();
    });
    // A device that stops consuming must not hang the station.
    QTimer::singleShot(durationMs + 1000, &loop, &QEventLoop::quit);
    output.start(&source);
    // When start fails at once the Stopped signal has already passed, so entering the loop would
    // end only on the timer.
    if (output.error() == QAudio::NoError && output.state() != QAudio::StoppedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    output.stop();
}

// m_frames must stay declared before m_fadeFrames, which reads it. At 44100 Hz a 200 ms tone has
// 8820 frames and fades of 220 frames (5 ms); a 1 ms tone of 44 frames fades over 22.
TToneSource::TToneSource(int frequency, int durationMs, const QAudioFormat& format)
    : m_frequency(frequency)
    , m_format(format)
    , m_frames(Supports(format) ? qMax<qint64>(0, qint64(format.sampleRate()) * durationMs / 1000) : 0)
    , m_fadeFrames(qMin<qint64>(format.sampleRate() / 200, m_frames / 2)) {}

bool TToneSource::Supports(const QAudioFormat& format) {
    if (!format.isValid() || format.codec() != QLatin1String("audio/pcm") ||
        format.byteOrder() != QAudioFormat::LittleEndian || format.channelCount() < 1)
        return false;
    return (format.sampleType() == QAudioFormat::SignedInt && format.sampleSize() == 16) ||
           (format.sampleType() == QAudioFormat::Float && format.sampleSize() == 32);
}

qint64 TToneSource::bytesAvailable() const {
    // Adds what QIODevice still buffers to the bytes of the frames not yet made.
    return (m_frames - m_next) * m_format.bytesPerFrame() + QIODevice::bytesAvailable();
}

double TToneSource::sample(qint64 frame) const {
    double envelope = 1.0;
    if (m_fadeFrames > 0)
        envelope = qMin(1.0, double(qMin(frame, m_frames - 1 - frame)) / double(m_fadeFrames));
    const double t = double(frame) / m_format.sampleRate();
    return 0.5 * envelope * qSin(2 * M_PI * m_frequency * t);
}

qint64 TToneSource::readData(char* data, qint64 maxSize) {
    if (m_next >= m_frames)
        return 0;
    const int frameBytes = m_format.bytesPerFrame();
    // A buffer smaller than one frame gets 0 bytes, never part of a frame.
    const qint64 frames = qMin(maxSize / frameBytes, m_frames - m_next);
    char* out = data;
    for (qint64 i = 0; i < frames; ++i, ++m_next) {
        const double s = sample(m_next);
        for (int c = 0; c < m_format.channelCount(); ++c) {
            if (m_format.sampleType() == QAudioFormat::Float) {
                const float v = float(s);
                std::memcpy(out, &v, sizeof v);
                out += sizeof v;
            } else {
                const qint16 v = qint16(qRound(s * 32767));
                std::memcpy(out, &v, sizeof v);
                out += sizeof v;
            }
        }
    }
    return frames * frameBytes;
}

// Installs itself while m_previous is initialised, so recorders must be destroyed in reverse order
// of creation for each to restore its predecessor.
TRecordingTonePlayer::TRecordingTonePlayer() : m_previous(Tones::Install(this)) {}

TRecordingTonePlayer::~TRecordingTonePlayer() {
    Tones::Install(m_previous);
}
