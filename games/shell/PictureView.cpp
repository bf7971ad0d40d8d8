#include "games/shell/PictureView.h"

#include <algorithm>
#include <cstring>

namespace shell {

platform::Raster PictureView::to_raster() const
{
    if (is_empty())
        return {};
    return platform::Raster(width, height, { pixels, size_t(width) * size_t(height) });
}

PictureView PictureView::of(platform::Raster const& raster) { return { raster.pixels(), raster.width(), raster.height() }; }

void copy_part(platform::Raster& dest, PictureView const& picture, int x, int y, int width, int height)
{
    if (picture.is_empty())
        return;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min({ x + width, dest.width(), picture.width });
    int y1 = std::min({ y + height, dest.height(), picture.height });
    if (x1 <= x0)
        return;
    for (int row = y0; row < y1; ++row)
        std::memcpy(dest.pixels() + size_t(row) * size_t(dest.width()) + size_t(x0),
            picture.pixels + size_t(row) * size_t(picture.width) + size_t(x0), size_t(x1 - x0) * sizeof(platform::Color));
}

}
