#pragma once

// Click's pictures: the background and the sprites, from the compiled-in art
// (or plain stand-ins where the art is not part of the build).

#include "games/pointer/Click/ClickModel.h"
#include "platform/raster/Raster.h"

#include <array>

namespace click {

struct Pictures {
    platform::Raster background; // 700 x 546
    std::array<platform::Raster, sprite_count> sprites; // indexed by SpriteId
    SpriteSet sprite_set() const;
};

Pictures load_pictures();

}
