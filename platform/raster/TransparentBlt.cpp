#include "platform/raster/TransparentBlt.h"

#include "platform/raster/Clip.h"

namespace platform {

void transparent_blt(Raster& dest, int dest_x, int dest_y, int width, int height,
    Raster const& src, int src_x, int src_y, Color key)
{
    transparent_blt(dest, dest_x, dest_y, width, height, src.view(), src_x, src_y, key);
}

void transparent_blt(Raster& dest, int dest_x, int dest_y, int width, int height,
    RasterView src, int src_x, int src_y, Color key)
{
    if (src.is_empty())
        return;
    auto a = clip_blit(dest.width(), dest.height(), src.width, src.height,
        dest_x, dest_y, width, height, src_x, src_y);
    if (!a)
        return;
    key &= 0xFFFFFF;
    // A sprite is never drawn onto itself, but a copy keeps the result right if it is.
    Raster copy;
    if (src.pixels == dest.pixels()) {
        copy = dest;
        src = copy.view();
    }
    for (int row = 0; row < a->height; ++row) {
        Color* __restrict d = dest.pixels() + size_t(a->dest_y + row) * dest.width() + a->dest_x;
        Color const* __restrict s = src.pixels + size_t(a->src_y + row) * src.width + a->src_x;
        // Every pixel is written (with itself where the key is), which the
        // compiler turns into a vector select: no branch per pixel.
        for (int i = 0; i < a->width; ++i)
            d[i] = (s[i] & 0xFFFFFF) != key ? s[i] : d[i];
    }
}

}
