#include "games/shell/WhiteMask.h"
#include "platform/raster/BitBlt.h"
#include "platform/ui/Forward.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

using platform::Color;
using platform::Raster;

namespace {

// A picture on white with an irregular outline: white where a blob is not,
// and inside it colours that include pure white's neighbours.
Raster blob_picture(std::mt19937& random, int width, int height)
{
    Raster picture(width, height, 0xFFFFFF);
    std::uniform_int_distribution<Color> colour(0, 0xFFFFFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int dx = x - width / 2, dy = y - height / 2;
            if (dx * dx + 2 * dy * dy < width * width / 5 || (x % 7 == 3 && y % 5 == 1))
                picture.set_pixel(x, y, (x + y) % 11 == 0 ? 0xFEFFFF : colour(random) & 0xFFFFFF);
        }
    return picture;
}

Raster field(std::mt19937& random, int width, int height)
{
    Raster f(width, height);
    std::uniform_int_distribution<Color> colour(0, 0xFFFFFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f.set_pixel(x, y, colour(random));
    return f;
}

// The classic draw: the mask by MERGEPAINT, then the picture by SRCAND.
void classic(Raster& dest, platform::ui::Rect clip, Raster const& picture, Raster const& mask, int x, int y)
{
    int const left = std::max(clip.x, x), top = std::max(clip.y, y);
    int const right = std::min(clip.x + clip.width, x + picture.width());
    int const bottom = std::min(clip.y + clip.height, y + picture.height());
    if (right <= left || bottom <= top)
        return;
    using platform::RasterOp;
    platform::bit_blt(dest, left, top, right - left, bottom - top, mask, left - x, top - y, RasterOp::MERGEPAINT);
    platform::bit_blt(dest, left, top, right - left, bottom - top, picture, left - x, top - y, RasterOp::SRCAND);
}

}

// Drawn by runs, a picture gives the pixels of the two blits wherever it lies
// (inside, across every edge, off the field) and whatever part is composed;
// also with a mask not made from the picture (a stray white pixel inside the
// outline, a black one outside it).
TEST(GameMaskRuns, DrawingByRunsGivesThePixelsOfTheTwoBlits)
{
    std::mt19937 random(7);
    Raster const picture = blob_picture(random, 37, 29);
    Raster const own_mask = shell::mask_of_white_picture(picture);
    Raster odd_mask = own_mask;
    odd_mask.set_pixel(18, 14, 0xFFFFFF);
    odd_mask.set_pixel(0, 0, 0x000000);
    odd_mask.set_pixel(36, 28, 0x808080);
    Raster const background = field(random, 120, 80);
    struct Case {
        int x, y;
        platform::ui::Rect clip;
    } const cases[] = {
        { 10, 10, { 0, 0, 120, 80 } },    // inside
        { -20, -9, { 0, 0, 120, 80 } },   // over the top-left corner
        { 100, 60, { 0, 0, 120, 80 } },   // over the bottom-right corner
        { 30, 20, { 41, 25, 13, 9 } },    // a small part of it composed
        { 30, 20, { -5, -5, 50, 200 } },  // a clip beyond the field
        { 200, 20, { 0, 0, 120, 80 } },   // off the field
        { 45, -28, { 40, 0, 60, 5 } },    // one row showing
    };
    for (Raster const* mask : std::array<Raster const*, 2> { &own_mask, &odd_mask }) {
        shell::MaskRuns const runs(picture, *mask);
        for (auto const& c : cases) {
            Raster expected = background, drawn = background;
            classic(expected, c.clip, picture, *mask, c.x, c.y);
            shell::draw_on_white_mask(drawn, c.clip, picture, *mask, runs, c.x, c.y);
            EXPECT_TRUE(drawn == expected) << "at " << c.x << ", " << c.y << (mask == &odd_mask ? " (odd mask)" : "");
        }
    }
}

TEST(GameMaskRuns, RunsOfAnotherPictureDrawNothing)
{
    std::mt19937 random(3);
    Raster const picture = blob_picture(random, 20, 20);
    Raster const mask = shell::mask_of_white_picture(picture);
    Raster const background = field(random, 40, 40);
    Raster drawn = background;
    shell::draw_on_white_mask(drawn, { 0, 0, 40, 40 }, picture, mask, shell::MaskRuns(), 5, 5);
    shell::draw_on_white_mask(drawn, { 0, 0, 40, 40 }, picture, mask,
        shell::MaskRuns(blob_picture(random, 20, 12), Raster(20, 12, 0)), 5, 5);
    EXPECT_TRUE(drawn == background);
}
