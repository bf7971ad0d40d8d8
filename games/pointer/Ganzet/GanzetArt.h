#pragma once

// Ganzet's pictures from the compiled-in art: the field (picSource) and the
// icon's two looks (picBase(0..1)) with their masks (picBase2(0..1)), made
// from the looks.

#include "games/pointer/Ganzet/GanzetModel.h"
#include "platform/raster/Raster.h"

#include <array>

namespace ganzet {

struct Art {
    shell::PictureView picSource; // the compiled-in field
    std::array<platform::Raster, 2> picBase;
    std::array<platform::Raster, 2> picBase2;
    shell::PictureView digits;    // of the target number: black on white, 0 to 9 (compiled in)
    Pictures pictures() const;
};

Art load_art();

}
