#pragma once

// The raster operations of a block copy: how each source pixel combines with
// the destination pixel under it. The values are the classic ternary
// operation codes, so a number read from elsewhere maps one to one.

#include <cstdint>

namespace platform {

enum class RasterOp : uint32_t {
    SRCCOPY = 0x00CC0020,    // d = s
    SRCAND = 0x008800C6,     // d = s AND d
    SRCPAINT = 0x00EE0086,   // d = s OR d
    MERGEPAINT = 0x00BB0226, // d = (NOT s) OR d
    NOTSRCCOPY = 0x00330008, // d = NOT s
    SRCINVERT = 0x00660046,  // d = s XOR d
};

constexpr bool is_known(RasterOp op)
{
    switch (op) {
    case RasterOp::SRCCOPY:
    case RasterOp::SRCAND:
    case RasterOp::SRCPAINT:
    case RasterOp::MERGEPAINT:
    case RasterOp::NOTSRCCOPY:
    case RasterOp::SRCINVERT:
        return true;
    }
    return false;
}

// Combines one source and one destination value; `ones` is the value with
// every meaningful bit set (0xFFFFFF for a colour pixel, 1 for a mask bit).
constexpr uint32_t apply(RasterOp op, uint32_t s, uint32_t d, uint32_t ones)
{
    switch (op) {
    case RasterOp::SRCCOPY: return s;
    case RasterOp::SRCAND: return s & d;
    case RasterOp::SRCPAINT: return s | d;
    case RasterOp::MERGEPAINT: return (~s & ones) | d;
    case RasterOp::NOTSRCCOPY: return ~s & ones;
    case RasterOp::SRCINVERT: return s ^ d;
    }
    return d;
}

}
