#pragma once

// Mouse's game window: the playing field Picture1 (it receives the pointer's
// moves), the back buffer picSource, the frame timer Timer1 and the end
// timer Timer2.

#include "games/pointer/Mouse/MouseArt.h"
#include "games/pointer/Mouse/MouseModel.h"
#include "games/shell/GameShell.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"

#include <chrono>
#include <optional>

namespace mouse {

class frmGame final : public shell::frmGame {
public:
    frmGame();
    ~frmGame() override;

    void Picture1_MouseMove(int Button, int Shift, int X, int Y);
    void Timer1_Timer();
    void Timer2_Timer();

    MouseModel const& model() const { return m_model; }

private:
    platform::ui::Control& main_picture() override { return Picture1; }
    platform::ErrorOr<void> set_up_game() override;

    // The frame cycle for the part of the field the frame changed, shown at once.
    void show_frame(Frame const&, Area);
    // Draws what changed since the last frame on screen; false when nothing did.
    bool draw_changes();

    Pictures m_pictures;
    SpriteSet m_sprites {};
    // picSource: the background picture (never written) and the scratch
    // picture a changed part of the frame is composed on.
    platform::Color const* picSource = nullptr;
    platform::Raster m_scratch;
    platform::ui::PictureBox Picture1;
    platform::ui::Timer Timer1;
    platform::ui::Timer Timer2;
    MouseModel m_model;
    Frame m_shown;
    // When the next frame may go out: a tick after the last frame's slot.
    std::chrono::steady_clock::time_point m_next_slot {};
};

// Frame cycle for one part of the field: the background under it onto the
// scratch picture, the frame's sprites over it (cut at the part's edges),
// then the part copied onto the field. Pure, for tests and the benchmark.
void compose_area(platform::Raster& field, platform::Color const* background, platform::Raster& scratch,
    Frame const&, SpriteSet const&, Area);

// The part of the field where two frames differ: the box around every sprite
// that changed, in its old place and its new one, cut to the field; empty
// when the frames are the same. Pure, for tests.
std::optional<Area> changed_area(Frame const& previous, Frame const& current);

}
