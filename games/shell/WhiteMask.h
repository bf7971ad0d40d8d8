#pragma once

// The mask of a picture drawn on pure white (the pieces and icons that the
// drag games draw with MERGEPAINT and SRCAND): its outline filled black on
// white, made from the picture itself so that both always match.

#include "platform/raster/Raster.h"
#include "platform/ui/Forward.h"

namespace shell {

// Black where the picture is not pure white (255, 255, 255), white elsewhere.
platform::Raster mask_of_white_picture(platform::Raster const&);

// Such a picture at (x, y) over what dest holds, inside clip only: its mask
// with MERGEPAINT, then the picture with SRCAND.
void draw_on_white_mask(platform::Raster& dest, platform::ui::Rect clip, platform::Raster const& picture,
    platform::Raster const& mask, int x, int y);

}
