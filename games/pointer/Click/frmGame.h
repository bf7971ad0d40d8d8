#pragma once

// Click's game window: the playing field picMain, the back buffer picSource,
// the five click zones Label1(0..4) and the animation timer Timer1.

#include "games/pointer/Click/ClickArt.h"
#include "games/pointer/Click/ClickModel.h"
#include "games/shell/GameShell.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"

#include <array>
#include <memory>
#include <vector>

namespace click {

class frmGame final : public shell::frmGame {
public:
    frmGame();
    ~frmGame() override;

    void Timer1_Timer();
    void Label1_MouseDown(int Index, int Button, int Shift, int X, int Y);

    ClickModel const& model() const { return m_model; }

private:
    platform::ui::Control& main_picture() override { return picMain; }
    platform::ErrorOr<void> set_up_game() override;
    bool setup_failure_ends_program() const override { return true; }

    // The frame cycle, for the parts the frame changes: background from
    // picSource, the sprites over it, shown on picMain.
    void show_frame(Frame const&, bool whole_field);

    Pictures m_pictures;
    SpriteSet m_sprites {};
    // The back buffer, which only ever holds the background picture: read
    // straight from the picture (field_width x field_height), never written.
    platform::Color const* picSource = nullptr;
    platform::ui::PictureBox picMain;
    std::vector<std::unique_ptr<platform::ui::Label>> Label1;
    platform::ui::Timer Timer1;
    ClickModel m_model;
    std::vector<platform::ui::Rect> m_last_rects;
};

// Where the frame's sprites lie on the field.
std::vector<platform::ui::Rect> sprite_areas(Frame const&);

}
