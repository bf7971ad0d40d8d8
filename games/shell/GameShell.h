#pragma once

// What every game does around its play: one copy per user, the launcher's
// command line, the tutorial video, the window sized to the playing field,
// and the exit that shows the launcher again and ends the process.

#include "games/shell/GameTable.h"
#include "platform/core/Error.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Control.h"
#include "platform/ui/ForeignWindow.h"
#include "platform/ui/Form.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace shell {

// The game window. A game derives from it, makes its controls in its
// constructor (hidden; nothing is shown before the load ends) and fills in
// the game's parts of the load.
class frmGame {
public:
    explicit frmGame(GameInfo const&);
    virtual ~frmGame();

    GameInfo const& game() const { return m_game; }
    platform::ui::Form& form() { return m_form; }

    int32_t parentHWND = 0;
    int32_t myTime = 0;

    // The exit action (Click of Command1, also Esc): the launcher comes back,
    // the process ends.
    [[noreturn]] void Command1_Click();

protected:
    friend int run_game(int, char**, GameInfo const&, std::function<std::unique_ptr<frmGame>()> const&);
    // The main picture box, placed at (0, 0) and giving the window its size.
    virtual platform::ui::Control& main_picture() = 0;
    // Step 5: the main picture box at (0, 0) and the window exactly its size,
    // centred; Velloc and Ganzet give the window an outline instead.
    virtual void size_window();
    // Step 3: the game's own counters.
    virtual void reset_counters() { }
    // Steps 6 to 8: set-up, first frame, timers.
    virtual platform::ErrorOr<void> set_up_game() = 0;
    // Whether a failing set-up ends the program (Click) or is skipped.
    virtual bool setup_failure_ends_program() const { return false; }

    GameInfo const& m_game;
    platform::ui::Form m_form;
    platform::ui::CommandButton Command1;
};

// The show command for the launcher window on a screen of that size: 3
// (maximised) when the width is at most 1024 or the height at most 768, else 1.
platform::ui::ShowCommand launcher_show_command(int screen_width, int screen_height);

// The exit action for any game: shows the launcher window (when parentHWND > 0)
// and ends the process at once.
[[noreturn]] void exit_action(int32_t parentHWND);

// A whole game program: start-up sequence, then the main loop. Returns the
// process status when the program ends without the exit action (no display,
// second copy).
int run_game(int argc, char** argv, GameInfo const&, std::function<std::unique_ptr<frmGame>()> const& make_game);

}
