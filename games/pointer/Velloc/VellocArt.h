#pragma once

// Velloc's pictures from the compiled-in art: the board (picSource), the
// photo (picBase) with its mask (picBase2, made from the photo), the marks,
// and the elements' pictures of the properties window (Image2(1..4)).

#include "games/pointer/Velloc/VellocModel.h"
#include "platform/raster/Raster.h"

#include <array>

namespace velloc {

struct Art {
    shell::PictureView picSource; // the compiled-in board
    platform::Raster picBase;
    platform::Raster picBase2;
    std::array<platform::Raster, 5> marks;  // by element, [0] empty
    std::array<shell::PictureView, 5> Image2; // by element, [0] empty (compiled in)
    Pictures pictures() const;
};

Art load_art();

}
