#include "platform/raster/BitBlt.h"

#include "platform/raster/Clip.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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

// Calls body with the operation as a compile-time constant, so that the
// per-pixel loops of the monochrome paths need not look at it for every pixel.
template<typename Body>
void with_op(RasterOp op, Body body)
{
    switch (op) {
    case RasterOp::SRCCOPY: return body(std::integral_constant<RasterOp, RasterOp::SRCCOPY> {});
    case RasterOp::SRCAND: return body(std::integral_constant<RasterOp, RasterOp::SRCAND> {});
    case RasterOp::SRCPAINT: return body(std::integral_constant<RasterOp, RasterOp::SRCPAINT> {});
    case RasterOp::MERGEPAINT: return body(std::integral_constant<RasterOp, RasterOp::MERGEPAINT> {});
    case RasterOp::NOTSRCCOPY: return body(std::integral_constant<RasterOp, RasterOp::NOTSRCCOPY> {});
    case RasterOp::SRCINVERT: return body(std::integral_constant<RasterOp, RasterOp::SRCINVERT> {});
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
    if (a->dest_x % 8 == 0) {
        // Eight pixels to a byte of the mask at a time.
        with_op(op, [&](auto constant) {
            for (int row = 0; row < a->height; ++row) {
                Color const* from = src.pixels() + size_t(a->src_y + row) * src.width() + a->src_x;
                uint8_t* to = dest.row_bits(a->dest_y + row) + a->dest_x / 8;
                for (int i = 0; i < a->width; i += 8) {
                    int const n = std::min(8, a->width - i);
                    uint8_t s = 0;
                    for (int k = 0; k < n; ++k)
                        s |= uint8_t(((from[i + k] & colour_ones) == key ? 0x80 : 0) >> k);
                    uint8_t const covered = uint8_t(0xFF00 >> n);
                    uint8_t& d = to[i / 8];
                    d = uint8_t((apply(constant(), s, d, 0xFF) & covered) | (d & ~covered));
                }
            }
        });
        return true;
    }
    with_op(op, [&](auto constant) {
        for (int row = 0; row < a->height; ++row) {
            Color const* from = src.pixels() + size_t(a->src_y + row) * src.width() + a->src_x;
            for (int i = 0; i < a->width; ++i) {
                uint32_t const s = (from[i] & colour_ones) == key ? 1 : 0;
                int const x = a->dest_x + i, y = a->dest_y + row;
                dest.set_bit(x, y, apply(constant(), s, dest.bit(x, y), 1));
            }
        }
    });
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
    with_op(op, [&](auto constant) {
        for (int row = 0; row < a->height; ++row) {
            Color* to = dest.pixels() + size_t(a->dest_y + row) * dest.width() + a->dest_x;
            uint8_t const* bits = src.row_bits(a->src_y + row);
            for (int i = 0; i < a->width; ++i) {
                int const x = a->src_x + i;
                Color const s = (bits[x >> 3] & (0x80 >> (x & 7))) ? mono_white : mono_black;
                to[i] = apply(constant(), s, to[i] & colour_ones, colour_ones);
            }
        }
    });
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
    if (a->dest_x % 8 == 0 && a->src_x % 8 == 0) {
        // Whole bytes at a time.
        with_op(op, [&](auto constant) {
            for (int row = 0; row < a->height; ++row) {
                uint8_t const* s = from->row_bits(a->src_y + row) + a->src_x / 8;
                uint8_t* to = dest.row_bits(a->dest_y + row) + a->dest_x / 8;
                for (int i = 0; i < a->width; i += 8) {
                    int const n = std::min(8, a->width - i);
                    uint8_t const covered = uint8_t(0xFF00 >> n);
                    uint8_t& d = to[i / 8];
                    d = uint8_t((apply(constant(), s[i / 8], d, 0xFF) & covered) | (d & ~covered));
                }
            }
        });
        return true;
    }
    with_op(op, [&](auto constant) {
        for (int row = 0; row < a->height; ++row) {
            for (int i = 0; i < a->width; ++i) {
                int const x = a->dest_x + i, y = a->dest_y + row;
                dest.set_bit(x, y, apply(constant(), from->bit(a->src_x + i, a->src_y + row), dest.bit(x, y), 1));
            }
        }
    });
    return true;
}

void copy_whole(Raster& dest, Raster const& src)
{
    bit_blt(dest, 0, 0, src.width(), src.height(), src, 0, 0, RasterOp::SRCCOPY);
}

}
