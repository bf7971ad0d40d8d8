#pragma once

// The toolkit's timer. An interval below 15.625 ms ticks every 15.625 ms (64
// ticks a second); longer intervals keep their length. Ticks follow a fixed
// schedule (no drift); ticks missed while the program was busy are dropped,
// not run in a burst. A tick handler is never re-entered: a nested do_events()
// inside it does not run the same timer again. Interval 0 never ticks.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::ui {

class Timer {
public:
    explicit Timer(int interval_ms = 0);
    ~Timer();
    Timer(Timer const&) = delete;
    Timer& operator=(Timer const&) = delete;

    void set_interval(int ms);
    int interval() const { return m_interval_ms; }
    // Enabling (again) starts a fresh period from now.
    void set_enabled(bool);
    bool enabled() const { return m_enabled; }
    void on_tick(std::function<void()>);

    struct Impl;

private:
    void rearm();
    int m_interval_ms = 0;
    bool m_enabled = false;
    std::unique_ptr<Impl> m_impl;
};

// The schedule arithmetic (pure, in microseconds).
namespace timer_schedule {
constexpr int64_t minimum_period_us = 15625;
// The period an interval in milliseconds ticks at; 0 for "never".
int64_t period_us(int interval_ms);
// When the tick after the one that was due at `due` runs, given that it is
// now `now`: due + period, or the first later point of the same grid if that
// has already passed.
int64_t next_due(int64_t due, int64_t now, int64_t period);
// When the loop wakes for a timer due at `due`, given the next tick of a
// 64 Hz timer (INT64_MAX: none runs). A slow timer (ten ticks a second or
// fewer) that ticks on its own period comes due less than a grid step before
// such a tick, and runs with it, before it: one wake-up instead of two, and
// the frame that tick draws sees what it did, as before. Its grid stays. A
// timer's first tick after it was started always runs on time.
int64_t wake_at(int64_t due, int64_t period, bool first_tick, int64_t next_fast_tick);
}

}
