/*
 * Keeps one process-wide factory for TTimer: Create uses it when one is installed, and a
 * QTimer-backed timer otherwise. TManualTimers installs a factory of hand-ticked timers for its
 * lifetime and puts the previous factory back when destroyed, so nested guards must end in reverse
 * order.
 */
#include "components/Timers.h"

#include <QTimer>

namespace {

class TQtTimer : public TTimer {
public:
    explicit TQtTimer(QObject* owner) : TTimer(owner) {
        connect(&m_timer, &QTimer::timeout, this, &TTimer::timeout);
    }

    int Interval() const override { return m_timer.interval(); }
    void SetInterval(int milliseconds) override { m_timer.setInterval(milliseconds); }
    bool Enabled() const override { return m_timer.isActive(); }
    // Calling start() on a running QTimer would restart its interval, hence the isActive check.
    void SetEnabled(bool enabled) override {
        if (!enabled)
            m_timer.stop();
        else if (!m_timer.isActive())
            m_timer.start();
    }

private:
    QTimer m_timer;
};

Timers::Factory g_factory;

} // namespace

namespace Timers {

TTimer* Create(QObject* owner) {
    return g_factory ? g_factory(owner) : new TQtTimer(owner);
}

Factory Install(Factory factory) {
    Factory previous = std::move(g_factory);
    g_factory = std::move(factory);
    return previous;
}

} // namespace Timers

void TManualTimer::Tick() {
    if (m_enabled)
        emit timeout();
}

TManualTimers::TManualTimers() {
    m_previous = Timers::Install([this](QObject* owner) {
        auto* timer = new TManualTimer(owner);
        m_created << timer;
        return timer;
    });
}

TManualTimers::~TManualTimers() {
    Timers::Install(std::move(m_previous));
}

QVector<TManualTimer*> TManualTimers::Created() const {
    QVector<TManualTimer*> alive;
    // QPointer entries turn null once their timer is deleted, so those are skipped.
    for (const QPointer<TManualTimer>& timer : m_created)
        if (timer)
            alive << timer;
    return alive;
}
