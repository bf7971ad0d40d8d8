#include "games/pointer/Ganzet/frmGame.h"

#include "games/shell/OddForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace ganzet {

static shell::GameInfo const& ganzet_info() { return *shell::find_game("Ganzet"); }

static GanzetModel::Area whole_field() { return { 0, 0, field_width, field_height }; }

static GanzetModel::Area united(GanzetModel::Area a, GanzetModel::Area b)
{
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return { x0, y0, x1 - x0, y1 - y0 };
}

frmGame::frmGame()
    : shell::frmGame(ganzet_info())
    , m_art(load_art())
    , picMain(m_form, 0, 0, field_width, field_height, 0x000000)
    , Timer1(1000)
    , m_model(std::make_unique<GanzetModel>(m_art.pictures(), m_random))
    , m_frames([this] { draw_drag(); })
{
    m_form.set_background(0x000000);
    // The pointer's screen position (the classic GetCursorPos) comes with the event.
    picMain.on_mouse_down([this](auto const& e) {
        m_cursor = { e.screen_x, e.screen_y };
        picMain_MouseDown(e.button, e.shift, e.x, e.y);
    });
    // Motion matters to the rules only while a piece is dragged.
    m_form.set_pointer_motion(platform::ui::PointerMotion::WhileButtonHeld);
    picMain.on_mouse_move([this](auto const& e) {
        m_cursor = { e.screen_x, e.screen_y };
        picMain_MouseMove(e.button, e.shift, e.x, e.y);
    });
    picMain.on_mouse_up([this](auto const& e) { picMain_MouseUp(e.button, e.shift, e.x, e.y); });
    m_form.on_key_down([this](auto const& e) { picMain_KeyDown(e.key_code, e.shift); });
    m_form.on_key_up([this](auto const& e) { picMain_KeyUp(e.key_code, e.shift); });
    Timer1.on_tick([this] { Timer1_Timer(); });
}

frmGame::~frmGame() = default;

void frmGame::size_window()
{
    // Centred by its design size and not resized; only the field's outline shows.
    m_form.resize(form_width, form_height);
    m_form.center_on_screen();
    shell::SetTopForm_OddForm(m_form);
}

platform::ErrorOr<void> frmGame::set_up_game()
{
    m_random = games::ClockRandom();
    m_model = std::make_unique<GanzetModel>(m_art.pictures(), m_random);
    DrawIcons(whole_field());
    Timer1.set_enabled(true);
    if (m_art.picSource.is_empty())
        return platform::Error { 1, "the field picture is missing" };
    return {};
}

void frmGame::target_up_to_date()
{
    if (m_target.value != m_model->TargetSum())
        m_target = TargetText::make(m_model->TargetSum(), m_art.digits);
}

void frmGame::DrawIcons(GanzetModel::Area changed)
{
    target_up_to_date();
    compose_field(picMain.image(), *m_model, m_art.picSource, m_target, changed);
    picMain.refresh({ changed.x, changed.y, changed.width, changed.height });
}

void frmGame::DrawDrag(GanzetModel::Area changed)
{
    compose_drag(picMain.image(), *m_model, m_under, changed);
    picMain.refresh({ changed.x, changed.y, changed.width, changed.height });
}

void frmGame::picMain_KeyDown(int, int Shift) { m_model->key_down(Shift); }
void frmGame::picMain_KeyUp(int, int) { m_model->key_up(); }

void frmGame::picMain_MouseDown(int Button, int, int X, int Y)
{
    m_frames.flush(); // a held move is shown before the press changes what moves
    Pressed pressed = m_model->press(Button, X, Y);
    if (!pressed.icon)
        return;
    if (pressed.open_menu) {
        // The menu (and the properties window it may open) runs to its end first.
        if (!m_properties)
            m_properties = std::make_unique<frmProperties>();
        m_properties->myIndex = m_model->myIndex();
        if (m_properties->mnuRightClick.popup() == frmProperties::mnuProperties)
            m_properties->Show(m_form, m_model->icon(m_properties->myIndex).Number);
        // The pointer may have gone to the menu meanwhile: where it is now.
        auto now = platform::ui::cursor_position();
        m_cursor = { now.x, now.y };
    }
    m_model->select(pressed.icon, m_cursor);
    if (!m_model->Dragging()) {
        DrawIcons(whole_field());
        return;
    }
    // A move then only copies back what lay under the icons and draws them anew.
    target_up_to_date();
    if (m_under.is_empty())
        m_under = platform::Raster(field_width, field_height);
    compose_under_drag(m_under, *m_model, m_art.picSource, m_target);
    m_frames.drawn();
    DrawDrag(whole_field());
    m_drawn = moving_area();
}

GanzetModel::Area frmGame::moving_area() const
{
    GanzetModel::Area area {};
    for (int i = 1; i <= icon_count; ++i)
        if (m_model->moves_with_drag(i))
            area = united(area, m_model->area_of(i));
    return area;
}

void frmGame::draw_drag()
{
    if (!m_model->Dragging())
        return;
    auto now = moving_area();
    DrawDrag(united(m_drawn, now));
    m_drawn = now;
}

void frmGame::picMain_MouseMove(int, int, int, int)
{
    if (m_model->Dragging() && m_model->mouse_move(m_cursor))
        m_frames.moved();
}

void frmGame::picMain_MouseUp(int, int, int, int)
{
    // A move still held for the next tick is drawn first: the message of a
    // right drop shows the icons where they were let go.
    m_frames.flush();
    switch (m_model->mouse_up()) {
    case Drop::None:
        return;
    case Drop::Wrong:
        DrawIcons(whole_field());
        return;
    case Drop::Correct:
        platform::ui::message_box("Σωστό!", correct_title(m_model->mTries()), platform::ui::Icon::Information);
        if (m_model->won())
            Command1_Click();
        m_model->next_turn();
        DrawIcons(whole_field());
        return;
    }
}

}
