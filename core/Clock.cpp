/*
 * Routes Clock::Now to one installed clock, the system clock by default. A TFixedClock installs
 * itself while alive and restores the clock it replaced, so fixed clocks must end in reverse order
 * of creation.
 */
#include "core/Clock.h"

namespace {

const TClock g_systemClock;
const TClock* g_clock = &g_systemClock;

} // namespace

QDateTime TClock::Now() const {
    return QDateTime::currentDateTime();
}

namespace Clock {

QDateTime Now() {
    return g_clock->Now();
}

QDate Date() {
    return Now().date();
}

const TClock* Install(const TClock* clock) {
    const TClock* previous = g_clock;
    g_clock = clock ? clock : &g_systemClock;
    return previous == &g_systemClock ? nullptr : previous;
}

} // namespace Clock

TFixedClock::TFixedClock(QDateTime now) : m_now(std::move(now)), m_previous(Clock::Install(this)) {}

TFixedClock::~TFixedClock() {
    Clock::Install(m_previous);
}
