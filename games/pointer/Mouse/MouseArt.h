#pragma once

// Mouse's pictures: the background and every sprite, from the compiled-in art.

#include "games/pointer/Mouse/MouseModel.h"
#include "platform/raster/Raster.h"

#include <array>

namespace mouse {

struct Pictures {
    // The background, field_width x field_height pixels: the compiled-in
    // picture itself (no copy); null when missing or of the wrong size.
    platform::Color const* background = nullptr;
    std::array<platform::Raster, sprite_count> sprites; // by sprite number
    SpriteSet sprite_set();
};

Pictures load_pictures();

}
