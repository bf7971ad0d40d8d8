// Mouse's compiled-in art: every sprite has the size the game places it by,
// its surroundings on the key colour and a visible picture; the lit look of
// each trail sprite differs from its unlit one.

#include "art/mouse/MouseArt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using art::Image;
constexpr uint32_t key = 0x503D71;

uint32_t at(Image const& image, int x, int y) { return image.pixels[y * image.width + x]; }

struct Sprite {
    std::string name;
    Image const* images; // the array
    int count;
    int width, height;
};

void check_sprite(Image const& image, int width, int height, std::string const& name)
{
    ASSERT_EQ(image.width, width) << name;
    ASSERT_EQ(image.height, height) << name;
    ASSERT_NE(image.pixels, nullptr) << name;
    EXPECT_EQ(at(image, 0, 0), key) << name;
    EXPECT_EQ(at(image, width - 1, height - 1), key) << name;
    int drawn = 0;
    for (int i = 0; i < width * height; ++i)
        drawn += image.pixels[i] != key;
    EXPECT_GT(drawn, width * height / 12) << name;
}

TEST(MouseArt, TrailSpritesHaveTheirSizesAndTwoLooks)
{
    using namespace art::mouse;
    Sprite const trail[] = {
        { "picStep01", picStep01, picStep01_count, 48, 20 }, { "picStep02", picStep02, picStep02_count, 49, 20 },
        { "picStep03", picStep03, picStep03_count, 49, 24 }, { "picStep04", picStep04, picStep04_count, 45, 30 },
        { "picStep05", picStep05, picStep05_count, 27, 47 }, { "picStep06", picStep06, picStep06_count, 20, 48 },
        { "picStep07", picStep07, picStep07_count, 37, 42 }, { "picStep08", picStep08, picStep08_count, 40, 39 },
        { "picStep09", picStep09, picStep09_count, 49, 19 }, { "picStep10", picStep10, picStep10_count, 48, 19 },
        { "picStep11", picStep11, picStep11_count, 48, 28 }, { "picStep12", picStep12, picStep12_count, 39, 41 },
        { "picStep13", picStep13, picStep13_count, 26, 47 }, { "picStep14", picStep14, picStep14_count, 20, 49 },
        { "picStep15", picStep15, picStep15_count, 42, 38 }, { "picStep16", picStep16, picStep16_count, 49, 22 },
        { "picStepLAST", picStepLAST, picStepLAST_count, 49, 68 }, { "picBarel", picBarel, picBarel_count, 79, 129 },
    };
    for (auto const& s : trail) {
        ASSERT_EQ(s.count, 2) << s.name;
        check_sprite(s.images[0], s.width, s.height, s.name + "(0)");
        check_sprite(s.images[1], s.width, s.height, s.name + "(1)");
        int differing = 0;
        for (int i = 0; i < s.width * s.height; ++i)
            differing += s.images[0].pixels[i] != s.images[1].pixels[i];
        EXPECT_GT(differing, s.width * s.height / 10) << s.name << ": lit looks like unlit";
    }
}

TEST(MouseArt, TheFigureHasThreeLooks)
{
    using art::mouse::picGhost;
    ASSERT_EQ(art::mouse::picGhost_count, 3);
    check_sprite(picGhost[0], 56, 81, "picGhost(0)");
    check_sprite(picGhost[1], 56, 81, "picGhost(1)");
    check_sprite(picGhost[2], 49, 80, "picGhost(2)");
}

TEST(MouseArt, BackgroundIsOpaqueAndHasNoKeyColour)
{
    Image const& bg = art::mouse::background;
    ASSERT_EQ(bg.width, 640);
    ASSERT_EQ(bg.height, 545);
    for (int i = 0; i < bg.width * bg.height; ++i) {
        ASSERT_EQ(bg.pixels[i] >> 24, 0u);
        ASSERT_NE(bg.pixels[i], key);
    }
}

}
