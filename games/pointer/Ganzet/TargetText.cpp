#include "games/pointer/Ganzet/TargetText.h"

#include "platform/ui/TextRender.h"

#include <algorithm>
#include <string>

namespace ganzet {

platform::ui::Font target_font()
{
    platform::ui::Font font;
    font.family = "Book Antiqua";
    font.size_points = 159.75;
    return font;
}

TargetText TargetText::make(int32_t value)
{
    TargetText t;
    t.value = value;
    std::string text = std::to_string(value);
    auto size = platform::ui::measure_text(text, target_font());
    auto at = target_position(size.width, size.height);
    t.area = { at.x, at.y, size.width, size.height };
    t.coverage = platform::Raster(std::max(size.width, 1), std::max(size.height, 1), 0x000000);
    platform::ui::draw_text(t.coverage, 0, 0, text, target_font(), 0xFFFFFF);
    return t;
}

void TargetText::print(platform::Raster& dest, GanzetModel::Area clip) const
{
    int x0 = std::max({ clip.x, area.x, 0 }), y0 = std::max({ clip.y, area.y, 0 });
    int x1 = std::min({ clip.x + clip.width, area.x + area.width, dest.width() });
    int y1 = std::min({ clip.y + clip.height, area.y + area.height, dest.height() });
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            platform::Color cover = coverage.pixel(x - area.x, y - area.y);
            if (!cover)
                continue;
            platform::Color under = dest.pixel(x, y), out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                uint32_t c = (cover >> shift) & 0xFF, d = (under >> shift) & 0xFF;
                out |= (d + ((255 - d) * c + 127) / 255) << shift;
            }
            dest.set_pixel(x, y, out);
        }
    }
}

}
