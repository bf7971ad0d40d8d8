#include "games/shell/WhiteMask.h"

#include <algorithm>
#include <cstring>

namespace shell {

using platform::Color;

platform::Raster mask_of_white_picture(platform::Raster const& picture)
{
    platform::Raster mask(picture.width(), picture.height(), 0xFFFFFF);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                mask.set_pixel(x, y, 0x000000);
    return mask;
}

MaskRuns::MaskRuns(platform::Raster const& picture, platform::Raster const& mask)
{
    if (picture.is_empty() || mask.width() < picture.width() || mask.height() < picture.height())
        return;
    m_row_start.reserve(size_t(picture.height()) + 1);
    for (int y = 0; y < picture.height(); ++y) {
        m_row_start.push_back(uint32_t(m_runs.size()));
        // 0: left alone, 1: the picture's pixel, 2: combined.
        auto kind = [&](int x) {
            Color const m = mask.pixel(x, y) & 0xFFFFFF;
            if (m == 0xFFFFFF && picture.pixel(x, y) == 0xFFFFFF)
                return 0;
            return m == 0 ? 1 : 2;
        };
        for (int x = 0; x < picture.width();) {
            int const k = kind(x);
            int const from = x;
            while (x < picture.width() && kind(x) == k)
                ++x;
            if (k != 0)
                m_runs.push_back({ from, x, k == 1 });
        }
    }
    m_row_start.push_back(uint32_t(m_runs.size()));
}

// MERGEPAINT then SRCAND of one stretch, in one pass.
static void combine(Color* __restrict d, Color const* __restrict p,
    Color const* __restrict m, int count)
{
    for (int i = 0; i < count; ++i)
        d[i] = p[i] & ((~m[i] & 0xFFFFFF) | d[i]);
}

void draw_on_white_mask(platform::Raster& dest, platform::ui::Rect clip, platform::Raster const& picture,
    platform::Raster const& mask, MaskRuns const& runs, int x, int y)
{
    int const left = std::max({ clip.x, x, 0 }), top = std::max({ clip.y, y, 0 });
    int const right = std::min({ clip.x + clip.width, x + picture.width(), dest.width() });
    int const bottom = std::min({ clip.y + clip.height, y + picture.height(), dest.height() });
    // Runs of another picture's size, or none (a mask smaller than its
    // picture): the picture cannot be drawn and stays undrawn.
    if (right <= left || bottom <= top || runs.height() != picture.height() || mask.width() < picture.width()
        || mask.height() < picture.height())
        return;
    for (int row = top; row < bottom; ++row) {
        int const py = row - y;
        Color* d = dest.pixels() + size_t(row) * size_t(dest.width());
        Color const* p = picture.pixels() + size_t(py) * size_t(picture.width());
        Color const* m = mask.pixels() + size_t(py) * size_t(mask.width());
        for (auto run : runs.row(py)) {
            int const from = std::max(run.from, left - x), to = std::min(run.to, right - x);
            if (from >= to)
                continue;
            // Where the mask is black: (d OR white) AND p is p, whatever d holds.
            if (run.copy)
                std::memcpy(d + x + from, p + from, size_t(to - from) * sizeof(Color));
            else
                combine(d + x + from, p + from, m + from, to - from);
        }
    }
}

}
