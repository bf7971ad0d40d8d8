#pragma once

// Murrel's pictures: the background and the letters A to R, from the
// compiled-in art.

#include "games/keyboard/Murrel/MurrelModel.h"
#include "platform/raster/Raster.h"

#include <array>

namespace murrel {

struct Pictures {
    // The background, field_width x field_height pixels: the compiled-in
    // picture itself (no copy); null when missing or of the wrong size.
    platform::Color const* background = nullptr;
    std::array<platform::Raster, 19> letters; // picLetters(1..18); 0 unused
    std::array<platform::Raster const*, 19> letter_set() const;
};

Pictures load_pictures();

}
