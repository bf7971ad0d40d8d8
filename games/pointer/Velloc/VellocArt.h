#pragma once

// Velloc's pictures from the compiled-in art: the board (picSource), the
// photo (picBase) with its mask (picBase2, made from the photo), the marks,
// and the elements' pictures of the properties window (Image2(1..4)).

#include "games/pointer/Velloc/VellocModel.h"
#include "platform/raster/Raster.h"

#include <array>

namespace velloc {

struct Art {
    platform::Raster picSource;
    platform::Raster picBase;
    platform::Raster picBase2;
    std::array<platform::Raster, 5> marks;  // by element, [0] empty
    std::array<platform::Raster, 5> Image2; // by element, [0] empty
    Pictures pictures() const;
};

Art load_art();

}
