#pragma once

// Ganzet's game window: the playing field picMain, which takes the mouse and
// the keys, the field picture picSource, the seconds counter Timer1 and the
// properties window; the window's outline is cut to the field.

#include "games/pointer/Ganzet/GanzetArt.h"
#include "games/pointer/Ganzet/GanzetModel.h"
#include "games/pointer/Ganzet/TargetText.h"
#include "games/pointer/Ganzet/frmProperties.h"
#include "games/shell/DragFrames.h"
#include "games/shell/GameShell.h"
#include "games/shell/Random.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"

#include <memory>

namespace ganzet {

class frmGame final : public shell::frmGame {
public:
    frmGame();
    ~frmGame() override;

    void picMain_KeyDown(int KeyCode, int Shift);
    void picMain_KeyUp(int KeyCode, int Shift);
    void picMain_MouseDown(int Button, int Shift, int X, int Y);
    void picMain_MouseMove(int Button, int Shift, int X, int Y);
    void picMain_MouseUp(int Button, int Shift, int X, int Y);
    void Timer1_Timer() { ++myTime; }

    GanzetModel const& model() const { return *m_model; }

private:
    platform::ui::Control& main_picture() override { return picMain; }
    void size_window() override;
    platform::ErrorOr<void> set_up_game() override;

    // DrawIcons: the icons and the target number, composed again inside the
    // part of the field that changed, and shown.
    void DrawIcons(GanzetModel::Area changed);
    // While a drag runs: that part from the field under the moving icons
    // (m_under, composed when the drag began) with the moving icons over it.
    void DrawDrag(GanzetModel::Area changed);
    // The moving icons where the model has them now, and where they were drawn last.
    void draw_drag();
    GanzetModel::Area moving_area() const;
    void target_up_to_date();

    Art m_art;
    platform::ui::PictureBox picMain;
    platform::ui::Timer Timer1;
    // Made when first needed: its window and menu cost start time.
    std::unique_ptr<frmProperties> m_properties;
    games::ClockRandom m_random;
    std::unique_ptr<GanzetModel> m_model;
    TargetText m_target;
    platform::Raster m_under; // the field without the moving icons, while a drag runs
    GanzetModel::Area m_drawn {}; // where the moving icons were drawn last
    shell::DragFrames m_frames;
    Point m_cursor; // the pointer on the screen at the event being handled
};

}
