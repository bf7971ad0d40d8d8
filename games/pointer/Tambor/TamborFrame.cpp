#include "games/pointer/Tambor/TamborFrame.h"

#include <cstring>

namespace tambor {

using platform::ui::Rect;

platform::ui::Font counter_font() { return { "Arial", 20, false, false, false }; }
platform::ui::Font label_font() { return { "Arial", 20.25, true, false, false }; }

Rect target_area(int tx, int ty) { return { tx, ty, target_size, target_size + label_offset_y }; }

static Rect const cloud_band { 0, cloud01_y, field_width, field_height - cloud01_y };

FramePainter::FramePainter(platform::Raster const& background, SpriteSet const& sprites)
    : m_background(background)
    , m_sprites(sprites)
{
}

static void copy_area(platform::Raster& to, platform::Raster const& from, Rect r)
{
    int const x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int const x1 = std::min(r.x + r.width, to.width()), y1 = std::min(r.y + r.height, to.height());
    for (int y = y0; y < y1; ++y)
        std::memcpy(to.pixels() + size_t(y) * to.width() + x0, from.pixels() + size_t(y) * from.width() + x0,
            size_t(std::max(x1 - x0, 0)) * sizeof(platform::Color));
}

std::vector<Rect> FramePainter::paint(platform::Raster& picture, Frame const& frame, std::string const& counter,
    LabelState const& label)
{
    std::optional<Rect> target;
    for (auto const& item : frame.draws)
        if (item.sprite == SpriteId::Target || item.sprite == SpriteId::Target2)
            target = target_area(item.x, item.y);
    if (label.visible)
        target = target ? *target : Rect { label.x, label.y - label_offset_y, label.width, label.height + label_offset_y };
    std::vector<Rect> areas { m_painted ? cloud_band : Rect { 0, 0, field_width, field_height } };
    m_painted = true;
    for (auto const& area : { m_last_target, target })
        if (area)
            areas.push_back(*area);
    m_last_target = target;

    for (auto const& area : areas)
        copy_area(picture, m_background, area);
    TamborModel::render(picture, frame, m_sprites);
    if (counter != m_counter) {
        m_counter = counter;
        m_counter_mask = platform::ui::make_text_mask(counter, counter_font());
    }
    platform::ui::draw_text_mask(picture, counter_x, counter_y, m_counter_mask, window_text_colour);
    if (label.visible) {
        if (label.caption != m_caption) {
            m_caption = label.caption;
            m_caption_mask = platform::ui::make_text_mask(m_caption, label_font());
            m_caption_x = (label.width - platform::ui::measure_text(m_caption, label_font()).width) / 2;
        }
        platform::ui::draw_text_mask(picture, label.x + m_caption_x, label.y, m_caption_mask, label_text_colour);
    }
    return areas;
}

}
