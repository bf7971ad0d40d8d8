#pragma once

// Tambor's pictures, from the compiled-in art: picSource as it is after a
// clear (the sky picture, cut to the field, over black) and the sprites.

#include "games/pointer/Tambor/TamborModel.h"
#include "platform/raster/Raster.h"

#include <array>

namespace tambor {

struct Pictures {
    platform::Raster background;                         // field_width x field_height
    std::array<platform::Raster, sprite_count> sprites;  // indexed by SpriteId
    SpriteSet sprite_set() const;
};

Pictures load_pictures();

}
