#pragma once

// A compiled-in picture as a raster the games draw from (a copy of its
// pixels); an empty entry of an art array gives an empty raster.

#include "art/Image.h"
#include "platform/raster/Raster.h"

namespace shell {

inline platform::Raster raster_from_art(art::Image const& image)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return {};
    return platform::Raster(image.width, image.height, { image.pixels, size_t(image.width) * size_t(image.height) });
}

}
