#pragma once

// Tambor's game window: the playing field Picture1 (its persistent image is
// what the player sees), the back buffer picSource, the countdown label
// targetLabel (the clickable part of the target), and the timers Timer1
// (the pause), Timer2 (the countdown) and Timer4 (the animation).

#include "games/pointer/Tambor/TamborArt.h"
#include "games/pointer/Tambor/TamborFrame.h"
#include "games/pointer/Tambor/TamborModel.h"
#include "games/shell/GameShell.h"
#include "games/shell/Random.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"

#include <optional>

namespace tambor {

class frmGame final : public shell::frmGame {
public:
    frmGame();
    ~frmGame() override;

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer4_Timer();
    void targetLabel_MouseDown(int Button, int Shift, int X, int Y);

private:
    platform::ui::Control& main_picture() override { return Picture1; }
    platform::ErrorOr<void> set_up_game() override;

    // The frame onto Picture1, the label where the model has it, the timers
    // as the model wants them.
    void show(std::optional<Frame> const&);
    void throw_pointer_to_centre();

    Pictures m_pictures;
    games::ClockRandom m_random;
    TamborModel m_model;
    FramePainter m_painter;
    platform::ui::PictureBox Picture1;
    platform::ui::Label targetLabel;
    platform::ui::Timer Timer1;
    platform::ui::Timer Timer2;
    platform::ui::Timer Timer4;
    TimerState m_timer1, m_timer2; // as last applied to Timer1 and Timer2
};

// The middle of a screen of that size: half of each side, rounded.
platform::ui::Point screen_centre(platform::ui::Size);

}
