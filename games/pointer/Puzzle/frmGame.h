#pragma once

// Puzzle's game window: the playing field picMain, which takes the mouse, and
// the board picture picSource. No timers.

#include "games/pointer/Puzzle/PuzzleArt.h"
#include "games/pointer/Puzzle/PuzzleModel.h"
#include "games/shell/DragFrames.h"
#include "games/shell/GameShell.h"
#include "platform/ui/PictureBox.h"

namespace puzzle {

class frmGame final : public shell::frmGame {
public:
    frmGame();
    ~frmGame() override;

    void picMain_MouseDown(int Button, int Shift, int X, int Y);
    void picMain_MouseMove(int Button, int Shift, int X, int Y);
    void picMain_MouseUp(int Button, int Shift, int X, int Y);

    PuzzleModel const& model() const { return m_model; }

private:
    platform::ui::Control& main_picture() override { return picMain; }
    platform::ErrorOr<void> set_up_game() override;

    // DrawPuzzle: composes the part of the field that changed and shows it;
    // the end of the game when every piece is placed.
    void DrawPuzzle(PuzzleModel::Area changed);
    // The dragged piece where the model has it now, and where it was drawn last.
    void draw_drag();

    Pictures m_pictures;
    platform::ui::PictureBox picMain;
    PuzzleModel m_model;
    PuzzleModel::Area m_drawn {}; // where the dragged piece was drawn last
    shell::DragFrames m_frames;
};

}
