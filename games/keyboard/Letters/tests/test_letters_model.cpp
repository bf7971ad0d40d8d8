#include "games/keyboard/Letters/LettersModel.h"

#include <gtest/gtest.h>

#include <set>

using namespace letters;
using games::ScriptedRandom;

namespace {

struct PoolCase {
    char const* name;
    int32_t myChars;
    int size;
};

class LetterPoolSize : public testing::TestWithParam<PoolCase> { };

TEST_P(LetterPoolSize, HoldsEveryChosenEntryOnce)
{
    auto pool = make_letter_pool(GetParam().myChars);
    ASSERT_EQ(int(pool.size()) - 1, GetParam().size);
    EXPECT_EQ(pool[0].Text, "") << "slot 0 stays empty";
    for (size_t i = 1; i < pool.size(); ++i)
        EXPECT_FALSE(pool[i].Active);
}

INSTANTIATE_TEST_SUITE_P(Sets, LetterPoolSize,
    testing::Values(PoolCase { "EnglishCapitals", 14, 26 }, PoolCase { "AllGreek", 8064, 49 },
        PoolCase { "GreekSmallBottomRow", 4096, 7 }, PoolCase { "Symbols", 49152, 18 },
        PoolCase { "BitOneIsNeverRead", 1, 0 }, PoolCase { "NegativeMaskTakesItsAbsoluteValue", -14, 26 },
        PoolCase { "Accented", 65536, 13 }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(LetterPool, TablesInRisingBitOrderEntriesInTableOrder)
{
    auto pool = make_letter_pool(2 | 8192);
    ASSERT_EQ(pool.size(), 21u);
    EXPECT_EQ(pool[1].Text, "Q");
    EXPECT_EQ(pool[10].Text, "P");
    EXPECT_EQ(pool[11].Text, "1");
    EXPECT_EQ(pool[11].fontSet, Numbers);
    EXPECT_EQ(pool[11].caseClass, Caseless);
    EXPECT_EQ(pool[20].Text, "0");
}

// ---- Spawning --------------------------------------------------------------

TEST(Spawning, PlacesAnInactiveLetterAtTheTop)
{
    ScriptedRandom random({ 0.0, 0.5 }); // slot 1, X = 0.5 * 416 + 1
    LettersModel model(4096, random);
    ASSERT_TRUE(model.spawn());
    EXPECT_TRUE(model.pool()[1].Active);
    EXPECT_DOUBLE_EQ(model.pool()[1].X, 209);
    EXPECT_DOUBLE_EQ(model.pool()[1].Y, -64);
    EXPECT_EQ(model.active_count(), 1);
}

TEST(Spawning, RefusesALetterWithin64PixelsOfAnotherColumn)
{
    // Slot 1 at X 1, fallen 65 pixels; slot 2 at X 65 (64 away: refused), then at X 66.
    ScriptedRandom random({ 0.0, 0.0, 0.2, 64.0 / 416, 0.2, 65.0 / 416 });
    LettersModel model(4096, random);
    ASSERT_TRUE(model.spawn());
    for (int i = 0; i < 65; ++i)
        model.fall();
    EXPECT_FALSE(model.spawn()) << "64 pixels apart horizontally is too near";
    EXPECT_FALSE(model.pool()[2].Active);
    EXPECT_EQ(model.active_count(), 1);
    EXPECT_TRUE(model.spawn());
    EXPECT_EQ(model.active_count(), 2);
}

TEST(Spawning, RefusesALetterWhileAnotherIsWithin64PixelsOfTheStartHeight)
{
    ScriptedRandom random({ 0.0, 0.0, 0.2, 0.9, 0.2, 0.9 });
    LettersModel model(4096, random);
    ASSERT_TRUE(model.spawn());
    for (int i = 0; i < 64; ++i)
        model.fall();
    EXPECT_FALSE(model.spawn()) << "the first letter is exactly 64 pixels below the start";
    model.fall();
    EXPECT_TRUE(model.spawn());
    EXPECT_EQ(model.active_count(), 2);
}

TEST(Spawning, ALetterOnTheFieldIsNeverPlacedTwice)
{
    // The draws keep hitting slot 1 while it is active; only inactive slots are taken.
    ScriptedRandom random({ 0.0, 0.0, /* slot 1 again: */ 0.0, 0.5, 0.9 });
    LettersModel model(4096, random);
    ASSERT_TRUE(model.spawn());
    for (int i = 0; i < 70; ++i)
        model.fall();
    ASSERT_TRUE(model.spawn());
    EXPECT_TRUE(model.pool()[1].Active);
    EXPECT_TRUE(model.pool()[4].Active) << "the draw on the active slot 1 was skipped";
    EXPECT_EQ(model.active_count(), 2);
}

TEST(Spawning, AFullPoolPlacesNothing)
{
    ScriptedRandom random({ 0.0 });
    LettersModel model(4096, random);
    for (int i = 1; i <= model.pool_size(); ++i)
        model.pool()[size_t(i)].Active = -1;
    EXPECT_FALSE(model.spawn());
    EXPECT_EQ(random.used(), 0u) << "no index is drawn";
}

TEST(Spawning, TimerIntervalIsOneToTwoSeconds)
{
    ScriptedRandom random({ 0.0, 0.999999 });
    LettersModel model(14, random);
    EXPECT_EQ(model.next_spawn_interval(), 1000);
    EXPECT_EQ(model.next_spawn_interval(), 2000);
}

// ---- Fall and score -----------------------------------------------------------

TEST(Fall, OnePixelPerFrameAndALetterLeavingTheFieldCosts10)
{
    ScriptedRandom random({ 0.0, 0.0 });
    LettersModel model(4096, random);
    model.add_points(20);
    ASSERT_TRUE(model.spawn());
    for (int i = 0; i < 64 + 640; ++i)
        model.fall();
    EXPECT_DOUBLE_EQ(model.pool()[1].Y, 640);
    EXPECT_TRUE(model.pool()[1].Active) << "at the bottom edge it is still on the field";
    model.fall();
    EXPECT_FALSE(model.pool()[1].Active);
    EXPECT_EQ(model.active_count(), 0);
    EXPECT_EQ(model.score(), 10);
}

TEST(Score, NeverBelowZero)
{
    ScriptedRandom random({ 0.0 });
    LettersModel model(14, random);
    model.add_points(-10);
    EXPECT_EQ(model.score(), 0);
    model.add_points(10);
    model.add_points(-10);
    model.add_points(-10);
    EXPECT_EQ(model.score(), 0);
}

// ---- Particles ------------------------------------------------------------------

TEST(Particles, SlotsAreReusedLowestFirstAndTheCountNeverShrinks)
{
    ScriptedRandom random({ 0.5 });
    LettersModel model(14, random);
    EXPECT_EQ(model.CreateNewBullet(1, 2, 0.5f, -0.5f), 1);
    EXPECT_EQ(model.CreateNewBullet(1, 2, 0, 0), 2);
    EXPECT_EQ(model.CreateNewBullet(1, 2, 0, 0), 3);
    EXPECT_EQ(model.particle_count(), 3);

    model.CreateExplosionParticle(100, 100, 0); // nothing
    // Age everything out, then a new dot takes slot 1 again.
    model.CreateExplosionParticle(10, 10, 2); // slots 4 and 5 with 700 ms of life
    EXPECT_EQ(model.particle_count(), 5);
    EXPECT_FLOAT_EQ(model.particles()[4].Life, 700);
    model.age_particles(1);
    EXPECT_FALSE(model.particles()[1].Active) << "no life left: a dot made by CreateNewBullet alone dies at once";
    EXPECT_TRUE(model.particles()[4].Active);
    EXPECT_EQ(model.CreateNewBullet(0, 0, 0, 0), 1);
    EXPECT_EQ(model.particle_count(), 5);
}

TEST(Particles, MoveByElapsedTimeAndDieAfter700ms)
{
    ScriptedRandom random({ 0.0, 1.0 - 1e-9 }); // angle 0, speed ~1: straight right
    LettersModel model(14, random);
    model.CreateExplosionParticle(100, 50, 1);
    auto const& p = model.particles()[1];
    model.age_particles(100);
    EXPECT_NEAR(p.X, 120, 0.01);
    EXPECT_NEAR(p.Y, 50, 0.01);
    EXPECT_FLOAT_EQ(p.Life, 600);
    model.age_particles(599);
    EXPECT_TRUE(p.Active);
    model.age_particles(1);
    EXPECT_FALSE(p.Active);
}

TEST(Particles, AlphaRampsDownOverTheLast500ms)
{
    EXPECT_FLOAT_EQ(particle_alpha(700), 1);
    EXPECT_FLOAT_EQ(particle_alpha(500), 1);
    EXPECT_FLOAT_EQ(particle_alpha(250), 0.5f);
    EXPECT_FLOAT_EQ(particle_alpha(0), 0);
}

TEST(Particles, AThousandLiveDotsAndNoMore)
{
    ScriptedRandom random({ 0.3 });
    LettersModel model(14, random);
    model.CreateExplosionParticle(0, 0, 1000);
    EXPECT_EQ(model.particle_count(), 1000);
    EXPECT_EQ(model.CreateNewBullet(0, 0, 0, 0), 0) << "every slot alive: no dot, nothing overwritten";
    model.CreateExplosionParticle(0, 0, 50);
    EXPECT_EQ(model.particle_count(), 1000);
}

// ---- Time ------------------------------------------------------------------------

TEST(GameClock, The600thSecondEndsTheGame)
{
    ScriptedRandom random({ 0.0 });
    LettersModel model(14, random);
    for (int s = 1; s < 600; ++s)
        ASSERT_FALSE(model.second_passed()) << "second " << s;
    EXPECT_TRUE(model.second_passed());
    EXPECT_EQ(model.seconds_played(), 600);
}

}
