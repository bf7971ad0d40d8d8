#include "games/pointer/Sorrel/SorrelModel.h"

#include "games/shell/myTransparentModule.h"
#include "platform/raster/BitBlt.h"

#include <algorithm>

namespace sorrel {

std::array<SpriteInfo, sprite_count> const sprite_table { {
    { SpriteId::CharRight0, "picCharRight", 0, 22, 35 },
    { SpriteId::CharRight1, "picCharRight", 1, 22, 35 },
    { SpriteId::CharRight2, "picCharRight", 2, 23, 35 },
    { SpriteId::CharLeft0, "picCharLeft", 0, 22, 35 },
    { SpriteId::CharLeft1, "picCharLeft", 1, 22, 35 },
    { SpriteId::CharLeft2, "picCharLeft", 2, 23, 35 },
    { SpriteId::Climb0, "picClimb", 0, 24, 40 },
    { SpriteId::Climb1, "picClimb", 1, 23, 40 },
    { SpriteId::Trapped, "picTrapped", -1, 29, 28 },
    { SpriteId::OpenCage1, "picOpenCage", 1, 38, 10 },
    { SpriteId::OpenCage2, "picOpenCage", 2, 38, 10 },
    { SpriteId::OpenCage3, "picOpenCage", 3, 38, 10 },
    { SpriteId::OpenCage4, "picOpenCage", 4, 38, 10 },
    { SpriteId::OpenCage5, "picOpenCage", 5, 38, 10 },
} };

SpriteInfo const& sprite_info(SpriteId id) { return sprite_table[size_t(id)]; }

std::array<Door, 5> const doors { {
    { 282, 426, 1, 290, 417, 294, 438 },
    { 289, 313, 2, 297, 304, 301, 325 },
    { 126, 313, 2, 134, 304, 138, 325 },
    { 349, 200, 3, 357, 191, 361, 212 },
    { 211, 87, 4, 219, 87, 223, 99 },
} };

namespace {

// Figure 1 has the size of picCharRight(0), the others of picCharLeft(0): 22 x 35.
constexpr std::array<Figure, 4> start_figures { {
    { 200, 382, 22, 35, Right, true, look_right },
    { 240, 270, 22, 35, Left, true, look_left },
    { 210, 157, 22, 35, Right, true, look_right },
    { 180, 44, 22, 35, Left, true, look_left },
} };

SpriteId open_cage(int door) { return SpriteId(int(SpriteId::OpenCage1) + door - 1); }

bool is_open_cage(SpriteId id) { return id >= SpriteId::OpenCage1; }

}

int32_t GetDirection(Figure& f)
{
    auto turn = [&](int32_t x, int32_t y, int32_t movement, int32_t look) {
        f.x = x;
        f.y = y;
        f.movement = movement;
        f.look = look;
        return movement;
    };
    auto go = [&](int32_t movement, int32_t look) {
        f.movement = movement;
        f.look = look;
        return movement;
    };
    switch (f.movement) {
    case Right:
        if (f.x < 436)
            return go(Right, look_right);
        return go(Up, Up);
    case Up:
        if (f.x >= 436 && f.y > 265)
            return go(Up, Up);
        if (f.x >= 436 && f.y >= 161 && f.y <= 265)
            return turn(436, 270, Left, look_left);
        if (f.x >= 436 && f.y >= 40 && f.y <= 160)
            return go(Up, Up);
        if (f.x >= 436 && f.y < 40)
            return turn(436, 44, Left, look_left);
        if (f.x <= 66 && f.y <= 152)
            return turn(66, 157, Right, look_right);
        if ((f.x >= 67 && f.x <= 70) || (f.x <= 66 && f.y > 152))
            return go(Up, Up);
        return go(Up, f.look); // x from 71 to 435
    case Left:
        if (f.x <= 20 && f.y == 44)
            return go(Down, Down);
        if (f.x <= 66 && f.y == 270)
            return go(Up, Up);
        return go(Left, look_left);
    case Down:
        if (f.y <= 377)
            return go(Down, Down);
        return turn(20, 382, Right, look_right);
    }
    return f.movement;
}

std::optional<std::pair<int, int>> cage_of(Figure const& f)
{
    switch (f.y) {
    case 382: return std::pair { doors[0].cage_x, doors[0].cage_y };
    case 270: return f.x >= 267 ? std::pair { doors[1].cage_x, doors[1].cage_y } : std::pair { doors[2].cage_x, doors[2].cage_y };
    case 157: return std::pair { doors[3].cage_x, doors[3].cage_y };
    case 44: return std::pair { doors[4].cage_x, doors[4].cage_y };
    }
    return std::nullopt;
}

bool over_door(int door, Figure const& f)
{
    Door const& d = doors.at(size_t(door - 1));
    int const feet = f.y + f.height;
    return d.left <= f.x + f.width && d.left + door_width >= f.x && (feet == d.top - 9 || feet == d.top - 8);
}

SorrelModel::SorrelModel()
{
    m_state.figures = start_figures;
}

SorrelModel::SorrelModel(State const& state)
    : m_state(state)
{
}

Frame SorrelModel::first_frame() const
{
    Figure const& f = m_state.figures[0];
    return Frame { { { SpriteId::CharRight0, f.x, f.y } } };
}

Frame SorrelModel::frame()
{
    Frame frame;
    int const walk = int(m_state.frame_number % 3), climb = int(m_state.frame_number % 2);
    for (auto& f : m_state.figures) {
        if (!f.free) {
            if (auto cage = cage_of(f))
                frame.draws.push_back({ SpriteId::Trapped, cage->first, cage->second });
            continue;
        }
        switch (f.movement) {
        case Up: --f.y; break;
        case Down: ++f.y; break;
        case Left: --f.x; break;
        case Right: ++f.x; break;
        }
        SpriteId sprite = f.look == look_right ? SpriteId(int(SpriteId::CharRight0) + walk)
            : f.look == look_left              ? SpriteId(int(SpriteId::CharLeft0) + walk)
                                               : SpriteId(int(SpriteId::Climb0) + climb);
        frame.draws.push_back({ sprite, f.x, f.y });
        GetDirection(f);
    }
    for (int d = 1; d <= 5; ++d) {
        size_t const i = size_t(d - 1);
        if (!m_state.door_open[i])
            continue;
        if (++m_state.door_ticks[i] == door_open_frames) {
            m_state.door_ticks[i] = 0;
            m_state.door_open[i] = false;
        }
        frame.draws.push_back({ open_cage(d), doors[i].open_x, doors[i].open_y });
    }
    return frame;
}

void SorrelModel::frame_number_tick() { ++m_state.frame_number; }

bool SorrelModel::end_tick()
{
    if (!m_state.timer1 && !m_state.timer2)
        m_state.game_over = true;
    return m_state.game_over;
}

Catch SorrelModel::double_click(int door)
{
    Catch result;
    if (door < 1 || door > 5 || m_state.game_over)
        return result;
    char const digit = char('0' + door);
    if (m_state.used_doors.find(digit) != std::string::npos)
        return result;
    for (size_t i = 0; i < m_state.figures.size(); ++i) {
        Figure& f = m_state.figures[i];
        if (!f.free || !over_door(door, f))
            continue;
        m_state.door_open[size_t(door - 1)] = true;
        m_state.door_ticks[size_t(door - 1)] = 0;
        m_state.used_doors += digit;
        f.free = false;
        result.figure = int(i) + 1;
        check();
        if (!m_state.timer1 && !m_state.timer2)
            result.last_frame = frame();
        return result;
    }
    return result;
}

// After a catch: with nobody left free, the frames and the frame number stop.
void SorrelModel::check()
{
    if (std::any_of(m_state.figures.begin(), m_state.figures.end(), [](Figure const& f) { return f.free; }))
        return;
    m_state.timer1 = false;
    m_state.timer2 = false;
}

void SorrelModel::render(platform::Raster& back_buffer, Frame const& frame, SpriteSet const& sprites)
{
    // The figures keyed straight onto the buffer: the same pixels as the
    // masked draw through its scratch pictures, without them on every tick.
    for (auto const& item : frame.draws) {
        platform::Raster* sprite = sprites[size_t(item.sprite)];
        if (!sprite)
            continue;
        if (is_open_cage(item.sprite))
            platform::bit_blt(back_buffer, item.x, item.y, sprite->width(), sprite->height(), *sprite, 0, 0,
                platform::RasterOp::SRCCOPY);
        else
            myTransparentModule::TransparentBltNew(back_buffer, *sprite, int16_t(item.x), int16_t(item.y), key_colour);
    }
}

}
