#pragma once

// Click's pictures: the background and the sprites, from the compiled-in art.

#include "games/pointer/Click/ClickModel.h"
#include "platform/raster/Raster.h"

#include <array>

namespace click {

struct Pictures {
    // The background, field_width x field_height pixels: the compiled-in
    // picture itself (no copy).
    platform::Color const* background = nullptr;
    platform::Color background_pixel(int x, int y) const { return background[size_t(y) * field_width + x]; }
    std::array<platform::Raster, sprite_count> sprites; // indexed by SpriteId
    SpriteSet sprite_set() const;
};

Pictures load_pictures();

}
