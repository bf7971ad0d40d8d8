#pragma once

// Transparent sprite drawing: copies every pixel of the sprite picture onto
// `dest` with its top-left corner at (destX, destY), except the pixels of
// exactly the key colour `TransColor`. The whole sprite is drawn at its own
// size; the part outside `dest` is cut off (coordinates may be negative or
// beyond the edge).
//
// Two implementations with the same result:
//   TransparentBltNew        one transparent blit (Click, Tambor, Murrel);
//   TransparentBltNewMasked  masks and plain copies (Mouse, Sorrel): it writes
//                            into the sprite picture during the call and puts
//                            it back, and switches the target's scale mode to
//                            pixels for the call and back.
//
// The pictures and masks are memory values of this call, so no step can fail
// and there is nothing to skip or stop on; the target is a picture by type.

#include "platform/raster/Raster.h"

#include <cstdint>

namespace myTransparentModule {

// The scale modes of a picture box (the classic numbering).
enum class ScaleMode : int16_t {
    User = 0,
    Twip = 1,
    Point = 2,
    Pixel = 3,
    Character = 4,
    Inch = 5,
    Millimeter = 6,
    Centimeter = 7,
};

// What the masked implementation draws on: the picture box's image and its scale mode.
struct BlitTarget {
    platform::Raster& raster;
    ScaleMode& scale_mode;
};

void TransparentBltNew(platform::Raster& dest, platform::Raster const& srcBmpo,
    int16_t destX, int16_t destY, platform::Color TransColor);
// The same for a sprite drawn straight from its compiled-in picture.
void TransparentBltNew(platform::Raster& dest, platform::RasterView srcBmpo,
    int16_t destX, int16_t destY, platform::Color TransColor);

void TransparentBltNewMasked(BlitTarget dest, platform::Raster& srcBmpo,
    int16_t destX, int16_t destY, platform::Color TransColor);

}
