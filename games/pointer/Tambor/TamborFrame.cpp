#include "games/pointer/Tambor/TamborFrame.h"

#include <algorithm>
#include <cstring>

namespace tambor {

using platform::ui::Rect;

Rect target_area(int tx, int ty) { return { tx, ty, target_size, target_size + label_offset_y }; }

static Rect const cloud_band { 0, cloud01_y, field_width, field_height - cloud01_y };

FramePainter::FramePainter(platform::RasterView sky, SpriteSet const& sprites, Texts const& texts)
    : m_sky(sky)
    , m_sprites(sprites)
    , m_texts(texts)
{
}

// picSource after a clear, onto a part of the picture: the sky where it
// reaches, black elsewhere.
static void copy_area(platform::Raster& to, platform::RasterView sky, Rect r)
{
    int const x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int const x1 = std::min(r.x + r.width, to.width()), y1 = std::min(r.y + r.height, to.height());
    for (int y = y0; y < y1; ++y) {
        platform::Color* row = to.pixels() + size_t(y) * to.width();
        int const from_sky = y < sky.height ? std::clamp(std::min(x1, sky.width) - x0, 0, x1 - x0) : 0;
        if (from_sky > 0)
            std::memcpy(row + x0, sky.pixels + size_t(y) * sky.width + x0, size_t(from_sky) * sizeof(platform::Color));
        std::fill(row + x0 + from_sky, row + x1, platform::Color(0));
    }
}

std::vector<Rect> FramePainter::paint(platform::Raster& picture, Frame const& frame, int counter,
    LabelState const& label, int countdown)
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
        copy_area(picture, m_sky, area);
    TamborModel::render(picture, frame, m_sprites);
    if (counter >= 0 && counter < int(m_texts.counter.size()))
        platform::ui::draw_text_mask(picture, counter_x, counter_y, m_texts.counter[size_t(counter)], window_text_colour);
    if (label.visible && countdown >= 0 && countdown < int(m_texts.countdown.size()))
        platform::ui::draw_text_mask(picture, label.x, label.y, m_texts.countdown[size_t(countdown)], label_text_colour);
    return areas;
}

}
