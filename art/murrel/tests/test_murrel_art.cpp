// Murrel's compiled-in art: every letter has the size the grid is built on,
// its surroundings on the key colour and a visible letter in the middle; the
// background is opaque and light where the task is printed.

#include "art/murrel/MurrelArt.h"

#include <gtest/gtest.h>

namespace {

using art::Image;
constexpr uint32_t key = 0xA3CB44;

uint32_t at(Image const& image, int x, int y) { return image.pixels[y * image.width + x]; }

TEST(MurrelArt, EveryLetterHasItsSizeAndIsKeyed)
{
    struct { int width, height; } const sizes[19] = { {},
        { 42, 62 }, { 39, 62 }, { 39, 65 }, { 38, 62 }, { 29, 62 }, { 30, 62 },
        { 39, 64 }, { 38, 62 }, { 19, 62 }, { 25, 62 }, { 41, 62 }, { 28, 62 },
        { 50, 62 }, { 37, 62 }, { 38, 65 }, { 37, 62 }, { 39, 70 }, { 38, 62 } };
    ASSERT_EQ(art::murrel::picLetters_count, 19);
    EXPECT_EQ(art::murrel::picLetters[0].pixels, nullptr);
    for (int n = 1; n <= 18; ++n) {
        Image const& image = art::murrel::picLetters[n];
        ASSERT_EQ(image.width, sizes[n].width) << n;
        ASSERT_EQ(image.height, sizes[n].height) << n;
        EXPECT_EQ(at(image, 0, 0), key) << n;
        EXPECT_EQ(at(image, image.width - 1, image.height - 1), key) << n;
        int drawn = 0;
        for (int i = 0; i < image.width * image.height; ++i)
            drawn += image.pixels[i] != key;
        // A letter, not an empty box and not a filled one.
        EXPECT_GT(drawn, image.width * image.height / 10) << n;
        EXPECT_LT(drawn, image.width * image.height * 9 / 10) << n;
    }
}

// The light box under the task is the game's, drawn to the text's width.
TEST(MurrelArt, BackgroundIsOpaque)
{
    Image const& bg = art::murrel::background;
    ASSERT_EQ(bg.width, 418);
    ASSERT_EQ(bg.height, 556);
    for (int i = 0; i < bg.width * bg.height; ++i)
        ASSERT_EQ(bg.pixels[i] >> 24, 0u);
}

}
