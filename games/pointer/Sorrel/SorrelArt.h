#pragma once

// Sorrel's pictures, from the compiled-in art: the building (picSource's
// background) and the sprites.

#include "games/pointer/Sorrel/SorrelModel.h"
#include "platform/raster/Raster.h"

#include <array>

namespace sorrel {

struct Pictures {
    platform::Raster background;                         // field_width x field_height
    std::array<platform::Raster, sprite_count> sprites;  // indexed by SpriteId
    // The sprites to draw with.
    SpriteSet sprite_set();
};

Pictures load_pictures();

}
