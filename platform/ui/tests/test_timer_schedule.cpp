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

}
