#pragma once

// A picture read where it lies, without a copy: the compiled-in art of a
// board or field, which the games only ever read (copying it into a Raster
// would keep the same pixels in memory twice).

#include "platform/raster/Raster.h"

namespace shell {

struct PictureView {
    platform::Color const* pixels = nullptr; // 0x00RRGGBB, row after row
    int width = 0;
    int height = 0;

    bool is_empty() const { return !pixels || width <= 0 || height <= 0; }
    platform::Color pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    platform::Raster to_raster() const;
    static PictureView of(platform::Raster const&);
};

// The part (x, y, width, height) of the picture onto `dest` at the same place,
// clipped to both (a plain copy).
void copy_part(platform::Raster& dest, PictureView const&, int x, int y, int width, int height);

}
