#include "platform/engine/Damage.h"

#include <gtest/gtest.h>

using platform::engine::Damage;
using platform::engine::TileRect;

namespace {

TEST(Damage, SmallMarksCoverTheirTilesAndJoinIntoFewRectangles)
{
    Damage damage;
    damage.resize(480, 640);
    EXPECT_TRUE(damage.empty());
    EXPECT_TRUE(damage.rectangles().empty());
    // A thousand dots in one place are one tile's worth.
    for (int i = 0; i < 1000; ++i)
        damage.mark(40 + i % 20, 40 + i % 10, 2, 2);
    EXPECT_EQ(damage.rectangles(), (std::vector<TileRect> { { 32, 32, 32, 32 } }));

    // A 64 x 64 glyph across tile edges: a 5 x 5 block, one rectangle.
    damage.clear();
    damage.mark(100, 100, 64, 64);
    EXPECT_EQ(damage.rectangles(), (std::vector<TileRect> { { 96, 96, 80, 80 } }));
}

TEST(Damage, EdgesAreClippedToTheFrame)
{
    Damage damage;
    damage.resize(470, 630); // the last tiles are narrower
    damage.mark(-64, -64, 64, 64); // wholly outside
    EXPECT_TRUE(damage.empty());
    damage.mark(460, 620, 100, 100);
    EXPECT_EQ(damage.rectangles(), (std::vector<TileRect> { { 448, 608, 22, 22 } }));
    damage.mark_all();
    EXPECT_EQ(damage.rectangles(), (std::vector<TileRect> { { 0, 0, 470, 630 } }));
}

TEST(Damage, TwoFramesTogether)
{
    Damage last, now;
    last.resize(480, 640);
    now.resize(480, 640);
    last.mark(0, 0, 10, 10);
    now.mark(0, 1, 10, 10); // a letter one pixel lower
    now.mark(300, 0, 10, 10);
    Damage both = now;
    both.add(last);
    EXPECT_EQ(both.rectangles(), (std::vector<TileRect> { { 0, 0, 16, 16 }, { 288, 0, 32, 16 } }));
}

}
