#include "platform/ui/Timer.h"

#include <algorithm>
#include <cstdint>

namespace platform::ui {

int64_t timer_schedule::period_us(int interval_ms)
{
    if (interval_ms <= 0)
        return 0;
    return std::max<int64_t>(int64_t(interval_ms) * 1000, minimum_period_us);
}

int64_t timer_schedule::next_due(int64_t due, int64_t now, int64_t period)
{
    if (period <= 0)
        return due;
    int64_t next = due + period;
    if (next > now)
        return next;
    // Ticks missed while busy are dropped; the grid stays where it was.
    int64_t missed = (now - next) / period + 1;
    return next + missed * period;
}

int64_t timer_schedule::wake_at(int64_t due, int64_t period, bool first_tick, int64_t next_fast_tick)
{
    constexpr int64_t slow_period_us = 100000;
    if (first_tick || period < slow_period_us || next_fast_tick == INT64_MAX)
        return due;
    if (next_fast_tick >= due && next_fast_tick - due < minimum_period_us)
        return next_fast_tick;
    return due;
}

void Timer::set_interval(int ms)
{
    if (ms == m_interval_ms)
        return;
    m_interval_ms = ms;
    rearm();
}

void Timer::set_enabled(bool enabled)
{
    m_enabled = enabled;
    rearm();
}

}
