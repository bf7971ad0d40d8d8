#pragma once

// A compiled-in picture as a raster the games draw from (a copy of its
// pixels); an empty entry of an art array gives an empty raster. Once
// copied, the picture's pages of the program no longer count as its memory.

#include "art/Image.h"
#include "platform/raster/Raster.h"
#include "platform/sys/Memory.h"

namespace shell {

inline platform::Raster raster_from_art(art::Image const& image)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return {};
    size_t count = size_t(image.width) * size_t(image.height);
    platform::Raster raster(image.width, image.height, { image.pixels, count });
    platform::sys::release_program_pages(image.pixels, count * sizeof(uint32_t));
    return raster;
}

}
