#include "games/pointer/Tambor/frmGame.h"

#include "platform/ui/Events.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace tambor {

static shell::GameInfo const& tambor_info() { return *shell::find_game("Tambor"); }

platform::ui::Point screen_centre(platform::ui::Size screen)
{
    return { int(std::nearbyint(screen.width / 2.0)), int(std::nearbyint(screen.height / 2.0)) };
}

frmGame::frmGame()
    : shell::frmGame(tambor_info())
    , m_pictures(load_pictures())
    , m_model(m_random)
    , m_painter(m_pictures.sky, m_pictures.sprites, m_pictures.texts)
    , Picture1(m_form, 0, 0, field_width, field_height, 0x000000)
    , targetLabel(m_form, 0, 0, label_first_width, label_first_height)
{
    m_form.set_background(0x000000);
    // The countdown is drawn onto Picture1's image (see FramePainter); the
    // label itself only takes the presses.
    targetLabel.set_back_style(platform::ui::BackStyle::Transparent);
    targetLabel.set_visible(false);
    targetLabel.on_mouse_down([this](platform::ui::MouseEvent const& e) {
        targetLabel_MouseDown(e.button, e.shift, e.x, e.y);
    });
    Timer1.on_tick([this] { Timer1_Timer(); });
    Timer2.on_tick([this] { Timer2_Timer(); });
    Timer4.on_tick([this] { Timer4_Timer(); });
}

frmGame::~frmGame() = default;

platform::ErrorOr<void> frmGame::set_up_game()
{
    throw_pointer_to_centre();
    // The model drew the first pause when it was made; the clouds start now.
    show(m_model.first_frame());
    Timer4.set_interval(1);
    Timer4.set_enabled(true);
    return {};
}

void frmGame::throw_pointer_to_centre()
{
    auto centre = screen_centre(platform::ui::screen_size());
    platform::ui::move_pointer(centre.x, centre.y);
}

static void apply(platform::ui::Timer& timer, TimerState const& wanted, TimerState& applied)
{
    if (wanted.starts != applied.starts) {
        timer.set_interval(wanted.interval);
        timer.set_enabled(false);
        timer.set_enabled(wanted.enabled);
    } else if (wanted.enabled != applied.enabled) {
        timer.set_enabled(wanted.enabled);
    }
    applied = wanted;
}

void frmGame::show(std::optional<Frame> const& frame)
{
    // The label only when it changed: moving a control lays the window out again.
    auto const& label = m_model.label();
    if (label.visible && targetLabel.bounds() != platform::ui::Rect { label.x, label.y, label.width, label.height })
        targetLabel.set_bounds(label.x, label.y, label.width, label.height);
    if (label.visible != targetLabel.is_visible())
        targetLabel.set_visible(label.visible);
    if (frame) {
        if (frame->warp_pointer)
            throw_pointer_to_centre();
        auto areas = m_painter.paint(Picture1.image(), *frame, hits_to_win - m_model.state().successTime, label,
            m_model.state().countdown);
        Picture1.refresh(areas);
    }
    apply(Timer1, m_model.timer1(), m_timer1);
    apply(Timer2, m_model.timer2(), m_timer2);
}

void frmGame::Timer1_Timer()
{
    show(m_model.pause_ended());
    if (m_model.game_over())
        Command1_Click();
}

void frmGame::Timer2_Timer() { show(m_model.countdown_tick()); }

void frmGame::Timer4_Timer()
{
    show(m_model.animation_frame());
    platform::ui::do_events();
}

void frmGame::targetLabel_MouseDown(int Button, int, int, int) { show(m_model.label_mouse_down(Button)); }

}
