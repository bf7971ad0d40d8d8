#include "games/shell/WhiteMask.h"
#include "platform/raster/BitBlt.h"

#include <algorithm>

namespace shell {

platform::Raster mask_of_white_picture(platform::Raster const& picture)
{
    platform::Raster mask(picture.width(), picture.height(), 0xFFFFFF);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                mask.set_pixel(x, y, 0x000000);
    return mask;
}

void draw_on_white_mask(platform::Raster& dest, platform::ui::Rect clip, platform::Raster const& picture,
    platform::Raster const& mask, int x, int y)
{
    int const left = std::max(clip.x, x), top = std::max(clip.y, y);
    int const right = std::min(clip.x + clip.width, x + picture.width());
    int const bottom = std::min(clip.y + clip.height, y + picture.height());
    if (right <= left || bottom <= top)
        return;
    using platform::RasterOp;
    platform::bit_blt(dest, left, top, right - left, bottom - top, mask, left - x, top - y, RasterOp::MERGEPAINT);
    platform::bit_blt(dest, left, top, right - left, bottom - top, picture, left - x, top - y, RasterOp::SRCAND);
}

}
