#pragma once

// The target number as DrawIcons prints it on picMain: white, in picMain's
// font (Book Antiqua 159.75 point, for which a Greek-capable serif stands),
// starting at ((381 - text width) / 4, (408 - text height) / 2). The digits
// come from a picture drawn at build time, so no font is loaded at start;
// the number is kept as its coverage, so that any part of the field can be
// composed again with the text over it.

#include "games/pointer/Ganzet/GanzetModel.h"
#include "games/shell/PictureView.h"
#include "platform/raster/Raster.h"

namespace ganzet {

// Each digit's cell in the digits picture (0 to 9 side by side).
constexpr int digit_width = 136;
constexpr int digit_height = 249;

struct TargetText {
    int32_t value = -1;
    GanzetModel::Area area {};
    platform::Raster coverage; // per channel: 255 where the text covers the pixel fully

    // `digits`: black digits on white, 0 to 9 in cells of digit_width.
    static TargetText make(int32_t value, shell::PictureView digits);
    // White over what `dest` holds inside `clip`, as much as the text covers.
    void print(platform::Raster& dest, GanzetModel::Area clip) const;
};

// DrawIcons inside `clip`: the field with the icons at rest, the target
// number over them, the icons moving with a drag over the number.
void compose_field(platform::Raster& dest, GanzetModel const&, shell::PictureView picSource, TargetText const&,
    GanzetModel::Area clip);

// While icons are dragged: `under` gets the whole field without the moving
// icons (once, when the drag begins); a part of the field is then that part
// of `under` with the moving icons over it, which are compose_field's pixels.
void compose_under_drag(platform::Raster& under, GanzetModel const&, shell::PictureView picSource, TargetText const&);
void compose_drag(platform::Raster& dest, GanzetModel const&, platform::Raster const& under, GanzetModel::Area clip);

}
