// The text-render helpers that need no font library: masks laid on and
// rectangles filled in pen modes.

#include "platform/ui/TextRender.h"

#include <algorithm>

namespace platform::ui {

void draw_text_mask(Raster& raster, int x, int y, TextMask const& mask, Color color)
{
    int const x0 = x + mask.left, y0 = y + mask.top;
    int const left = std::max(0, -x0), top = std::max(0, -y0);
    int const right = std::min(mask.width, raster.width() - x0), bottom = std::min(mask.height, raster.height() - y0);
    uint32_t const channel[3] = { (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF };
    for (int row = top; row < bottom; ++row) {
        uint8_t const* cover = mask.coverage.data() + size_t(row) * mask.width;
        Color* p = raster.pixels() + size_t(y0 + row) * raster.width() + x0;
        for (int col = left; col < right; ++col) {
            uint32_t const a = cover[col];
            if (a == 0)
                continue;
            Color const d = p[col];
            Color out = 0;
            for (int c = 0; c < 3; ++c) {
                int const shift = 16 - 8 * c;
                uint32_t const under = (d >> shift) & 0xFF;
                out |= ((channel[c] * a + under * (255 - a) + 127) / 255) << shift;
            }
            p[col] = out;
        }
    }
}

void fill_rect(Raster& raster, Rect rect, Color color, PenMode mode)
{
    int left = std::max(0, rect.x);
    int top = std::max(0, rect.y);
    int right = std::min(raster.width(), rect.x + std::max(0, rect.width));
    int bottom = std::min(raster.height(), rect.y + std::max(0, rect.height));
    color &= 0x00FFFFFF;
    for (int row = top; row < bottom; ++row) {
        Color* p = raster.pixels() + size_t(row) * raster.width();
        for (int col = left; col < right; ++col) {
            switch (mode) {
            case PenMode::CopyPen: p[col] = color; break;
            case PenMode::XorPen: p[col] = (p[col] ^ color) & 0x00FFFFFF; break;
            case PenMode::NotXorPen: p[col] = ~(p[col] ^ color) & 0x00FFFFFF; break;
            case PenMode::Invert: p[col] = ~p[col] & 0x00FFFFFF; break;
            }
        }
    }
}

}
