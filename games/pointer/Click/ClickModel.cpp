#include "games/pointer/Click/ClickModel.h"

#include "games/shell/myTransparentModule.h"

#include <algorithm>

namespace click {

std::array<SpriteInfo, sprite_count> const sprite_table { {
    { SpriteId::Target0, "picTarget", 0, 23, 50 },
    { SpriteId::Target1, "picTarget", 1, 50, 23 },
    { SpriteId::Target2, "picTarget", 2, 50, 23 },
    { SpriteId::Target3, "picTarget", 3, 23, 50 },
    { SpriteId::Target4, "picTarget", 4, 26, 56 },
    { SpriteId::Target5, "picTarget", 5, 56, 26 },
    { SpriteId::Target6, "picTarget", 6, 56, 26 },
    { SpriteId::Target8, "picTarget", 8, 30, 65 },
    { SpriteId::Target9, "picTarget", 9, 65, 30 },
    { SpriteId::Target10, "picTarget", 10, 65, 30 },
    { SpriteId::FallUp0, "picFallUp", 0, 20, 44 },
    { SpriteId::FallUp1, "picFallUp", 1, 16, 34 },
    { SpriteId::FallUp2, "picFallUp", 2, 10, 19 },
    { SpriteId::FallLeft0, "picFallLeft", 0, 44, 20 },
    { SpriteId::FallLeft1, "picFallLeft", 1, 34, 16 },
    { SpriteId::FallLeft2, "picFallLeft", 2, 19, 10 },
    { SpriteId::FallRight0, "picFallRight", 0, 44, 20 },
    { SpriteId::FallRight1, "picFallRight", 1, 34, 16 },
    { SpriteId::FallRight2, "picFallRight", 2, 19, 10 },
} };

SpriteInfo const& sprite_info(SpriteId id) { return sprite_table[size_t(id)]; }

std::optional<SpriteId> target_sprite(int picture)
{
    if (picture < 0 || picture > 10 || picture == 7)
        return std::nullopt;
    return SpriteId(picture < 7 ? picture : picture - 1);
}

std::array<Zone, 5> const zones { {
    { 40, 175, 33, 66 },
    { 478, 98, 68, 33 },
    { 364, 297, 68, 33 },
    { 490, 402, 69, 33 },
    { 183, 476, 68, 34 },
} };

namespace {

struct Point {
    int32_t x, y;
    bool operator==(Point const&) const = default;
};

// One straight part of the track: recognised by its direction and the line it
// runs along; it ends when the moving coordinate passes `limit`.
enum class Ends { AtMost, AtLeast, Beyond };
struct Part {
    int32_t direction;
    int32_t line;   // x for up/down parts, y for left/right parts
    Ends ends;
    int32_t limit;
    Point next;     // start of the next part
    int32_t next_direction;
    int32_t next_picture;
};

constexpr std::array<Part, 12> track { {
    { Up, 45, Ends::AtMost, 38, { 45, 38 }, Right, 1 },
    { Right, 38, Ends::AtLeast, 259, { 286, 38 }, Down, 3 },
    { Down, 286, Ends::AtLeast, 183, { 285, 210 }, Right, 1 },
    { Right, 210, Ends::AtLeast, 352, { 380, 182 }, Up, 0 },
    { Up, 380, Ends::AtMost, 102, { 378, 104 }, Right, 1 },
    { Right, 104, Ends::Beyond, 600, { 628, 103 }, Down, 3 },
    { Down, 628, Ends::AtLeast, 274, { 601, 303 }, Left, 2 },
    { Left, 303, Ends::AtMost, 144, { 146, 301 }, Down, 3 },
    { Down, 146, Ends::AtLeast, 381, { 146, 408 }, Right, 1 },
    { Right, 408, Ends::Beyond, 600, { 627, 407 }, Down, 3 },
    { Down, 627, Ends::AtLeast, 455, { 600, 482 }, Left, 2 },
    { Left, 482, Ends::AtMost, 44, { 45, 456 }, Up, 0 },
} };

// The picture by position on a part that passes a zone: inside the zone
// [inside_from, inside_to), near it [near_from, inside_from) or
// [inside_to, near_to), elsewhere the part's normal picture.
struct ZonePictures {
    int part; // 1-based part number
    int32_t near_from, inside_from, inside_to, near_to;
    int32_t inside, near, elsewhere;
};

constexpr std::array<ZonePictures, 5> zone_pictures { {
    { 1, 130, 150, 195, 223, 8, 4, 0 },
    { 6, 447, 475, 520, 540, 9, 5, 1 },
    { 10, 460, 488, 533, 553, 9, 5, 1 },
    { 8, 321, 341, 386, 414, 10, 6, 2 },
    { 12, 140, 160, 205, 233, 10, 6, 2 },
} };

bool vertical(int32_t direction) { return direction == Up || direction == Down; }

// The part a target is on, 1-based; 0 when it matches none.
int part_of(Target const& t)
{
    for (size_t i = 0; i < track.size(); ++i) {
        auto const& p = track[i];
        if (p.direction == t.direction && (vertical(p.direction) ? t.x : t.y) == p.line)
            return int(i) + 1;
    }
    return 0;
}

bool has_ended(Part const& p, int32_t along)
{
    switch (p.ends) {
    case Ends::AtMost: return along <= p.limit;
    case Ends::AtLeast: return along >= p.limit;
    case Ends::Beyond: return along > p.limit;
    }
    return false;
}

// One row of the fall: where each frame is drawn, and which frame.
struct FallRow {
    std::array<Point, 3> at;
    std::array<SpriteId, 3> frames;
};

constexpr std::array<FallRow, 5> falls { {
    { { { { 47, 185 }, { 49, 189 }, { 52, 197 } } }, { SpriteId::FallUp0, SpriteId::FallUp1, SpriteId::FallUp2 } },
    { { { { 491, 105 }, { 496, 107 }, { 502, 110 } } }, { SpriteId::FallRight0, SpriteId::FallRight1, SpriteId::FallRight2 } },
    { { { { 378, 304 }, { 382, 306 }, { 389, 308 } } }, { SpriteId::FallLeft0, SpriteId::FallLeft1, SpriteId::FallLeft2 } },
    { { { { 504, 409 }, { 510, 412 }, { 518, 413 } } }, { SpriteId::FallRight0, SpriteId::FallRight1, SpriteId::FallRight2 } },
    { { { { 195, 483 }, { 201, 485 }, { 207, 487 } } }, { SpriteId::FallLeft0, SpriteId::FallLeft1, SpriteId::FallLeft2 } },
} };

FallRow const* fall_row(Target const& t)
{
    if (t.fall_step < 0 || t.fall_step > 2)
        return nullptr;
    for (auto const& row : falls)
        if (row.at[size_t(t.fall_step)] == Point { t.x, t.y })
            return &row;
    return nullptr;
}

constexpr std::array<Target, 3> start_targets { {
    { Up, 0, State::Moving, 45, 300, true, 0 },
    { Down, 3, State::Moving, 628, 200, true, 0 },
    { Right, 1, State::Moving, 350, 408, true, 0 },
} };

}

void track_step(Target& t)
{
    int const part = part_of(t);
    if (part == 0)
        return;
    auto const& p = track[size_t(part - 1)];
    int32_t const along = vertical(p.direction) ? t.y : t.x;
    if (has_ended(p, along)) {
        t.x = p.next.x;
        t.y = p.next.y;
        t.direction = p.next_direction;
        t.picture = p.next_picture;
        return;
    }
    for (auto const& z : zone_pictures) {
        if (z.part != part)
            continue;
        if (along >= z.inside_from && along < z.inside_to)
            t.picture = z.inside;
        else if ((along >= z.near_from && along < z.inside_from) || (along >= z.inside_to && along < z.near_to))
            t.picture = z.near;
        else
            t.picture = z.elsewhere;
    }
}

bool in_hit_window(int zone_index, Target const& t)
{
    switch (zone_index) {
    case 0: return t.x == 45 && t.y > 131 && t.y < 233;
    case 1: return t.y == 104 && t.x >= 440 && t.x < 538;
    case 2: return t.y == 303 && t.x > 327 && t.x < 422;
    case 3: return t.y == 408 && t.x > 452 && t.x < 550;
    case 4: return t.y == 482 && t.x > 145 && t.x < 242;
    }
    return false;
}

ClickModel::ClickModel()
    : m_targets(start_targets)
{
}

ClickModel::ClickModel(std::array<Target, 3> const& targets)
    : m_targets(targets)
{
}

Frame ClickModel::first_frame() const
{
    Frame frame;
    for (auto const& t : m_targets)
        if (t.alive)
            if (auto sprite = target_sprite(t.picture))
                frame.draws.push_back({ *sprite, t.x, t.y });
    frame.game_over = !any_alive();
    return frame;
}

Frame ClickModel::tick()
{
    ++m_ticks;
    Frame frame;
    for (auto& t : m_targets) {
        if (!t.alive)
            continue;
        if (t.state == State::Moving) {
            switch (t.direction) {
            case Left: --t.x; break;
            case Right: ++t.x; break;
            case Up: --t.y; break;
            case Down: ++t.y; break;
            }
            track_step(t);
            if (auto sprite = target_sprite(t.picture))
                frame.draws.push_back({ *sprite, t.x, t.y });
            continue;
        }
        FallRow const* row = fall_row(t);
        if (!row) {
            // Not on any fall row: nothing left to draw for it.
            t.alive = false;
            continue;
        }
        size_t const step = size_t(t.fall_step);
        frame.draws.push_back({ row->frames[step], t.x, t.y });
        if (step < 2) {
            t.x = row->at[step + 1].x;
            t.y = row->at[step + 1].y;
            ++t.fall_step;
        } else {
            t.alive = false;
        }
    }
    frame.game_over = !any_alive();
    return frame;
}

std::optional<int> ClickModel::mouse_down(int zone_index, int button)
{
    if (button != left_button || zone_index < 0 || zone_index >= int(zones.size()))
        return std::nullopt;
    for (size_t i = 0; i < m_targets.size(); ++i) {
        Target& t = m_targets[i];
        if (!in_hit_window(zone_index, t))
            continue;
        auto const& hit_at = falls[size_t(zone_index)].at[0];
        t.state = State::Hit;
        t.fall_step = 0;
        t.x = hit_at.x;
        t.y = hit_at.y;
        return int(i) + 1;
    }
    return std::nullopt;
}

bool ClickModel::any_alive() const
{
    return std::any_of(m_targets.begin(), m_targets.end(), [](Target const& t) { return t.alive; });
}

void ClickModel::render(platform::Raster& back_buffer, Frame const& frame, SpriteSet const& sprites)
{
    for (auto const& item : frame.draws)
        if (auto const* sprite = sprites[size_t(item.sprite)])
            myTransparentModule::TransparentBltNew(back_buffer, *sprite, int16_t(item.x), int16_t(item.y), key_colour);
}

}
