#include "games/pointer/Sorrel/frmGame.h"

#include "games/shell/ChangedAreas.h"

#include <algorithm>
#include <cstring>

namespace sorrel {

using platform::ui::Rect;

static shell::GameInfo const& sorrel_info() { return *shell::find_game("Sorrel"); }

frmGame::frmGame()
    : shell::frmGame(sorrel_info())
    , m_pictures(load_pictures())
    , Picture1(m_form, 0, 0, field_width, field_height, 0x000000)
    , Timer1(0)
    , Timer2(0)
    , Timer3(0)
{
    m_sprites = m_pictures.sprite_set();
    m_form.set_background(0x000000);
    for (int d = 1; d <= int(doors.size()); ++d) {
        auto label = std::make_unique<platform::ui::Label>(m_form, 0, 0, 1, 1);
        label->set_back_style(platform::ui::BackStyle::Transparent);
        label->on_double_click([this, d] { checkLabel_DblClick(d); });
        checkLabel.push_back(std::move(label));
    }
    Timer1.on_tick([this] { Timer1_Timer(); });
    Timer2.on_tick([this] { Timer2_Timer(); });
    Timer3.on_tick([this] { Timer3_Timer(); });
}

frmGame::~frmGame() = default;

platform::ErrorOr<void> frmGame::set_up_game()
{
    if (m_pictures.background.width() != field_width || m_pictures.background.height() != field_height)
        return platform::Error { 1, "the building's picture is missing or has the wrong size" };
    m_model = SorrelModel();
    for (size_t i = 0; i < doors.size(); ++i)
        checkLabel[i]->set_bounds(doors[i].left, doors[i].top, door_width, door_height);
    // The whole field once, with figure 1 on it.
    std::memcpy(Picture1.image().pixels(), m_pictures.background.pixels(),
        size_t(field_width) * field_height * sizeof(platform::Color));
    Frame const first = m_model.first_frame();
    SorrelModel::render(Picture1.image(), first, m_sprites);
    Picture1.refresh();
    m_last_frame = first;
    Timer1.set_interval(10);
    Timer2.set_interval(100);
    Timer3.set_interval(1000);
    Timer1.set_enabled(true);
    Timer2.set_enabled(true);
    Timer3.set_enabled(true);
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

std::vector<Rect> changed_sprite_areas(Frame const& previous, Frame const& current)
{
    // A sprite drawn again in its place (a caught figure in its cage, an open
    // door) is on the field already, and drawing it over itself changes no
    // pixel: only the boxes of the sprites that went or came.
    auto only_in = [](Frame const& frame, Frame const& other) {
        Frame rest;
        for (auto const& item : frame.draws)
            if (std::find(other.draws.begin(), other.draws.end(), item) == other.draws.end())
                rest.draws.push_back(item);
        return sprite_areas(rest);
    };
    return shell::changed_areas(only_in(previous, current), only_in(current, previous), { field_width, field_height });
}

void compose_changes(platform::Raster& field, platform::Raster const& background, Frame const& frame,
    SpriteSet const& sprites, std::vector<Rect> const& areas)
{
    // The background where sprites went or came, then every sprite: which
    // is picSource with them on it, copied.
    for (auto const& r : areas)
        for (int y = r.y; y < r.y + r.height; ++y)
            std::memcpy(field.pixels() + size_t(y) * field_width + r.x,
                background.pixels() + size_t(y) * field_width + r.x, size_t(r.width) * sizeof(platform::Color));
    SorrelModel::render(field, frame, sprites);
}

void frmGame::show_frame(Frame const& frame)
{
    auto areas = changed_sprite_areas(m_last_frame, frame);
    if (!areas.empty()) {
        compose_changes(Picture1.image(), m_pictures.background, frame, m_sprites, areas);
        Picture1.refresh(areas);
    }
    m_last_frame = frame;
}

void frmGame::apply_timers()
{
    if (Timer1.enabled() != m_model.state().timer1)
        Timer1.set_enabled(m_model.state().timer1);
    if (Timer2.enabled() != m_model.state().timer2)
        Timer2.set_enabled(m_model.state().timer2);
}

void frmGame::Timer1_Timer() { show_frame(m_model.frame()); }

void frmGame::Timer2_Timer() { m_model.frame_number_tick(); }

void frmGame::Timer3_Timer()
{
    if (m_model.end_tick())
        Command1_Click();
}

void frmGame::checkLabel_DblClick(int Index)
{
    Catch result = m_model.double_click(Index);
    if (result.last_frame)
        show_frame(*result.last_frame);
    apply_timers();
}

}
