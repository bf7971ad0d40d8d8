#pragma once

// Tambor's pictures, straight from the compiled-in art (no copies: the cloud
// strips alone are 2.7 MB): the sky picture that picSource holds over its
// black, and the sprites.

#include "games/pointer/Tambor/TamborModel.h"
#include "platform/raster/Raster.h"
#include "platform/ui/TextRender.h"

#include <array>

namespace tambor {

// The counter as printed (" 10" down to " 0", its logical box's corner at
// the mask's corner) and the countdown as the label shows it (centred across
// the label's 53 pixels), drawn at build time.
struct Texts {
    std::array<platform::ui::TextMask, hits_to_win + 1> counter;     // by the number shown
    std::array<platform::ui::TextMask, countdown_start + 1> countdown; // by the number shown
};

struct Pictures {
    platform::RasterView sky; // background_width x background_height
    SpriteSet sprites;        // indexed by SpriteId
    Texts texts;
};

Pictures load_pictures();

// picSource after a clear: the sky picture at (0, 0), cut to the field, black
// where it does not reach.
platform::Color back_buffer_pixel(platform::RasterView sky, int x, int y);

}
