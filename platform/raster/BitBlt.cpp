#include "platform/raster/BitBlt.h"

#include "platform/raster/Clip.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr uint32_t colour_ones = 0xFFFFFF;

// Colour onto colour, one row at a time; the operation is chosen once per call
// so the inner loops stay simple enough for the compiler to vectorise.
template<typename Combine>
void combine_rows(Raster& dest, Raster const& src, BlitArea const& a, Combine combine)
{
    for (int row = 0; row < a.height; ++row) {
        Color* d = dest.pixels() + size_t(a.dest_y + row) * dest.width() + a.dest_x;
        Color const* s = src.pixels() + size_t(a.src_y + row) * src.width() + a.src_x;
        for (int i = 0; i < a.width; ++i)
            d[i] = combine(s[i], d[i]);
    }
}

void colour_to_colour(Raster& dest, Raster const& src, BlitArea const& a, RasterOp op)
{
    switch (op) {
    case RasterOp::SRCCOPY:
        for (int row = 0; row < a.height; ++row)
            std::memcpy(dest.pixels() + size_t(a.dest_y + row) * dest.width() + a.dest_x,
                src.pixels() + size_t(a.src_y + row) * src.width() + a.src_x, size_t(a.width) * sizeof(Color));
        return;
    case RasterOp::SRCAND:
        return combine_rows(dest, src, a, [](Color s, Color d) { return s & d; });
    case RasterOp::SRCPAINT:
        return combine_rows(dest, src, a, [](Color s, Color d) { return s | d; });
    case RasterOp::MERGEPAINT:
        return combine_rows(dest, src, a, [](Color s, Color d) { return (~s & colour_ones) | d; });
    case RasterOp::NOTSRCCOPY:
        return combine_rows(dest, src, a, [](Color s, Color) { return ~s & colour_ones; });
    case RasterOp::SRCINVERT:
        return combine_rows(dest, src, a, [](Color s, Color d) { return s ^ d; });
    }
}

bool overlaps(BlitArea const& a)
{
    return a.src_x < a.dest_x + a.width && a.dest_x < a.src_x + a.width
        && a.src_y < a.dest_y + a.height && a.dest_y < a.src_y + a.height;
}

}

bool bit_blt(Raster& dest, int dest_x, int dest_y, int width, int height,
    Raster const& src, int src_x, int src_y, RasterOp op)
{
    if (!is_known(op))
        return false;
    auto area = clip_blit(dest.width(), dest.height(), src.width(), src.height(),
        dest_x, dest_y, width, height, src_x, src_y);
    if (!area)
        return true;
    if (&dest == &src && overlaps(*area)) {
        // Read the whole source rectangle before writing any of it.
        Raster copy(area->width, area->height);
        BlitArea const to_copy { 0, 0, area->src_x, area->src_y, area->width, area->height };
        colour_to_colour(copy, src, to_copy, RasterOp::SRCCOPY);
        BlitArea const from_copy { area->dest_x, area->dest_y, 0, 0, area->width, area->height };
        colour_to_colour(dest, copy, from_copy, op);
        return true;
    }
    colour_to_colour(dest, src, *area, op);
    return true;
}

bool bit_blt(MonoBitmap& dest, int dest_x, int dest_y, int width, int height,
    Raster const& src, int src_x, int src_y, RasterOp op, Color background)
{
    if (!is_known(op))
        return false;
    auto a = clip_blit(dest.width(), dest.height(), src.width(), src.height(),
        dest_x, dest_y, width, height, src_x, src_y);
    if (!a)
        return true;
    Color const key = background & colour_ones;
    if (op == RasterOp::SRCCOPY && a->dest_x % 8 == 0) {
        // The masks of the sprite drawing: eight pixels make a byte.
        for (int row = 0; row < a->height; ++row) {
            Color const* from = src.pixels() + size_t(a->src_y + row) * src.width() + a->src_x;
            uint8_t* to = dest.row(a->dest_y + row) + a->dest_x / 8;
            for (int i = 0; i < a->width; i += 8) {
                int const n = std::min(8, a->width - i);
                uint8_t bits = 0, mask = 0;
                for (int k = 0; k < n; ++k) {
                    bits |= uint8_t(((from[i + k] & colour_ones) == key) << (7 - k));
                    mask |= uint8_t(0x80 >> k);
                }
                to[i / 8] = uint8_t((to[i / 8] & ~mask) | bits);
            }
        }
        return true;
    }
    for (int row = 0; row < a->height; ++row) {
        for (int i = 0; i < a->width; ++i) {
            uint32_t const s = (src.pixel(a->src_x + i, a->src_y + row) & colour_ones) == key ? 1 : 0;
            int const x = a->dest_x + i, y = a->dest_y + row;
            dest.set_bit(x, y, apply(op, s, dest.bit(x, y), 1));
        }
    }
    return true;
}

bool bit_blt(Raster& dest, int dest_x, int dest_y, int width, int height,
    MonoBitmap const& src, int src_x, int src_y, RasterOp op)
{
    if (!is_known(op))
        return false;
    auto a = clip_blit(dest.width(), dest.height(), src.width(), src.height(),
        dest_x, dest_y, width, height, src_x, src_y);
    if (!a)
        return true;
    if (op == RasterOp::SRCAND && a->src_x % 8 == 0) {
        // A mask onto a picture: black where the bit is 0, the picture where it is 1.
        for (int row = 0; row < a->height; ++row) {
            uint8_t const* bits = src.row(a->src_y + row) + a->src_x / 8;
            Color* to = dest.pixels() + size_t(a->dest_y + row) * dest.width() + a->dest_x;
            for (int i = 0; i < a->width; ++i) {
                uint32_t const bit = (bits[i >> 3] >> (7 - (i & 7))) & 1;
                to[i] = to[i] & (0u - bit) & colour_ones;
            }
        }
        return true;
    }
    for (int row = 0; row < a->height; ++row) {
        for (int i = 0; i < a->width; ++i) {
            Color const s = src.bit(a->src_x + i, a->src_y + row) ? mono_white : mono_black;
            int const x = a->dest_x + i, y = a->dest_y + row;
            dest.set_pixel(x, y, apply(op, s, dest.pixel(x, y) & colour_ones, colour_ones));
        }
    }
    return true;
}

bool bit_blt(MonoBitmap& dest, int dest_x, int dest_y, int width, int height,
    MonoBitmap const& src, int src_x, int src_y, RasterOp op)
{
    if (!is_known(op))
        return false;
    auto a = clip_blit(dest.width(), dest.height(), src.width(), src.height(),
        dest_x, dest_y, width, height, src_x, src_y);
    if (!a)
        return true;
    MonoBitmap const* from = &src;
    MonoBitmap copy;
    if (&dest == &src) {
        copy = src;
        from = &copy;
    }
    if (op == RasterOp::NOTSRCCOPY && a->src_x % 8 == 0 && a->dest_x % 8 == 0) {
        // The inverse mask, a byte at a time; bits outside the area stay.
        for (int row = 0; row < a->height; ++row) {
            uint8_t const* in = from->row(a->src_y + row) + a->src_x / 8;
            uint8_t* out = dest.row(a->dest_y + row) + a->dest_x / 8;
            for (int i = 0; i < a->width; i += 8) {
                int const n = std::min(8, a->width - i);
                uint8_t const mask = uint8_t(0xFF << (8 - n));
                out[i / 8] = uint8_t((out[i / 8] & ~mask) | (~in[i / 8] & mask));
            }
        }
        return true;
    }
    for (int row = 0; row < a->height; ++row) {
        for (int i = 0; i < a->width; ++i) {
            int const x = a->dest_x + i, y = a->dest_y + row;
            dest.set_bit(x, y, apply(op, from->bit(a->src_x + i, a->src_y + row), dest.bit(x, y), 1));
        }
    }
    return true;
}

void copy_whole(Raster& dest, Raster const& src)
{
    bit_blt(dest, 0, 0, src.width(), src.height(), src, 0, 0, RasterOp::SRCCOPY);
}

}
