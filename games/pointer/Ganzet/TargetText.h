#pragma once

// The target number as DrawIcons prints it on picMain: white, in picMain's
// font (Book Antiqua 159.75 point, a Greek-capable serif), starting at
// ((381 - text width) / 4, (408 - text height) / 2). Drawn once per deal on
// black and kept as its coverage, so that any part of the field can be
// composed again with the text over it.

#include "games/pointer/Ganzet/GanzetModel.h"
#include "platform/raster/Raster.h"
#include "platform/ui/Label.h"

namespace ganzet {

platform::ui::Font target_font();

struct TargetText {
    int32_t value = -1;
    GanzetModel::Area area {};
    platform::Raster coverage;

    static TargetText make(int32_t value);
    // White over what `dest` holds inside `clip`, as much as the text covers.
    void print(platform::Raster& dest, GanzetModel::Area clip) const;
};

}
