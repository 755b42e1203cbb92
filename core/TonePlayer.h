#pragma once

#include <QAudioFormat>
#include <QIODevice>
#include <QVector>

// The verdict tones: a pure tone of a frequency (Hz) for a duration (ms).
// Beep blocks until the tone has played, as the workstation's beep did.
class TTonePlayer {
public:
    virtual ~TTonePlayer() = default;
    virtual void Beep(int frequency, int durationMs) = 0;
};

namespace Tones {

void Beep(int frequency, int durationMs);
// Installs a player (not owned; nullptr restores the sound card player) and
// returns the one it replaces.
TTonePlayer* Install(TTonePlayer* player);

} // namespace Tones

// Plays through the default audio output. Without a device, without an
// application object, or for a frequency outside 37..32767 Hz it stays
// silent: the station works on machines with no sound card.
class TAudioTonePlayer : public TTonePlayer {
public:
    void Beep(int frequency, int durationMs) override;
};

// Sine samples of one tone in a PCM format (signed 16-bit or 32-bit float,
// any rate and channel count), made as the output reads them so a long tone
// costs no memory. Short fades at both ends avoid clicks. A format it does
// not support, or a duration of 0 or less, gives no samples.
class TToneSource : public QIODevice {
public:
    TToneSource(int frequency, int durationMs, const QAudioFormat& format);

    static bool Supports(const QAudioFormat& format);
    qint64 TotalFrames() const { return m_frames; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    double sample(qint64 frame) const;

    int m_frequency;
    QAudioFormat m_format;
    qint64 m_frames;
    qint64 m_next = 0;
    qint64 m_fadeFrames;
};

// Records the tones instead of playing them; installed while it lives.
class TRecordingTonePlayer : public TTonePlayer {
public:
    struct Tone {
        int frequency;
        int durationMs;
        bool operator==(const Tone& o) const {
            return frequency == o.frequency && durationMs == o.durationMs;
        }
    };

    TRecordingTonePlayer();
    ~TRecordingTonePlayer() override;
    TRecordingTonePlayer(const TRecordingTonePlayer&) = delete;
    TRecordingTonePlayer& operator=(const TRecordingTonePlayer&) = delete;

    void Beep(int frequency, int durationMs) override { m_tones.append({frequency, durationMs}); }
    const QVector<Tone>& Tones() const { return m_tones; }

private:
    QVector<Tone> m_tones;
    TTonePlayer* m_previous;
};
