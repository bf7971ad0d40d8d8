#pragma once

// Letters' first window: the sound and data-file tests, then the letter-set
// menu (Picture1 with the hot-spots Label1..12), for mixed sets the notice
// (Picture3) for five seconds or until clicked, then the speed menu
// (Picture2 with Label13..15), whose click starts the game.

#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"

#include <memory>
#include <vector>

namespace letters {

class GameClass;

class frmStart {
public:
    frmStart();
    ~frmStart();

    // The start-up sequence; ends the program when a check says so.
    void Form_Load(int argc, char** argv);

    void Label_Click(int number); // 1..15
    void Picture3_Click();
    void Timer1_Timer();
    void Command2_Click();

    platform::ui::Form& form() { return m_form; }

private:
    void load_pictures();

    platform::ui::Form m_form;
    platform::ui::PictureBox Picture1;
    platform::ui::PictureBox Picture2;
    platform::ui::PictureBox Picture3;
    std::vector<std::unique_ptr<platform::ui::Label>> Labels; // Label1..Label15 at [0..14]
    platform::ui::Timer Timer1;
    platform::ui::CommandButton Command2;
    std::unique_ptr<GameClass> m_game;
    bool checkCapsLock = false;
};

// The window's inner size: the classic outer size 677 x 632 less a fixed
// single border (3 pixels a side) and its title bar (23 pixels).
constexpr int start_inner_width = 671;
constexpr int start_inner_height = 603;

}
