#pragma once

// A picture rendered from the art sources at build time and compiled in.

#include <cstdint>

namespace art {

struct Image {
    int width = 0;
    int height = 0;
    uint32_t const* pixels = nullptr; // 0x00RRGGBB, row after row
};

}
