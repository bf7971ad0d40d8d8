#pragma once

// Sorrel's game window: the playing field Picture1, the back buffer
// picSource (the building), the five trap doors checkLabel(1..5), and the
// timers Timer1 (the frames), Timer2 (the frame number) and Timer3 (the end).

#include "games/pointer/Sorrel/SorrelArt.h"
#include "games/pointer/Sorrel/SorrelModel.h"
#include "games/shell/GameShell.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"

#include <array>
#include <memory>
#include <vector>

namespace sorrel {

class frmGame final : public shell::frmGame {
public:
    frmGame();
    ~frmGame() override;

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void checkLabel_DblClick(int Index);

    SorrelModel const& model() const { return m_model; }

private:
    platform::ui::Control& main_picture() override { return Picture1; }
    platform::ErrorOr<void> set_up_game() override;

    // The frame cycle: picSource with the frame's sprites on it, straight
    // onto the screen; only the parts the frame changes are sent.
    void show_frame(Frame const&);
    void apply_timers();

    Pictures m_pictures;
    SpriteSet m_sprites {};
    platform::ui::PictureBox Picture1;
    std::vector<std::unique_ptr<platform::ui::Label>> checkLabel; // checkLabel[0] is door 1
    platform::ui::Timer Timer1;
    platform::ui::Timer Timer2;
    platform::ui::Timer Timer3;
    SorrelModel m_model;
    Frame m_last_frame; // on the field now
};

// Where the frame's sprites lie on the field.
std::vector<platform::ui::Rect> sprite_areas(Frame const&);
// The parts of the field a frame changes after the one before it: the boxes
// of the sprites it no longer draws and of those it draws anew (or in
// another place), cut to the field and merged.
std::vector<platform::ui::Rect> changed_sprite_areas(Frame const& previous, Frame const& current);
// The frame on the field that shows the one before it: the background in
// those parts, then the frame's sprites.
void compose_changes(platform::Raster& field, platform::Raster const& background, Frame const&, SpriteSet const&,
    std::vector<platform::ui::Rect> const& areas);

}
