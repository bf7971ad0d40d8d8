#include "platform/ui/Timer.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui::timer_schedule;

TEST(TimerSchedule, ShortIntervalsTickAt64Hertz)
{
    EXPECT_EQ(period_us(1), 15625);
    EXPECT_EQ(period_us(15), 15625);
    EXPECT_EQ(period_us(16), 16000);
    EXPECT_EQ(period_us(1000), 1000000);
    EXPECT_EQ(period_us(0), 0);
    EXPECT_EQ(period_us(-5), 0);
}

TEST(TimerSchedule, SixtyFourTicksASecondWithoutDrift)
{
    // Each tick runs a little late; the schedule stays on its grid.
    int64_t due = 1'000'000;
    int64_t const period = period_us(1);
    for (int tick = 0; tick < 64; ++tick)
        due = next_due(due, due + 900, period);
    EXPECT_EQ(due, 2'000'000);
}

TEST(TimerSchedule, MissedTicksAreDroppedNotBurst)
{
    int64_t const period = 15625;
    // Busy for 100 ms after the tick due at 0: the next tick is the first
    // grid point after now, not six ticks in a row.
    EXPECT_EQ(next_due(0, 100'000, period), 109'375);
    // Exactly on a grid point: that point has passed, the next one follows.
    EXPECT_EQ(next_due(0, 31'250, period), 46'875);
    EXPECT_EQ(next_due(0, 10, period), 15'625);
}

TEST(TimerSchedule, ASlowTimerWakesWithTheNextFrameTick)
{
    int64_t const none = INT64_MAX;
    struct Case {
        int64_t due, period;
        bool first_tick;
        int64_t next_fast_tick, wake;
    } const cases[] = {
        { 100'000, 100'000, false, 110'000, 110'000 }, // a frame tick 10 ms later: with it
        { 100'000, 1'000'000, false, 100'000, 100'000 }, // the same moment
        { 100'000, 100'000, false, 115'625, 100'000 }, // a whole grid step later: on its own
        { 100'000, 100'000, false, 90'000, 100'000 },  // the frame tick comes first
        { 100'000, 100'000, true, 110'000, 100'000 },  // its first tick since it was started
        { 100'000, 50'000, false, 110'000, 100'000 },  // faster than ten a second
        { 100'000, 100'000, false, none, 100'000 },    // no frame timer
    };
    for (auto const& c : cases)
        EXPECT_EQ(wake_at(c.due, c.period, c.first_tick, c.next_fast_tick), c.wake) << c.due << " " << c.next_fast_tick;
}

}
