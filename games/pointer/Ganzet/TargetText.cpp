#include "games/pointer/Ganzet/TargetText.h"

#include <algorithm>
#include <string>

namespace ganzet {

TargetText TargetText::make(int32_t value, shell::PictureView digits)
{
    TargetText t;
    t.value = value;
    std::string text = std::to_string(value);
    int width = digit_width * int(text.size());
    auto at = target_position(width, digit_height);
    t.area = { at.x, at.y, width, digit_height };
    t.coverage = platform::Raster(width, digit_height, 0x000000);
    if (digits.is_empty() || digits.width < 10 * digit_width || digits.height < digit_height)
        return t;
    for (size_t n = 0; n < text.size(); ++n) {
        if (text[n] < '0' || text[n] > '9')
            continue;
        int from = (text[n] - '0') * digit_width;
        for (int y = 0; y < digit_height; ++y)
            for (int x = 0; x < digit_width; ++x)
                t.coverage.set_pixel(int(n) * digit_width + x, y, ~digits.pixel(from + x, y) & 0xFFFFFF);
    }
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
            if (cover == 0xFFFFFF) { // fully covered: white, as the blend below gives
                dest.set_pixel(x, y, 0xFFFFFF);
                continue;
            }
            platform::Color under = dest.pixel(x, y), out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                uint32_t c = (cover >> shift) & 0xFF, d = (under >> shift) & 0xFF;
                out |= (d + ((255 - d) * c + 127) / 255) << shift;
            }
            dest.set_pixel(x, y, out);
        }
    }
}

void compose_field(platform::Raster& dest, GanzetModel const& model, shell::PictureView picSource,
    TargetText const& target, GanzetModel::Area clip)
{
    model.DrawIcons(dest, picSource, clip);
    target.print(dest, clip);
    model.DrawMovingIcons(dest, clip);
}

void compose_under_drag(platform::Raster& under, GanzetModel const& model, shell::PictureView picSource,
    TargetText const& target)
{
    GanzetModel::Area const whole { 0, 0, under.width(), under.height() };
    model.DrawIcons(under, picSource, whole);
    target.print(under, whole);
}

void compose_drag(platform::Raster& dest, GanzetModel const& model, platform::Raster const& under,
    GanzetModel::Area clip)
{
    shell::copy_part(dest, shell::PictureView::of(under), clip.x, clip.y, clip.width, clip.height);
    model.DrawMovingIcons(dest, clip);
}

}
