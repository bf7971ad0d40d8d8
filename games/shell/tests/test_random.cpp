#include "games/shell/Random.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Random, ClockDrawsStayInTheUnitInterval)
{
    games::ClockRandom random(12345);
    for (int i = 0; i < 100000; ++i) {
        double v = random.next();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
}

TEST(Random, ScriptedDrawsComeInOrderThenRepeatTheLast)
{
    games::ScriptedRandom random({ 0.0, 0.5, 0.999999 });
    EXPECT_EQ(random.next_int(1, 5), 1);
    EXPECT_EQ(random.next_int(1, 5), 3);
    EXPECT_EQ(random.next_int(1, 5), 5); // just under 1 gives the last value, never first + count
    EXPECT_EQ(random.next(), 0.999999);
    EXPECT_EQ(random.used(), 3u);
}

TEST(Random, TheLargestDrawGivesTheLastValue)
{
    // 4001 * (1 - 2^-53) is 4001 in double arithmetic.
    games::ScriptedRandom random({ std::nextafter(1.0, 0.0) });
    EXPECT_EQ(random.next_int(1000, 4001), 5000);
    EXPECT_EQ(random.next_int(1, 679), 679);
}
