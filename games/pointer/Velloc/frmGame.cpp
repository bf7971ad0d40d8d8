#include "games/pointer/Velloc/frmGame.h"

#include "games/shell/OddForm.h"

#include <algorithm>

namespace velloc {

static shell::GameInfo const& velloc_info() { return *shell::find_game("Velloc"); }

static VellocModel::Area whole_field() { return { 0, 0, field_width, field_height }; }

static VellocModel::Area united(VellocModel::Area a, VellocModel::Area b)
{
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return { x0, y0, x1 - x0, y1 - y0 };
}

frmGame::frmGame()
    : shell::frmGame(velloc_info())
    , m_art(load_art())
    , picMain(m_form, 0, 0, field_width, field_height, 0x000000)
    , Timer1(1000)
    , m_model(std::make_unique<VellocModel>(m_art.pictures(), m_random))
    , m_frames([this] { draw_drag(); })
{
    m_form.set_background(0x000000);
    picMain.on_mouse_down([this](auto const& e) { picMain_MouseDown(e.button, e.shift, e.x, e.y); });
    // Motion matters to the rules only while a piece is dragged.
    m_form.set_pointer_motion(platform::ui::PointerMotion::WhileButtonHeld);
    picMain.on_mouse_move([this](auto const& e) { picMain_MouseMove(e.button, e.shift, e.x, e.y); });
    picMain.on_mouse_up([this](auto const& e) { picMain_MouseUp(e.button, e.shift, e.x, e.y); });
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
    // A new deal from the clock.
    m_random = games::ClockRandom();
    m_model = std::make_unique<VellocModel>(m_art.pictures(), m_random);
    DrawPhotos(whole_field());
    Timer1.set_enabled(true);
    if (m_art.picSource.is_empty())
        return platform::Error { 1, "the board picture is missing" };
    return {};
}

void frmGame::DrawPhotos(VellocModel::Area changed)
{
    m_model->DrawPhotos(picMain.image(), m_art.picSource, changed);
    picMain.refresh({ changed.x, changed.y, changed.width, changed.height });
    if (m_model->all_done())
        Command1_Click();
}

void frmGame::picMain_MouseDown(int Button, int, int X, int Y)
{
    // A press of another button mid-drag may pick another photo: the held
    // move of this one is shown first.
    m_frames.flush();
    Press press = m_model->mouse_down(Button, X, Y);
    if (press.kind == Press::Drag)
        m_drawn = m_model->area_of(press.slot);
    if (press.kind != Press::ContextMenu)
        return;
    if (!m_info)
        m_info = std::make_unique<frmInfo>(m_art);
    m_info->myPhoto = m_model->myPhoto();
    auto chosen = m_info->mnuMenu[size_t(press.slot)]->popup();
    if (chosen == frmInfo::mnuProperties)
        m_info->Show(m_form);
}

void frmGame::draw_drag()
{
    if (!m_model->Dragging())
        return;
    auto now = m_model->area_of(m_model->DragSlot());
    DrawPhotos(united(m_drawn, now));
    m_drawn = now;
}

void frmGame::picMain_MouseMove(int, int, int X, int Y)
{
    if (m_model->Dragging() && m_model->mouse_move(X, Y))
        m_frames.moved();
}

void frmGame::picMain_MouseUp(int, int, int, int)
{
    m_frames.drawn();
    m_model->mouse_up();
    DrawPhotos(whole_field());
}

}
