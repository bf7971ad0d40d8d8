#pragma once

// A monochrome bitmap: one bit per pixel, rows packed from the most
// significant bit, as the masks of the sprite drawing need them.
// Converting to and from colour follows the classic display rules:
//   colour -> mono: a pixel equal to the background colour becomes 1, others 0;
//   mono -> colour: 1 becomes white (0xFFFFFF), 0 black (the default
//   background and text colours of a device context).

#include "platform/raster/Raster.h"

#include <cstdint>
#include <vector>

namespace platform {

constexpr Color mono_white = 0xFFFFFF;
constexpr Color mono_black = 0x000000;

class MonoBitmap {
public:
    MonoBitmap() = default;
    MonoBitmap(int width, int height); // all bits 0

    static MonoBitmap from_raster(Raster const&, Color background);
    Raster to_raster() const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool is_empty() const { return m_width <= 0 || m_height <= 0; }
    int stride() const { return m_stride; } // bytes per row

    bool bit(int x, int y) const { return (m_bits[size_t(y) * m_stride + (x >> 3)] >> (7 - (x & 7))) & 1; }
    void set_bit(int x, int y, bool value)
    {
        uint8_t& byte = m_bits[size_t(y) * m_stride + (x >> 3)];
        uint8_t const mask = uint8_t(0x80 >> (x & 7));
        byte = value ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
    }
    void fill(bool value);
    // Row y's bytes (stride() of them), for the block transfers' whole-byte paths.
    uint8_t* row_bits(int y) { return m_bits.data() + size_t(y) * m_stride; }
    uint8_t const* row_bits(int y) const { return m_bits.data() + size_t(y) * m_stride; }

    bool operator==(MonoBitmap const&) const = default;

private:
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::vector<uint8_t> m_bits;
};

}
