#pragma once

// Murrel's game window: the playing field picMain (it takes the keys), the
// text cursor sCursor drawn by inverting the pixels under it, the blink timer
// Timer1 and the message timer Timer2.

#include "games/keyboard/Murrel/MurrelArt.h"
#include "games/keyboard/Murrel/MurrelModel.h"
#include "games/shell/GameShell.h"
#include "games/shell/Random.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"

#include <optional>
#include <string_view>

namespace murrel {

class frmGame final : public shell::frmGame {
public:
    frmGame();
    ~frmGame() override;

    void picMain_KeyDown(int KeyCode, int Shift);
    void Timer1_Timer();
    void Timer2_Timer();
    // Draws the letters and the line of text (the message or the task).
    void DrawPic();
    // The exit action: the launcher comes back, the process ends.
    [[noreturn]] void Terminate();

    MurrelModel const& model() const { return m_model; }

private:
    platform::ui::Control& main_picture() override { return picMain; }
    platform::ErrorOr<void> set_up_game() override;

    void apply(Effect const&);
    void show_picture(Picture const&);
    // Puts the cursor shape on the field where the model has it, or takes it off.
    void show_cursor();

    Pictures m_pictures;
    games::ClockRandom m_random;
    MurrelModel m_model;
    platform::ui::PictureBox picMain;
    platform::ui::Timer Timer1;
    platform::ui::Timer Timer2;
    // Where the inverted cursor is on picMain's image now, if it is.
    std::optional<Rect> m_cursor_shown;
};

// Prints one line of DrawPic's text on the field: Book Antiqua 32 pt bold,
// RGB (0, 86, 0), top at y = 450, centred horizontally, in its pale box.
void print_line(platform::Raster& field, std::string_view text);
// The pale box around a text of that width: centred, as tall as the band it
// stands in, as wide as the text needs but never wider than the field.
platform::ui::Rect text_box(int text_width);
// Inverts the pixels of the rectangle (clipped to the field).
void invert(platform::Raster& field, Rect const&);

}
