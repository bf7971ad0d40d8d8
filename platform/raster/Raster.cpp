#include "platform/raster/Raster.h"

#include <algorithm>

namespace platform {

Raster::Raster(int width, int height, Color fill)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(size_t(m_width) * m_height, fill)
{
}

Raster::Raster(int width, int height, std::span<Color const> pixels)
    : Raster(width, height)
{
    std::copy_n(pixels.begin(), std::min(pixels.size(), m_pixels.size()), m_pixels.begin());
}

void Raster::fill(Color c) { std::fill(m_pixels.begin(), m_pixels.end(), c); }

}
