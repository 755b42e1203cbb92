#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

// A repeating timer as the widgets use it: an interval, switched on and off.
// Widgets ask Timers::Create for one instead of making a QTimer, so tests
// can install timers they tick by hand and drive scanner-speed input
// without waiting on the wall clock.
class TTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int Interval() const = 0;
    virtual void SetInterval(int milliseconds) = 0;
    virtual bool Enabled() const = 0;
    // Switching on a running timer keeps its phase.
    virtual void SetEnabled(bool enabled) = 0;

signals:
    void timeout();
};

namespace Timers {

using Factory = std::function<TTimer*(QObject* owner)>;

// A disabled timer owned by owner.
TTimer* Create(QObject* owner);
// Installs a factory (empty restores Qt's timers) and returns the one it
// replaces.
Factory Install(Factory factory);

} // namespace Timers

// A timer that ticks only when told to.
class TManualTimer : public TTimer {
    Q_OBJECT
public:
    using TTimer::TTimer;

    int Interval() const override { return m_interval; }
    void SetInterval(int milliseconds) override { m_interval = milliseconds; }
    bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    // One tick, as a running timer would give it; a stopped one gives none.
    void Tick();

private:
    int m_interval = 1000;
    bool m_enabled = false;
};

// Makes every timer created while it lives a TManualTimer and keeps them in
// creation order.
class TManualTimers {
public:
    TManualTimers();
    ~TManualTimers();
    TManualTimers(const TManualTimers&) = delete;
    TManualTimers& operator=(const TManualTimers&) = delete;

    // The timers made so far that still exist.
    QVector<TManualTimer*> Created() const;

private:
    QVector<QPointer<TManualTimer>> m_created;
    Timers::Factory m_previous;
};
