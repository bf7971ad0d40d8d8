#include "platform/raster/MonoBitmap.h"

#include <algorithm>

namespace platform {

MonoBitmap::MonoBitmap(int width, int height)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_stride((m_width + 7) / 8)
    , m_bits(size_t(m_stride) * m_height, 0)
{
}

MonoBitmap MonoBitmap::from_raster(Raster const& raster, Color background)
{
    MonoBitmap mono(raster.width(), raster.height());
    Color const key = background & 0xFFFFFF;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
            if ((raster.pixel(x, y) & 0xFFFFFF) == key)
                mono.set_bit(x, y, true);
    return mono;
}

Raster MonoBitmap::to_raster() const
{
    Raster raster(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            raster.set_pixel(x, y, bit(x, y) ? mono_white : mono_black);
    return raster;
}

void MonoBitmap::fill(bool value)
{
    std::fill(m_bits.begin(), m_bits.end(), value ? 0xFF : 0x00);
    // Keep the unused bits at the end of each row 0, so equal pictures compare equal.
    int const spare = m_stride * 8 - m_width;
    if (value && spare > 0)
        for (int y = 0; y < m_height; ++y)
            m_bits[size_t(y) * m_stride + m_stride - 1] &= uint8_t(0xFF << spare);
}

}
