// The compiled-in art has the sizes the game's geometry is built on, keeps
// every sprite's surroundings on the key colour, and puts the road and the
// click zones where the game moves the cars and tests the clicks.

#include "art/click/ClickArt.h"
#include "art/shell/ShellArt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

namespace {

using art::Image;
constexpr uint32_t key = 0xFF0000;

uint32_t at(Image const& image, int x, int y) { return image.pixels[y * image.width + x]; }

struct Sprite {
    std::string name;
    Image const* image;
    int width;
    int height;
};

void PrintTo(Sprite const& s, std::ostream* out) { *out << s.name; }

class ClickSprite : public testing::TestWithParam<Sprite> { };

TEST_P(ClickSprite, HasItsSizeAndIsKeyedOnRed)
{
    auto const& s = GetParam();
    Image const& image = *s.image;
    ASSERT_EQ(image.width, s.width);
    ASSERT_EQ(image.height, s.height);
    ASSERT_NE(image.pixels, nullptr);
    // The corners are outside the drawing, so they are the key colour.
    EXPECT_EQ(at(image, 0, 0), key);
    EXPECT_EQ(at(image, image.width - 1, image.height - 1), key);
    int drawn = 0;
    for (int i = 0; i < image.width * image.height; ++i) {
        EXPECT_EQ(image.pixels[i] >> 24, 0u) << "pixel " << i;
        drawn += image.pixels[i] != key;
    }
    // A visible car: at least a third of its box.
    EXPECT_GT(drawn, image.width * image.height / 3);
}

using namespace art::click;
INSTANTIATE_TEST_SUITE_P(Click, ClickSprite, testing::Values(
    Sprite { "target0_up", &picTarget[0], 23, 50 },
    Sprite { "target1_right", &picTarget[1], 50, 23 },
    Sprite { "target2_left", &picTarget[2], 50, 23 },
    Sprite { "target3_down", &picTarget[3], 23, 50 },
    Sprite { "target4_up_near", &picTarget[4], 26, 56 },
    Sprite { "target5_right_near", &picTarget[5], 56, 26 },
    Sprite { "target6_left_near", &picTarget[6], 56, 26 },
    Sprite { "target8_up_inside", &picTarget[8], 30, 65 },
    Sprite { "target9_right_inside", &picTarget[9], 65, 30 },
    Sprite { "target10_left_inside", &picTarget[10], 65, 30 },
    Sprite { "fall_up0", &picFallUp[0], 20, 44 },
    Sprite { "fall_up1", &picFallUp[1], 16, 34 },
    Sprite { "fall_up2", &picFallUp[2], 10, 19 },
    Sprite { "fall_left0", &picFallLeft[0], 44, 20 },
    Sprite { "fall_left1", &picFallLeft[1], 34, 16 },
    Sprite { "fall_left2", &picFallLeft[2], 19, 10 },
    Sprite { "fall_right0", &picFallRight[0], 44, 20 },
    Sprite { "fall_right1", &picFallRight[1], 34, 16 },
    Sprite { "fall_right2", &picFallRight[2], 19, 10 }),
    [](auto const& info) { return info.param.name; });

TEST(ClickArt, ArraysHaveTheGameIndexesAndSevenIsEmpty)
{
    EXPECT_EQ(picTarget_count, 11);
    EXPECT_EQ(picFallUp_count, 3);
    EXPECT_EQ(picFallLeft_count, 3);
    EXPECT_EQ(picFallRight_count, 3);
    EXPECT_EQ(picTarget[7].width, 0);
    EXPECT_EQ(picTarget[7].height, 0);
    EXPECT_EQ(picTarget[7].pixels, nullptr);
}

bool is_road(uint32_t p)
{
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Grey asphalt or the white middle line; never grass green.
    return std::abs(r - g) < 24 && std::abs(g - b) < 24;
}

bool is_yellow(uint32_t p)
{
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 200 && g > 180 && b < 150;
}

TEST(ClickArt, BackgroundIsOpaqueAndTheRoadFollowsTheTrack)
{
    ASSERT_EQ(background.width, 700);
    ASSERT_EQ(background.height, 546);
    // A car's top-left corner on each straight part, part 1 to 12, away from
    // the zones: the road lies under the middle of a 23-pixel-wide car.
    struct { int x, y; bool vertical; } const points[] = {
        { 45, 300, true }, { 150, 38, false }, { 286, 120, true }, { 320, 210, false },
        { 380, 140, true }, { 420, 104, false }, { 628, 200, true }, { 250, 303, false },
        { 146, 350, true }, { 300, 408, false }, { 627, 430, true }, { 100, 482, false },
    };
    for (auto const& p : points) {
        int cx = p.vertical ? p.x + 11 : p.x + 25;
        int cy = p.vertical ? p.y + 25 : p.y + 11;
        for (int d = -9; d <= 9; d += 3) {
            int x = cx + (p.vertical ? d : 0), y = cy + (p.vertical ? 0 : d);
            EXPECT_TRUE(is_road(at(background, x, y))) << "(" << x << ", " << y << ") for a car at " << p.x << ", " << p.y;
        }
    }
    for (int i = 0; i < 700 * 546; ++i)
        ASSERT_EQ(background.pixels[i] >> 24, 0u);
}

TEST(ClickArt, TheFiveZonesAreYellowSquaresOnTheRoad)
{
    struct { int left, top, width, height; } const zones[] = {
        { 40, 175, 33, 66 }, { 478, 98, 68, 33 }, { 364, 297, 68, 33 }, { 490, 402, 69, 33 }, { 183, 476, 68, 34 },
    };
    for (auto const& z : zones) {
        // Inside, a little in from the edge, all of it is yellow...
        for (int y = z.top + 4; y < z.top + z.height - 4; y += 3)
            for (int x = z.left + 4; x < z.left + z.width - 4; x += 3)
                ASSERT_TRUE(is_yellow(at(background, x, y))) << x << ", " << y;
        // ...and just outside along the road it is not.
        bool vertical = z.height > z.width;
        int ox = vertical ? z.left + z.width / 2 : z.left - 3;
        int oy = vertical ? z.top - 3 : z.top + z.height / 2;
        EXPECT_FALSE(is_yellow(at(background, ox, oy))) << ox << ", " << oy;
    }
}

TEST(ShellArt, CloseButtonIsOpaqueOnBlack)
{
    using art::shell::picClose;
    ASSERT_EQ(picClose.width, 21);
    ASSERT_EQ(picClose.height, 21);
    EXPECT_EQ(at(picClose, 0, 0), 0x000000u);
    EXPECT_NE(at(picClose, 10, 10), 0x000000u);
}

}
