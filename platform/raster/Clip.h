#pragma once

// Clipping of a block transfer: the part of a width x height rectangle that
// lies inside both the source and the destination picture.

#include <algorithm>
#include <cstdint>
#include <optional>

namespace platform {

struct BlitArea {
    int dest_x = 0;
    int dest_y = 0;
    int src_x = 0;
    int src_y = 0;
    int width = 0;
    int height = 0;

    bool operator==(BlitArea const&) const = default;
};

// Empty when nothing of the rectangle survives. Works in 64 bits so that
// extreme coordinates cannot overflow.
inline std::optional<BlitArea> clip_blit(int dest_width, int dest_height, int src_width, int src_height,
    int dest_x, int dest_y, int width, int height, int src_x, int src_y)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    auto clip_axis = [](int64_t d, int64_t s, int64_t len, int64_t d_size, int64_t s_size,
                         int& d_out, int& s_out, int& len_out) {
        // Leading edge: move both starts forward until each is inside its picture.
        int64_t skip = std::max<int64_t>({ 0, -d, -s });
        d += skip;
        s += skip;
        len -= skip;
        // Trailing edge.
        len = std::min({ len, d_size - d, s_size - s });
        if (len <= 0)
            return false;
        d_out = int(d);
        s_out = int(s);
        len_out = int(len);
        return true;
    };
    BlitArea area;
    if (!clip_axis(dest_x, src_x, width, dest_width, src_width, area.dest_x, area.src_x, area.width))
        return std::nullopt;
    if (!clip_axis(dest_y, src_y, height, dest_height, src_height, area.dest_y, area.src_y, area.height))
        return std::nullopt;
    return area;
}

}
