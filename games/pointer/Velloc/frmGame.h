#pragma once

// Velloc's game window: the playing field picMain, which takes the mouse, the
// board picture picSource and the seconds counter Timer1; the window's
// outline is cut to the field.

#include "games/pointer/Velloc/VellocArt.h"
#include "games/pointer/Velloc/VellocModel.h"
#include "games/pointer/Velloc/frmInfo.h"
#include "games/shell/DragFrames.h"
#include "games/shell/GameShell.h"
#include "games/shell/Random.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"

#include <memory>

namespace velloc {

class frmGame final : public shell::frmGame {
public:
    frmGame();
    ~frmGame() override;

    void picMain_MouseDown(int Button, int Shift, int X, int Y);
    void picMain_MouseMove(int Button, int Shift, int X, int Y);
    void picMain_MouseUp(int Button, int Shift, int X, int Y);
    void Timer1_Timer() { ++myTime; }

    VellocModel const& model() const { return *m_model; }

private:
    platform::ui::Control& main_picture() override { return picMain; }
    void size_window() override;
    platform::ErrorOr<void> set_up_game() override;

    // DrawPhotos: composes the part of the field that changed and shows it;
    // the end of the game when all four photos are sorted.
    void DrawPhotos(VellocModel::Area changed);
    // The dragged photo where the model has it now, and where it was drawn last.
    void draw_drag();

    Art m_art;
    platform::ui::PictureBox picMain;
    platform::ui::Timer Timer1;
    // Made when first needed: its windows and menus cost start time.
    std::unique_ptr<frmInfo> m_info;
    games::ClockRandom m_random;
    std::unique_ptr<VellocModel> m_model;
    VellocModel::Area m_drawn {}; // where the dragged photo was drawn last
    shell::DragFrames m_frames;
};

}
