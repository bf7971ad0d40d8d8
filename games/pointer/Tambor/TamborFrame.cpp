#include "games/pointer/Tambor/TamborFrame.h"

#include "platform/raster/TransparentBlt.h"

#include <algorithm>
#include <cstring>

namespace tambor {

using platform::ui::Rect;

Rect target_area(int tx, int ty) { return { tx, ty, target_size, target_size + label_offset_y }; }

static Rect const whole_field { 0, 0, field_width, field_height };

FramePainter::FramePainter(platform::RasterView sky, SpriteSet const& sprites, Texts const& texts)
    : m_sky(sky)
    , m_sprites(sprites)
    , m_texts(texts)
{
}

static Rect intersection(Rect a, Rect b)
{
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return x1 > x0 && y1 > y0 ? Rect { x0, y0, x1 - x0, y1 - y0 } : Rect {};
}

// The changed parts of the field on a grid of 8 x 8 tiles: cheap to mark
// pixel by pixel, and read back as rectangles (runs of tiles in a row, joined
// with equal runs below them).
class TileDamage {
public:
    static constexpr int tile = 8;
    static constexpr int columns = (field_width + tile - 1) / tile;
    static constexpr int rows = (field_height + tile - 1) / tile;

    void mark(Rect r)
    {
        r = intersection(r, whole_field);
        if (r.is_empty())
            return;
        for (int row = r.y / tile; row <= (r.y + r.height - 1) / tile; ++row) {
            std::fill(&m_tiles[size_t(row) * columns + size_t(r.x / tile)],
                &m_tiles[size_t(row) * columns + size_t((r.x + r.width - 1) / tile)] + 1, uint8_t(1));
            m_rows[size_t(row)] = 1;
        }
    }
    void mark(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < field_width && y < field_height) {
            m_tiles[size_t(y / tile) * columns + size_t(x / tile)] = 1;
            m_rows[size_t(y / tile)] = 1;
        }
    }

    // Whether any tile that r reaches is marked.
    bool touches(Rect r) const
    {
        r = intersection(r, whole_field);
        if (r.is_empty())
            return false;
        for (int row = r.y / tile; row <= (r.y + r.height - 1) / tile; ++row) {
            uint8_t const* line = &m_tiles[size_t(row) * columns];
            if (std::any_of(line + r.x / tile, line + (r.x + r.width - 1) / tile + 1, [](uint8_t t) { return t != 0; }))
                return true;
        }
        return false;
    }

    std::vector<Rect> rectangles() const
    {
        std::vector<Rect> out;
        std::vector<size_t> open; // indexes into out of the last row's runs, left to right
        std::vector<size_t> next;
        for (int row = 0; row < rows; ++row) {
            next.clear();
            if (!m_rows[size_t(row)]) {
                open.clear();
                continue;
            }
            uint8_t const* line = &m_tiles[size_t(row) * columns];
            size_t above = 0; // the first of the last row's runs not left of this one
            for (int c = 0; c < columns;) {
                if (!line[c]) {
                    ++c;
                    continue;
                }
                int start = c;
                while (c < columns && line[c])
                    ++c;
                Rect run = intersection({ start * tile, row * tile, (c - start) * tile, tile }, whole_field);
                while (above < open.size() && out[open[above]].x < run.x)
                    ++above;
                if (above < open.size() && out[open[above]].x == run.x && out[open[above]].width == run.width) {
                    out[open[above]].height += run.height;
                    next.push_back(open[above]);
                } else {
                    out.push_back(run);
                    next.push_back(out.size() - 1);
                }
            }
            open.swap(next);
        }
        return out;
    }

private:
    std::array<uint8_t, size_t(columns) * rows> m_tiles {};
    std::array<uint8_t, rows> m_rows {}; // rows of tiles with any marked
};

FramePainter::Edges const& FramePainter::edges(SpriteId id)
{
    auto& slot = m_edges[size_t(id)];
    if (slot)
        return *slot;
    auto const sprite = m_sprites[size_t(id)];
    platform::Color const key = sprite_info(id).key & 0xFFFFFF;
    Edges found(size_t(std::max(sprite.height, 0)));
    for (int y = 0; y < sprite.height; ++y) {
        platform::Color const* row = sprite.pixels + size_t(y) * sprite.width;
        // As the transparent draw sees a pixel: the key is "nothing drawn".
        auto seen = [&](int x) -> int64_t {
            if (x < 0 || x >= sprite.width || (row[x] & 0xFFFFFF) == key)
                return -1;
            return int64_t(row[x]);
        };
        for (int x = 0; x <= sprite.width; ++x)
            if (int64_t const here = seen(x); here != seen(x - 1))
                found[size_t(y)].push_back({ int16_t(x), here >= 0, here >= 0 ? platform::Color(here) : 0 });
    }
    return slot.emplace(std::move(found));
}

FramePainter::Edges const& FramePainter::sky_runs()
{
    if (m_sky_runs)
        return *m_sky_runs;
    Edges found(static_cast<size_t>(field_height));
    for (int y = 0; y < field_height; ++y)
        for (int x = 0; x < field_width; ++x)
            if (platform::Color const c = back_buffer_pixel(m_sky, x, y); x == 0 || c != found[size_t(y)].back().colour)
                found[size_t(y)].push_back({ int16_t(x), true, c });
    return m_sky_runs.emplace(std::move(found));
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

static Rect sprite_area(DrawItem const& item)
{
    auto const& info = sprite_info(item.sprite);
    return { item.x, item.y, info.width, info.height };
}

// One part of the frame composed again: the background, then each sprite's
// pixels that fall in it, exactly as drawing the whole sprites would leave it.
static void compose(platform::Raster& picture, platform::RasterView sky, Frame const& frame, SpriteSet const& sprites,
    Rect part)
{
    copy_area(picture, sky, part);
    for (auto const& item : frame.draws) {
        auto const sprite = sprites[size_t(item.sprite)];
        Rect const r = intersection(sprite_area(item), part);
        if (sprite.is_empty() || r.is_empty())
            continue;
        platform::transparent_blt(picture, r.x, r.y, r.width, r.height, sprite, r.x - item.x, r.y - item.y,
            sprite_info(item.sprite).key);
    }
}

// The counter's place: the box of every number it can show.
static Rect counter_area(Texts const& texts)
{
    Rect box;
    for (auto const& mask : texts.counter) {
        Rect const r { counter_x + mask.left, counter_y + mask.top, mask.width, mask.height };
        if (r.is_empty())
            continue;
        if (box.is_empty()) {
            box = r;
            continue;
        }
        int x1 = std::max(box.x + box.width, r.x + r.width), y1 = std::max(box.y + box.height, r.y + r.height);
        box.x = std::min(box.x, r.x);
        box.y = std::min(box.y, r.y);
        box.width = x1 - box.x;
        box.height = y1 - box.y;
    }
    return box;
}

// The first edge of a row at or right of column x, walked to from where it
// was the last time (`hint`): the sprites move by a pixel a frame, so that is
// an edge or two away, where a search would read the row from memory at
// random.
static size_t edge_at(std::vector<FramePainter::Edge> const& row, int x, uint32_t& hint)
{
    size_t i = std::min(size_t(hint), row.size());
    while (i > 0 && row[i - 1].x >= x)
        --i;
    while (i < row.size() && row[i].x < x)
        ++i;
    hint = uint32_t(i);
    return i;
}

// The pixels that a sprite moved by one pixel changes, composed again: for
// each moved sprite, row by row, its edges on the field in order. Where a
// sprite above it draws, the field has not changed (or that sprite's own
// edge shows it); elsewhere the moved sprite's new pixel is its edge's run
// (moved left) or the run before it (moved right), and where that is the key,
// the topmost sprite under it that draws, else the sky. The other sprites'
// runs are followed along as the columns grow (no search per column, nothing
// read from the large pictures).
void FramePainter::compose_edges(platform::Raster& picture, Frame const& frame, std::vector<Moved> const& moved,
    TileDamage& damage)
{
    // A sprite as a row meets it: its runs (`next` the first one not yet
    // entered) or, with no runs, its pixels.
    struct Layer {
        Edge const* next = nullptr;
        Edge const* end = nullptr;
        int offset = 0;
        bool draws = false;
        platform::Color colour = 0;
        platform::Color const* pixels = nullptr; // the row, for a sprite without runs
        int width = 0;
        platform::Color key = 0;

        // Whether it draws at field column x (never smaller than the last one asked).
        bool at(int x)
        {
            int const sx = x - offset;
            if (pixels) {
                if (sx < 0 || sx >= width || (pixels[sx] & 0xFFFFFF) == key)
                    return false;
                colour = pixels[sx];
                return true;
            }
            while (next != end && next->x <= sx) {
                draws = next->draws;
                colour = next->colour;
                ++next;
            }
            return draws;
        }
    };
    std::array<Layer, sprite_count> above, below;
    auto const& sky = sky_runs();
    for (auto const& m : moved) {
        auto const me = std::find_if(frame.draws.begin(), frame.draws.end(),
            [&](DrawItem const& d) { return d.sprite == m.sprite; });
        auto const& rows = *m_edges[size_t(m.sprite)];
        int const y0 = std::max(m.y, 0), y1 = std::min(m.y + m.height, field_height);
        for (int y = y0; y < y1; ++y) {
            // Only the edges that fall on the field (they are in order).
            auto const& row = rows[size_t(y - m.y)];
            auto& hints = m_hints[size_t(m.sprite)];
            hints.resize(size_t(sprite_count + 1) * rows.size());
            auto const first = row.begin() + std::ptrdiff_t(edge_at(row, -m.left, hints[size_t(y - m.y)]));
            auto last = first;
            while (last != row.end() && m.left + last->x < field_width)
                ++last;
            if (first == last)
                continue;
            // The other sprites in this row, entered up to the first column at
            // once (a strip mostly left of the field has most of its runs there).
            int const from = m.left + first->x;
            size_t n_above = 0, n_below = 0;
            auto enter = [&](DrawItem const& item, Layer& layer) {
                auto const sprite = m_sprites[size_t(item.sprite)];
                layer = {};
                layer.offset = item.x;
                if (auto const& runs = m_edges[size_t(item.sprite)]) {
                    auto const& r = (*runs)[size_t(y - item.y)];
                    auto& hint = hints[(size_t(item.sprite) + 1) * rows.size() + size_t(y - m.y)];
                    auto const entered = r.begin() + std::ptrdiff_t(edge_at(r, from - item.x + 1, hint));
                    layer.next = r.data() + (entered - r.begin());
                    layer.end = r.data() + r.size();
                    if (entered != r.begin()) {
                        layer.draws = entered[-1].draws;
                        layer.colour = entered[-1].colour;
                    }
                } else {
                    layer.pixels = sprite.pixels + size_t(y - item.y) * sprite.width;
                    layer.width = sprite.width;
                    layer.key = sprite_info(item.sprite).key & 0xFFFFFF;
                }
            };
            for (auto item = frame.draws.rbegin(); item != frame.draws.rend(); ++item) {
                auto const sprite = m_sprites[size_t(item->sprite)];
                if (&*item == &*me || sprite.is_empty() || y < item->y || y >= item->y + sprite.height)
                    continue;
                if (&*item > &*me)
                    enter(*item, above[n_above++]);
                else
                    enter(*item, below[n_below++]);
            }
            Layer ground;
            auto const& sky_row = sky[size_t(y)];
            ground.next = sky_row.data();
            ground.end = sky_row.data() + sky_row.size();

            platform::Color* line = picture.pixels() + size_t(y) * field_width;
            for (auto e = first; e != last; ++e) {
                int const x = m.left + e->x;
                bool covered = false;
                for (size_t i = 0; i < n_above && !covered; ++i)
                    covered = above[i].at(x);
                if (covered)
                    continue;
                // The moved sprite's new pixel there.
                bool draws = e->draws;
                platform::Color value = e->colour;
                if (m.right) {
                    draws = e != row.begin() && e[-1].draws;
                    value = e != row.begin() ? e[-1].colour : 0;
                }
                if (!draws) {
                    size_t i = 0;
                    while (i < n_below && !below[i].at(x))
                        ++i;
                    if (i < n_below)
                        value = below[i].colour;
                    else {
                        ground.at(x);
                        value = ground.colour;
                    }
                }
                line[x] = value;
                damage.mark(x, y);
            }
        }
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

    Rect const counter_box = counter_area(m_texts);
    bool counter_again = true;
    // The parts composed whole (the pixels of a sprite moved by one are composed right away).
    std::vector<Rect> whole;
    std::vector<Rect> areas;
    if (!m_painted) {
        whole.push_back(whole_field);
        areas = whole;
    } else {
        TileDamage damage;
        std::vector<Moved> moved;
        // What the sprites change: each sprite of this frame or the last one,
        // by its kind (each kind is drawn at most once a frame).
        for (int kind = 0; kind < sprite_count; ++kind) {
            auto find = [&](std::vector<DrawItem> const& draws) -> DrawItem const* {
                auto it = std::find_if(draws.begin(), draws.end(), [&](DrawItem const& d) { return int(d.sprite) == kind; });
                return it == draws.end() ? nullptr : &*it;
            };
            DrawItem const* was = find(m_last_draws);
            DrawItem const* now = find(frame.draws);
            if (!was && !now)
                continue;
            if (was && now && *was == *now)
                continue;
            auto const sprite = m_sprites[size_t(kind)];
            if (was && now && was->y == now->y && std::abs(was->x - now->x) == 1 && !sprite.is_empty()) {
                // One pixel along: the field changes only at the sprite's edges.
                edges(SpriteId(kind));
                moved.push_back({ SpriteId(kind), std::min(was->x, now->x), now->y, sprite.height, now->x > was->x });
                continue;
            }
            if (was)
                whole.push_back(sprite_area(*was));
            if (now)
                whole.push_back(sprite_area(*now));
        }
        if (!moved.empty())
            compose_edges(picture, frame, moved, damage);
        // The texts are drawn over whatever is there: the label's place is
        // new every frame; the counter's only when its number changed or
        // something under it did (most frames it stands on a flat bank of
        // cloud that no edge crosses).
        for (auto const& area : { m_last_target, target })
            if (area)
                whole.push_back(*area);
        bool under_counter = counter != m_last_counter || damage.touches(counter_box);
        for (auto const& r : whole)
            under_counter = under_counter || !intersection(r, counter_box).is_empty();
        if (under_counter)
            whole.push_back(counter_box);
        counter_again = under_counter;
        for (auto const& r : whole)
            damage.mark(r);
        areas = damage.rectangles();
    }
    m_painted = true;
    m_last_target = target;
    m_last_draws = frame.draws;
    m_last_counter = counter;

    for (auto const& area : whole)
        compose(picture, m_sky, frame, m_sprites, intersection(area, whole_field));
    if (counter_again && counter >= 0 && counter < int(m_texts.counter.size()))
        platform::ui::draw_text_mask(picture, counter_x, counter_y, m_texts.counter[size_t(counter)], window_text_colour);
    if (label.visible && countdown >= 0 && countdown < int(m_texts.countdown.size()))
        platform::ui::draw_text_mask(picture, label.x, label.y, m_texts.countdown[size_t(countdown)], label_text_colour);
    return areas;
}

}
