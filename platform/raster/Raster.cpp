#include "platform/raster/Raster.h"

#include <algorithm>
#include <utility>

namespace platform {

Raster::Raster(int width, int height, Color fill)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(size(), fill)
    , m_data(m_pixels.data())
{
}

Raster::Raster(int width, int height, std::span<Color const> pixels)
    : Raster(width, height)
{
    std::copy_n(pixels.begin(), std::min(pixels.size(), m_pixels.size()), m_pixels.begin());
}

Raster Raster::over(int width, int height, Color* pixels)
{
    Raster r;
    r.m_width = std::max(width, 0);
    r.m_height = std::max(height, 0);
    r.m_data = pixels;
    return r;
}

Raster::Raster(Raster const& other)
    : m_width(other.m_width)
    , m_height(other.m_height)
    , m_pixels(other.m_data, other.m_data + other.size())
    , m_data(m_pixels.data())
{
}

Raster::Raster(Raster&& other) noexcept
    : m_width(std::exchange(other.m_width, 0))
    , m_height(std::exchange(other.m_height, 0))
    , m_pixels(std::move(other.m_pixels))
    , m_data(std::exchange(other.m_data, nullptr))
{
    other.m_pixels.clear();
}

Raster& Raster::operator=(Raster const& other)
{
    if (this != &other)
        *this = Raster(other);
    return *this;
}

Raster& Raster::operator=(Raster&& other) noexcept
{
    if (this == &other)
        return *this;
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_pixels = std::move(other.m_pixels);
    other.m_pixels.clear();
    m_data = std::exchange(other.m_data, nullptr);
    return *this;
}

bool Raster::operator==(Raster const& other) const
{
    return m_width == other.m_width && m_height == other.m_height && std::equal(m_data, m_data + size(), other.m_data);
}

void Raster::fill(Color c) { std::fill(m_data, m_data + size(), c); }

}
