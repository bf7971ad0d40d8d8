#include "platform/raster/BitBlt.h"
#include "platform/raster/TransparentBlt.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace platform;

namespace {

constexpr Color sentinel = 0x123456;

// A source whose every pixel is different, so a misplaced copy shows.
Raster numbered(int w, int h)
{
    Raster r(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r.set_pixel(x, y, rgb(uint8_t(10 + x), uint8_t(100 + y), 7));
    return r;
}

// What a clipped plain copy must produce, pixel by pixel.
Raster expected_copy(int dw, int dh, Color fill, Raster const& src, int dx, int dy, int w, int h, int sx, int sy)
{
    Raster out(dw, dh, fill);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            int const u = x - dx, v = y - dy;
            if (u < 0 || v < 0 || u >= w || v >= h)
                continue;
            int const su = sx + u, sv = sy + v;
            if (su < 0 || sv < 0 || su >= src.width() || sv >= src.height())
                continue;
            out.set_pixel(x, y, src.pixel(su, sv));
        }
    return out;
}

struct ClipCase {
    std::string name;
    int dx, dy, w, h, sx, sy;
};

class BitBltClip : public testing::TestWithParam<ClipCase> { };

TEST_P(BitBltClip, CopiesOnlyThePartInsideBothPictures)
{
    auto const& c = GetParam();
    Raster const src = numbered(4, 3);
    Raster dest(6, 5, sentinel);
    EXPECT_TRUE(bit_blt(dest, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, RasterOp::SRCCOPY));
    EXPECT_EQ(dest, expected_copy(6, 5, sentinel, src, c.dx, c.dy, c.w, c.h, c.sx, c.sy));

    Raster t(6, 5, sentinel);
    transparent_blt(t, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, 0xFF0000);
    EXPECT_EQ(t, dest) << "the transparent blit clips the same way";
}

INSTANTIATE_TEST_SUITE_P(Edges, BitBltClip,
    testing::Values(
        ClipCase { "Inside", 1, 1, 4, 3, 0, 0 },
        ClipCase { "LeftEdge", -2, 1, 4, 3, 0, 0 },
        ClipCase { "RightEdge", 4, 1, 4, 3, 0, 0 },
        ClipCase { "TopEdge", 1, -2, 4, 3, 0, 0 },
        ClipCase { "BottomEdge", 1, 4, 4, 3, 0, 0 },
        ClipCase { "TopLeftCorner", -3, -2, 4, 3, 0, 0 },
        ClipCase { "BottomRightCorner", 5, 4, 4, 3, 0, 0 },
        ClipCase { "FullyLeft", -4, 1, 4, 3, 0, 0 },
        ClipCase { "FullyBelow", 1, 5, 4, 3, 0, 0 },
        ClipCase { "FarOutside", -30000, 30000, 4, 3, 0, 0 },
        ClipCase { "NegativeSource", 1, 1, 4, 3, -2, -1 },
        ClipCase { "SourcePastEdge", 0, 0, 4, 3, 2, 1 },
        ClipCase { "SourceAndDestBothCut", -1, 3, 4, 3, -1, 1 },
        ClipCase { "LargerThanBoth", -1, -1, 10, 10, 0, 0 },
        ClipCase { "ZeroWidth", 1, 1, 0, 3, 0, 0 },
        ClipCase { "NegativeHeight", 1, 1, 4, -3, 0, 0 }),
    [](auto const& info) { return info.param.name; });

TEST(BitBlt, ExtremeCoordinatesDoNotOverflow)
{
    Raster const src = numbered(4, 3);
    Raster dest(6, 5, sentinel);
    Raster const before = dest;
    EXPECT_TRUE(bit_blt(dest, INT_MAX, 0, INT_MAX, INT_MAX, src, 0, 0, RasterOp::SRCCOPY));
    EXPECT_TRUE(bit_blt(dest, INT_MIN, INT_MIN, INT_MAX, INT_MAX, src, 0, 0, RasterOp::SRCCOPY));
    EXPECT_EQ(dest, before);
    EXPECT_TRUE(bit_blt(dest, 0, 0, INT_MAX, INT_MAX, src, 0, 0, RasterOp::SRCCOPY));
    EXPECT_EQ(dest, expected_copy(6, 5, sentinel, src, 0, 0, 4, 3, 0, 0));
}

struct OpCase {
    std::string name;
    RasterOp op;
    Color result;
};

class BitBltOp : public testing::TestWithParam<OpCase> { };

TEST_P(BitBltOp, CombinesColourPixels)
{
    constexpr Color s = 0xF0CC33, d = 0x3C5AA5;
    Raster src(3, 2, s);
    Raster dest(5, 4, d);
    EXPECT_TRUE(bit_blt(dest, 1, 1, 3, 2, src, 0, 0, GetParam().op));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            bool const inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            EXPECT_EQ(dest.pixel(x, y), inside ? GetParam().result : d) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Ops, BitBltOp,
    testing::Values(
        OpCase { "SRCCOPY", RasterOp::SRCCOPY, 0xF0CC33 },
        OpCase { "SRCAND", RasterOp::SRCAND, 0x304821 },
        OpCase { "SRCPAINT", RasterOp::SRCPAINT, 0xFCDEB7 },
        OpCase { "MERGEPAINT", RasterOp::MERGEPAINT, 0x3F7BED },
        OpCase { "NOTSRCCOPY", RasterOp::NOTSRCCOPY, 0x0F33CC },
        OpCase { "SRCINVERT", RasterOp::SRCINVERT, 0xCC9696 }),
    [](auto const& info) { return info.param.name; });

TEST(BitBlt, UnknownOperationDrawsNothing)
{
    Raster src(2, 2, 0xFFFFFF);
    Raster dest(2, 2, sentinel);
    MonoBitmap mono(2, 2);
    EXPECT_FALSE(bit_blt(dest, 0, 0, 2, 2, src, 0, 0, RasterOp(0x00AA0029)));
    EXPECT_FALSE(bit_blt(mono, 0, 0, 2, 2, src, 0, 0, RasterOp(0x00AA0029), 0xFFFFFF));
    EXPECT_EQ(dest, Raster(2, 2, sentinel));
    EXPECT_EQ(mono, MonoBitmap(2, 2));
}

TEST(BitBlt, OverlappingCopyWithinOnePictureReadsBeforeWriting)
{
    for (auto [dx, dy] : { std::pair { 1, 1 }, std::pair { -1, 0 }, std::pair { 0, -1 }, std::pair { 2, 0 } }) {
        Raster r = numbered(6, 5);
        Raster const original = r;
        EXPECT_TRUE(bit_blt(r, 1 + dx, 1 + dy, 4, 3, r, 1, 1, RasterOp::SRCCOPY));
        Raster expected = original;
        bit_blt(expected, 1 + dx, 1 + dy, 4, 3, Raster(original), 1, 1, RasterOp::SRCCOPY);
        EXPECT_EQ(r, expected) << dx << "," << dy;
    }
}

TEST(MonoBitmap, ColourToMonoMarksTheBackgroundColourOnly)
{
    Raster src(3, 1);
    src.set_pixel(0, 0, 0xFF0000);
    src.set_pixel(1, 0, 0xFE0000); // one unit off
    src.set_pixel(2, 0, 0xFF000000 | 0xFF0000); // stray top byte is not colour
    MonoBitmap mask(3, 1);
    EXPECT_TRUE(bit_blt(mask, 0, 0, 3, 1, src, 0, 0, RasterOp::SRCCOPY, 0xFF0000));
    EXPECT_TRUE(mask.bit(0, 0));
    EXPECT_FALSE(mask.bit(1, 0));
    EXPECT_TRUE(mask.bit(2, 0));
    EXPECT_EQ(mask, MonoBitmap::from_raster(src, 0xFF0000));
}

TEST(MonoBitmap, MonoOntoColourIsWhiteForOneBlackForZero)
{
    MonoBitmap mask(2, 1);
    mask.set_bit(0, 0, true);
    Raster dest(2, 1, 0x808080);
    EXPECT_TRUE(bit_blt(dest, 0, 0, 2, 1, mask, 0, 0, RasterOp::SRCCOPY));
    EXPECT_EQ(dest.pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(dest.pixel(1, 0), 0x000000u);

    // AND with a mask keeps the colour where the bit is 1, blacks it out where it is 0.
    Raster picture(2, 1, 0x3C5AA5);
    EXPECT_TRUE(bit_blt(picture, 0, 0, 2, 1, mask, 0, 0, RasterOp::SRCAND));
    EXPECT_EQ(picture.pixel(0, 0), 0x3C5AA5u);
    EXPECT_EQ(picture.pixel(1, 0), 0x000000u);
    EXPECT_EQ(mask.to_raster(), dest);
}

TEST(MonoBitmap, InvertingCopyAndClippingOnMasks)
{
    // 11 pixels wide: rows span two bytes with spare bits.
    MonoBitmap mask(11, 2);
    mask.set_bit(0, 0, true);
    mask.set_bit(10, 1, true);
    MonoBitmap inverse(11, 2);
    EXPECT_TRUE(bit_blt(inverse, 0, 0, 11, 2, mask, 0, 0, RasterOp::NOTSRCCOPY));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(inverse.bit(x, y), !mask.bit(x, y));
    MonoBitmap all(11, 2);
    all.fill(true);
    MonoBitmap merged = mask;
    EXPECT_TRUE(bit_blt(merged, 0, 0, 11, 2, inverse, 0, 0, RasterOp::SRCPAINT));
    EXPECT_EQ(merged, all);

    MonoBitmap shifted(11, 2);
    EXPECT_TRUE(bit_blt(shifted, -10, 1, 11, 2, mask, 0, 0, RasterOp::SRCCOPY));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(shifted.bit(x, y), false) << x << "," << y;
    EXPECT_TRUE(bit_blt(shifted, -10, -1, 11, 2, mask, 0, 0, RasterOp::SRCCOPY));
    EXPECT_TRUE(shifted.bit(0, 0));
}

TEST(TransparentBlt, LeavesOutExactlyTheKeyColour)
{
    Raster sprite(3, 1);
    sprite.set_pixel(0, 0, 0xFF0000);
    sprite.set_pixel(1, 0, 0xFF0001);
    sprite.set_pixel(2, 0, 0x000000);
    Raster dest(3, 1, sentinel);
    transparent_blt(dest, 0, 0, 3, 1, sprite, 0, 0, 0xFF0000);
    EXPECT_EQ(dest.pixel(0, 0), sentinel);
    EXPECT_EQ(dest.pixel(1, 0), 0xFF0001u);
    EXPECT_EQ(dest.pixel(2, 0), 0x000000u);
}

}

// Every operation onto a mask, at byte-aligned and other places, partial last
// bytes included: each covered bit is the operation of its source and old
// bit, and every bit outside the rectangle keeps its value.
TEST(MonoBitmap, EveryOperationOntoAMaskBitForBitAtAnyPlace)
{
    using namespace platform;
    RasterOp const ops[] = { RasterOp::SRCCOPY, RasterOp::SRCAND, RasterOp::SRCPAINT, RasterOp::MERGEPAINT,
        RasterOp::NOTSRCCOPY, RasterOp::SRCINVERT };
    Color const key = 0x123456;
    Raster colour(21, 3);
    MonoBitmap mono(21, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 21; ++x) {
            bool on = (x * 7 + y * 3) % 5 < 2;
            colour.set_pixel(x, y, on ? key : 0x000000 + uint32_t(x));
            mono.set_bit(x, y, on);
        }
    for (auto op : ops) {
        for (int dest_x : { 0, 3, 8, 16 }) {
            for (int width : { 1, 7, 8, 13, 21 }) {
                for (bool from_mono : { false, true }) {
                    MonoBitmap dest(40, 3);
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < 40; ++x)
                            dest.set_bit(x, y, (x + y) % 3 == 0);
                    MonoBitmap const before = dest;
                    if (from_mono)
                        bit_blt(dest, dest_x, 0, width, 3, mono, 0, 0, op);
                    else
                        bit_blt(dest, dest_x, 0, width, 3, colour, 0, 0, op, key);
                    for (int y = 0; y < 3; ++y) {
                        for (int x = 0; x < 40; ++x) {
                            bool inside = x >= dest_x && x < dest_x + width;
                            bool expected = inside ? apply(op, mono.bit(x - dest_x, y), before.bit(x, y), 1) != 0 : before.bit(x, y);
                            ASSERT_EQ(dest.bit(x, y), expected) << "op " << uint32_t(op) << " at " << dest_x << " width "
                                                                << width << (from_mono ? " from a mask" : " from colour")
                                                                << ", pixel " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// Every operation from a mask onto colour, from any column of the mask: a 1
// is white and a 0 black, combined with the colour under it.
TEST(MonoBitmap, EveryOperationFromAMaskOntoColourAtAnyPlace)
{
    using namespace platform;
    RasterOp const ops[] = { RasterOp::SRCCOPY, RasterOp::SRCAND, RasterOp::SRCPAINT, RasterOp::MERGEPAINT,
        RasterOp::NOTSRCCOPY, RasterOp::SRCINVERT };
    MonoBitmap mono(21, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 21; ++x)
            mono.set_bit(x, y, (x * 5 + y) % 3 == 0);
    for (auto op : ops) {
        for (int src_x : { 0, 3, 8 }) {
            Raster dest(30, 2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 30; ++x)
                    dest.set_pixel(x, y, 0x102030u * uint32_t(x + 1) & 0xFFFFFF);
            Raster const before = dest;
            bit_blt(dest, 2, 0, 13, 2, mono, src_x, 0, op);
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 30; ++x) {
                    bool inside = x >= 2 && x < 15;
                    Color s = inside && mono.bit(src_x + x - 2, y) ? mono_white : mono_black;
                    Color expected = inside ? apply(op, s, before.pixel(x, y), 0xFFFFFF) : before.pixel(x, y);
                    ASSERT_EQ(dest.pixel(x, y), expected) << "op " << uint32_t(op) << " from column " << src_x
                                                          << ", pixel " << x << "," << y;
                }
            }
        }
    }
}

namespace {

TEST(Raster, OverPixelsElsewhereDrawsThereAndItsCopiesHaveTheirOwn)
{
    std::vector<Color> memory(6, sentinel);
    Raster over = Raster::over(3, 2, memory.data());
    Raster const source(2, 2, std::vector<Color> { 1, 2, 3, 4 });
    bit_blt(over, 1, 0, 2, 2, source, 0, 0, RasterOp::SRCCOPY);
    EXPECT_EQ(memory, (std::vector<Color> { sentinel, 1, 2, sentinel, 3, 4 }));

    Raster copy = over;
    copy.fill(0xABCDEF);
    EXPECT_EQ(memory[1], 1u) << "a copy wrote into the memory it was copied from";
    copy = over;
    EXPECT_EQ(copy, over);
    EXPECT_NE(copy.pixels(), memory.data());

    // Moved, it still draws there.
    Raster moved = std::move(over);
    moved.set_pixel(0, 0, 7);
    EXPECT_EQ(memory[0], 7u);
    EXPECT_TRUE(over.is_empty());
}

}
