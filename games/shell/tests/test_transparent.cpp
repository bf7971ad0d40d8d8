#include "games/shell/myTransparentModule.h"

#include <gtest/gtest.h>

#include <string>

using namespace myTransparentModule;
using platform::Color;
using platform::Raster;

namespace {

constexpr Color red = 0xFF0000;

// A 5 x 4 sprite: a red (key) frame around opaque pixels that include black,
// white and colours next to the key colour, so a mask that is off by a bit shows.
Raster sprite()
{
    Raster s(5, 4, red);
    Color const inner[] = { 0x000000, 0xFFFFFF, 0xFE0000, 0xFF0100, 0xFF0001, 0x00FF00 };
    int i = 0;
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 4; ++x)
            s.set_pixel(x, y, inner[i++ % 6]);
    s.set_pixel(4, 3, 0x336699); // an opaque corner pixel, to check the far corner clips
    return s;
}

// A background whose every pixel differs, with some pixels of the key colour.
Raster background()
{
    Raster b(12, 9);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            b.set_pixel(x, y, (x + y) % 7 == 0 ? red : platform::rgb(uint8_t(20 * x), uint8_t(25 * y), 99));
    return b;
}

Raster expected(Raster const& dest, Raster const& s, int dx, int dy, Color key)
{
    Raster out = dest;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            int const px = dx + x, py = dy + y;
            if (px < 0 || py < 0 || px >= out.width() || py >= out.height() || s.pixel(x, y) == key)
                continue;
            out.set_pixel(px, py, s.pixel(x, y));
        }
    return out;
}

struct Position {
    std::string name;
    int16_t x, y;
};

class TransparentBltNewPosition : public testing::TestWithParam<Position> { };

TEST_P(TransparentBltNewPosition, BothImplementationsDrawTheSamePixels)
{
    auto const [name, x, y] = GetParam();
    Raster const s = sprite();

    Raster a = background();
    TransparentBltNew(a, s, x, y, red);
    EXPECT_EQ(a, expected(background(), s, x, y, red));

    Raster b = background();
    Raster masked_sprite = s;
    ScaleMode mode = ScaleMode::Pixel;
    TransparentBltNewMasked({ b, mode }, masked_sprite, x, y, red);
    EXPECT_EQ(b, a);
}

INSTANTIATE_TEST_SUITE_P(Positions, TransparentBltNewPosition,
    testing::Values(
        Position { "Inside", 3, 2 },
        Position { "TopLeft", 0, 0 },
        Position { "BottomRightFlush", 7, 5 },
        Position { "LeftEdge", -2, 3 },
        Position { "RightEdge", 9, 3 },
        Position { "TopEdge", 4, -3 },
        Position { "BottomEdge", 4, 7 },
        Position { "TopLeftCorner", -4, -3 },
        Position { "TopRightCorner", 11, -3 },
        Position { "BottomLeftCorner", -4, 8 },
        Position { "BottomRightCorner", 11, 8 },
        Position { "FullyLeft", -5, 2 },
        Position { "FullyRight", 12, 2 },
        Position { "FullyAbove", 2, -4 },
        Position { "FullyBelow", 2, 9 },
        Position { "MostNegative", -32768, -32768 },
        Position { "MostPositive", 32767, 32767 }),
    [](auto const& info) { return info.param.name; });

TEST(TransparentBltNew, AllKeyColourSpriteDrawsNothing)
{
    Raster const s(5, 4, red);
    Raster a = background();
    TransparentBltNew(a, s, 2, 2, red);
    EXPECT_EQ(a, background());

    Raster b = background();
    Raster masked_sprite = s;
    ScaleMode mode = ScaleMode::Pixel;
    TransparentBltNewMasked({ b, mode }, masked_sprite, 2, 2, red);
    EXPECT_EQ(b, background());
}

TEST(TransparentBltNew, OneUnitOffTheKeyColourIsDrawn)
{
    // Each channel one unit away from the key, in each direction where possible.
    Color const key = 0x80A0C0;
    for (Color near : { 0x81A0C0u, 0x7FA0C0u, 0x80A1C0u, 0x809FC0u, 0x80A0C1u, 0x80A0BFu }) {
        Raster s(2, 1, key);
        s.set_pixel(1, 0, near);
        Raster a(2, 1, 0x000000);
        TransparentBltNew(a, s, 0, 0, key);
        EXPECT_EQ(a.pixel(0, 0), 0x000000u);
        EXPECT_EQ(a.pixel(1, 0), near);

        Raster b(2, 1, 0x000000);
        ScaleMode mode = ScaleMode::Pixel;
        TransparentBltNewMasked({ b, mode }, s, 0, 0, key);
        EXPECT_EQ(b, a) << std::hex << near;
    }
}

TEST(TransparentBltNew, MaskedFormLeavesSpriteAndScaleModeAsBefore)
{
    for (ScaleMode before : { ScaleMode::Twip, ScaleMode::User, ScaleMode::Pixel, ScaleMode::Centimeter }) {
        for (int16_t x : { int16_t(3), int16_t(-2), int16_t(20) }) {
            Raster dest = background();
            Raster s = sprite();
            ScaleMode mode = before;
            TransparentBltNewMasked({ dest, mode }, s, x, 1, red);
            EXPECT_EQ(s, sprite());
            EXPECT_EQ(mode, before);
        }
    }
}

}
