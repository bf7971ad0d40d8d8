#pragma once

// A picture in memory: 32-bit pixels 0x00RRGGBB, row after row, no padding.
// Pure C++; shown on screen by the window layer, drawn on by the blit operations.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

using Color = uint32_t; // 0x00RRGGBB

constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) { return (Color(r) << 16) | (Color(g) << 8) | b; }

// Pixels that lie elsewhere and are only read (a compiled-in picture): a
// sprite drawn straight from there, with no copy of its own.
struct RasterView {
    int width = 0;
    int height = 0;
    Color const* pixels = nullptr; // width * height, row after row

    bool is_empty() const { return width <= 0 || height <= 0 || !pixels; }
};

class Raster {
public:
    Raster() = default;
    Raster(int width, int height, Color fill = 0);
    Raster(int width, int height, std::span<Color const> pixels); // copies width*height pixels
    // Over width*height pixels kept elsewhere, which outlive it (memory shared
    // with the display server): drawing on it draws there. A copy of it has
    // pixels of its own.
    static Raster over(int width, int height, Color* pixels);

    Raster(Raster const&);
    Raster(Raster&&) noexcept;
    Raster& operator=(Raster const&);
    Raster& operator=(Raster&&) noexcept;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool is_empty() const { return m_width <= 0 || m_height <= 0; }

    Color* pixels() { return m_data; }
    Color const* pixels() const { return m_data; }
    Color pixel(int x, int y) const { return m_data[size_t(y) * m_width + x]; }
    void set_pixel(int x, int y, Color c) { m_data[size_t(y) * m_width + x] = c; }
    void fill(Color c);

    RasterView view() const { return { m_width, m_height, m_data }; }

    bool operator==(Raster const&) const;

private:
    size_t size() const { return size_t(m_width) * size_t(m_height); }

    int m_width = 0;
    int m_height = 0;
    std::vector<Color> m_pixels; // its own pixels; empty over pixels kept elsewhere
    Color* m_data = nullptr;     // where the pixels are
};

}
