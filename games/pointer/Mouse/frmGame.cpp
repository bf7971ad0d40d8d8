#include "games/pointer/Mouse/frmGame.h"

#include <algorithm>
#include <cstring>

namespace mouse {

static shell::GameInfo const& mouse_info() { return *shell::find_game("Mouse"); }

frmGame::frmGame()
    : shell::frmGame(mouse_info())
    , m_pictures(load_pictures())
    , Picture1(m_form, 0, 0, field_width, field_height, 0x000000)
    , Timer1(0)
    , Timer2(0)
{
    m_sprites = m_pictures.sprite_set();
    picSource = m_pictures.background;
    m_form.set_background(0x000000);
    // The rules light the footprints along the pointer's whole path.
    m_form.set_pointer_motion(platform::ui::PointerMotion::Every);
    Picture1.on_mouse_move([this](platform::ui::MouseEvent const& e) { Picture1_MouseMove(e.button, e.shift, e.x, e.y); });
    Timer1.on_tick([this] { Timer1_Timer(); });
    Timer2.on_tick([this] { Timer2_Timer(); });
}

frmGame::~frmGame() = default;

platform::ErrorOr<void> frmGame::set_up_game()
{
    m_model = MouseModel();
    // The first frame is there when the window shows; the moves draw the rest.
    m_shown = m_model.frame();
    show_frame(m_shown, { 0, 0, field_width, field_height });
    Timer1.set_interval(1); // started by a move that came too soon after a frame
    Timer2.set_interval(1000);
    Timer2.set_enabled(true);
    return {};
}

// The picture changes only when the pointer moves. A move is drawn at once
// unless it comes less than a tick after the last frame's slot; then Timer1
// draws it at the tick (so a pointer reporting faster than 64 times a second
// costs no more frames), and stops again. A frame drawn late at the tick
// keeps the slot it waited for: the next move of a pointer that reports
// about 60 times a second is drawn at once again, instead of every move
// waiting for a tick of its own (two wake-ups a move). A pointer at rest
// costs nothing.
static constexpr std::chrono::microseconds frame_slot { platform::ui::timer_schedule::minimum_period_us };

void frmGame::Picture1_MouseMove(int, int, int X, int Y)
{
    m_model.mouse_move(X, Y);
    auto now = std::chrono::steady_clock::now();
    if (now >= m_next_slot) {
        if (Timer1.enabled())
            Timer1.set_enabled(false);
        if (draw_changes())
            m_next_slot = now + frame_slot;
    } else if (!Timer1.enabled()) {
        Timer1.set_enabled(true);
    }
}

void frmGame::Timer1_Timer()
{
    if (draw_changes())
        m_next_slot += frame_slot;
    Timer1.set_enabled(false);
}

bool frmGame::draw_changes()
{
    Frame frame = m_model.frame();
    // Nothing moved and nothing lit (or only off the field): the frame on screen is this one.
    auto area = changed_area(m_shown, frame);
    if (area)
        show_frame(frame, *area);
    m_shown = std::move(frame);
    return area.has_value();
}

void frmGame::Timer2_Timer()
{
    if (m_model.goal_reached())
        shell::exit_action(parentHWND);
}

static Area united(Area a, Area b)
{
    if (a.width <= 0 || a.height <= 0)
        return b;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return { x0, y0, x1 - x0, y1 - y0 };
}

static Area area_of(DrawItem const& item)
{
    auto const& info = sprite_info(item.sprite);
    return { item.x, item.y, info.width, info.height };
}

std::optional<Area> changed_area(Frame const& previous, Frame const& current)
{
    Area box;
    for (size_t i = 0; i < std::max(previous.size(), current.size()); ++i) {
        bool in_previous = i < previous.size(), in_current = i < current.size();
        if (in_previous && in_current && previous[i] == current[i])
            continue;
        if (in_previous)
            box = united(box, area_of(previous[i]));
        if (in_current)
            box = united(box, area_of(current[i]));
    }
    int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
    int x1 = std::min(box.x + box.width, field_width), y1 = std::min(box.y + box.height, field_height);
    if (box.width <= 0 || box.height <= 0 || x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return Area { x0, y0, x1 - x0, y1 - y0 };
}

void compose_area(platform::Raster& field, platform::Color const* background, platform::Raster& scratch,
    Frame const& frame, SpriteSet const& sprites, Area area)
{
    // The scratch picture has the field's size, so no part needs a picture of
    // its own; only the part's pixels of it are ever used.
    if (scratch.width() != field_width || scratch.height() != field_height)
        scratch = platform::Raster(field_width, field_height);
    auto rows = [&](platform::Color* to, platform::Color const* from) {
        for (int y = area.y; y < area.y + area.height; ++y)
            std::memcpy(to + size_t(y) * field_width + area.x, from + size_t(y) * field_width + area.x,
                size_t(area.width) * sizeof(platform::Color));
    };
    if (background)
        rows(scratch.pixels(), background);
    else
        for (int y = area.y; y < area.y + area.height; ++y)
            std::fill_n(scratch.pixels() + size_t(y) * field_width + area.x, area.width, platform::Color(0));
    // In pixels, as the masked blit leaves it.
    auto scale = myTransparentModule::ScaleMode::Pixel;
    MouseModel::render({ scratch, scale }, frame, sprites, area);
    rows(field.pixels(), scratch.pixels());
}

void frmGame::show_frame(Frame const& frame, Area area)
{
    compose_area(Picture1.image(), picSource, m_scratch, frame, m_sprites, area);
    Picture1.refresh(platform::ui::Rect { area.x, area.y, area.width, area.height });
}

}
