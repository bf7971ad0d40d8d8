#include "platform/ui/Timer.h"
#include "platform/ui/x11/Internal.h"

#include <algorithm>

namespace platform::ui {

bool Timer::Impl::run_due(int64_t now)
{
    if (!armed || due > now)
        return false;
    due = timer_schedule::next_due(due, now, period);
    ticked = true;
    if (in_tick || !tick)
        return false;
    // The handler may stop, change or destroy this timer.
    auto still = alive;
    auto handler = tick;
    in_tick = true;
    handler();
    if (*still)
        in_tick = false;
    return true;
}

Timer::Timer(int interval_ms)
    : m_interval_ms(interval_ms)
    , m_impl(std::make_unique<Impl>())
{
    connection().timers.push_back(m_impl.get());
}

Timer::~Timer()
{
    *m_impl->alive = false;
    auto& timers = connection().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), m_impl.get()), timers.end());
}

void Timer::on_tick(std::function<void()> handler) { m_impl->tick = std::move(handler); }

void Timer::rearm()
{
    m_impl->period = timer_schedule::period_us(m_interval_ms);
    m_impl->armed = m_enabled && m_impl->period > 0;
    m_impl->ticked = false;
    if (m_impl->armed)
        m_impl->due = monotonic_us() + m_impl->period;
}

}
