// The transfers with masks give, pixel for pixel, what the operation says,
// whatever the sizes, places and byte alignment (the whole-byte loops of the
// sprite drawing's masks among them).

#include "platform/raster/BitBlt.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace platform;

RasterOp const ops[] = { RasterOp::SRCCOPY, RasterOp::SRCAND, RasterOp::SRCPAINT, RasterOp::MERGEPAINT,
    RasterOp::NOTSRCCOPY, RasterOp::SRCINVERT };
Color const key = 0xFDDD4E;

Raster random_picture(std::mt19937& random, int w, int h)
{
    Raster r(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r.set_pixel(x, y, random() % 3 == 0 ? key : Color(random() & 0xFFFFFF));
    return r;
}

MonoBitmap random_mask(std::mt19937& random, int w, int h)
{
    MonoBitmap m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.set_bit(x, y, random() & 1);
    return m;
}

struct Place {
    int dx, dy, w, h, sx, sy;
};

Place random_place(std::mt19937& random)
{
    auto pick = [&](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
    return { pick(-4, 20), pick(-3, 8), pick(1, 30), pick(1, 9), pick(-3, 12), pick(-2, 5) };
}

bool inside(int x, int y, int w, int h) { return x >= 0 && y >= 0 && x < w && y < h; }

TEST(MonoBlits, EveryOperationAtEveryPlaceIsPixelForPixel)
{
    std::mt19937 random(13);
    for (int round = 0; round < 600; ++round) {
        RasterOp const op = ops[round % 6];
        Place const p = round % 4 == 0 ? Place { 0, 0, 23, 7, 0, 0 } : random_place(random);
        Raster const picture = random_picture(random, 23, 7);
        MonoBitmap const mask = random_mask(random, 19, 7);

        // Colour onto a mask.
        MonoBitmap to_mask = random_mask(random, 21, 6), expected_mask = to_mask;
        bit_blt(to_mask, p.dx, p.dy, p.w, p.h, picture, p.sx, p.sy, op, key);
        // Mask onto colour.
        Raster to_picture = random_picture(random, 22, 6), expected_picture = to_picture;
        bit_blt(to_picture, p.dx, p.dy, p.w, p.h, mask, p.sx, p.sy, op);
        // Mask onto mask.
        MonoBitmap to_other = random_mask(random, 21, 6), expected_other = to_other;
        bit_blt(to_other, p.dx, p.dy, p.w, p.h, mask, p.sx, p.sy, op);

        for (int j = 0; j < p.h; ++j)
            for (int i = 0; i < p.w; ++i) {
                int const x = p.dx + i, y = p.dy + j, sx = p.sx + i, sy = p.sy + j;
                if (inside(x, y, 21, 6) && inside(sx, sy, 23, 7)) {
                    uint32_t s = (picture.pixel(sx, sy) & 0xFFFFFF) == key;
                    expected_mask.set_bit(x, y, apply(op, s, expected_mask.bit(x, y), 1));
                }
                if (inside(x, y, 22, 6) && inside(sx, sy, 19, 7)) {
                    Color s = mask.bit(sx, sy) ? mono_white : mono_black;
                    expected_picture.set_pixel(x, y, apply(op, s, expected_picture.pixel(x, y) & 0xFFFFFF, 0xFFFFFF));
                }
                if (inside(x, y, 21, 6) && inside(sx, sy, 19, 7))
                    expected_other.set_bit(x, y, apply(op, mask.bit(sx, sy), expected_other.bit(x, y), 1));
            }
        ASSERT_EQ(to_mask, expected_mask) << "colour to mask, round " << round;
        ASSERT_EQ(to_picture, expected_picture) << "mask to colour, round " << round;
        ASSERT_EQ(to_other, expected_other) << "mask to mask, round " << round;
    }
}

}
