#include "games/pointer/Click/frmGame.h"
#include "games/shell/ChangedAreas.h"
#include "platform/ui/Events.h"

#include <algorithm>
#include <cstring>

namespace click {

using platform::ui::Rect;

static shell::GameInfo const& click_info() { return *shell::find_game("Click"); }

frmGame::frmGame()
    : shell::frmGame(click_info())
    , m_pictures(load_pictures())
    , picMain(m_form, 0, 0, field_width, field_height, 0x000000)
    , Timer1(0)
{
    m_sprites = m_pictures.sprite_set();
    // picSource holds the background picture.
    picSource = m_pictures.background;
    m_form.set_background(0x000000);
    for (int i = 0; i < int(zones.size()); ++i) {
        auto label = std::make_unique<platform::ui::Label>(m_form, 0, 0, 1, 1);
        label->set_back_style(platform::ui::BackStyle::Transparent);
        label->on_mouse_down([this, i](platform::ui::MouseEvent const& e) {
            Label1_MouseDown(i, e.button, e.shift, e.x, e.y);
        });
        Label1.push_back(std::move(label));
    }
    Timer1.on_tick([this] { Timer1_Timer(); });
}

frmGame::~frmGame() = default;

platform::ErrorOr<void> frmGame::set_up_game()
{
    if (!picSource)
        return platform::Error { 1, "the background picture is missing or has the wrong size" };
    m_model = ClickModel();
    for (size_t i = 0; i < zones.size(); ++i) {
        auto const& z = zones[i];
        Label1[i]->set_bounds(z.left, z.top, z.width, z.height);
    }
    show_frame(m_model.first_frame(), true);
    Timer1.set_interval(1);
    Timer1.set_enabled(true);
    return {};
}

std::vector<Rect> sprite_areas(Frame const& frame)
{
    std::vector<Rect> areas;
    for (auto const& item : frame.draws) {
        auto const& info = sprite_info(item.sprite);
        areas.push_back({ item.x, item.y, info.width, info.height });
    }
    return areas;
}

// A part of the background (field_width pixels a row) onto the field.
static void copy_area(platform::Raster& to, platform::Color const* from, Rect r)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        std::memcpy(to.pixels() + size_t(y) * to.width() + r.x, from + size_t(y) * field_width + r.x,
            size_t(r.width) * sizeof(platform::Color));
}

void frmGame::show_frame(Frame const& frame, bool whole_field)
{
    // The frame is composed on picMain's image, which is what picSource with
    // the sprites on it, copied over, would give; picSource itself always
    // holds the plain background, as it does after the copy.
    auto current = sprite_areas(frame);
    if (whole_field) {
        copy_area(picMain.image(), picSource, { 0, 0, field_width, field_height });
        ClickModel::render(picMain.image(), frame, m_sprites);
        picMain.refresh();
    } else {
        // Only the sprites' old and new places differ from the last frame:
        // the rest of the field is background in both.
        auto areas = shell::changed_areas(m_last_rects, current, { field_width, field_height });
        for (auto const& area : areas)
            copy_area(picMain.image(), picSource, area);
        ClickModel::render(picMain.image(), frame, m_sprites);
        picMain.refresh(areas);
    }
    m_last_rects = std::move(current);
}

void frmGame::Timer1_Timer()
{
    Frame frame = m_model.tick();
    show_frame(frame, false);
    platform::ui::do_events();
    if (!m_model.any_alive())
        Command1_Click();
}

void frmGame::Label1_MouseDown(int Index, int Button, int, int, int)
{
    m_model.mouse_down(Index, Button);
}

}
