#pragma once

#include <QDateTime>

// The workstation's clock. Code asks Clock::Now() instead of the system so
// tests can set the time.
class TClock {
public:
    virtual ~TClock() = default;
    virtual QDateTime Now() const;
};

namespace Clock {

QDateTime Now();
QDate Date();
// Installs a clock (not owned; nullptr restores the system clock) and
// returns the one it replaces.
const TClock* Install(const TClock* clock);

} // namespace Clock

// A clock that says what it is told, installed while it lives.
class TFixedClock : public TClock {
public:
    explicit TFixedClock(QDateTime now);
    ~TFixedClock() override;
    TFixedClock(const TFixedClock&) = delete;
    TFixedClock& operator=(const TFixedClock&) = delete;

    QDateTime Now() const override { return m_now; }
    void Set(const QDateTime& now) { m_now = now; }
    void AddSecs(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
    const TClock* m_previous;
};
