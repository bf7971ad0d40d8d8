#include "games/shell/WhiteMask.h"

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

}
