#pragma once

// A game program on a private display with a window manager, for the games'
// window tests: start it (with or without a launcher window to hand back
// to), get past its tutorial, find its windows, press keys, drive the mouse
// and read the screen's pixels.

#include "tests/support/XSession.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class GameSession {
public:
    // A display of that size; the test's own folder for logs and locks.
    GameSession(std::string program, int width = 1024, int height = 768);

    bool ok() const { return m_x != nullptr; }
    XSession& x() { return *m_x; }
    std::string const& folder() const { return m_folder; }

    // Starts the game with these arguments (after the program path).
    ChildProcess start(std::vector<std::string> arguments = {}, std::string const& log = "game.log");
    // Starts the stand-in launcher (it iconifies itself) and returns its id,
    // or "" when it did not come up.
    std::string start_launcher(std::string const& test_window_program);
    // The same window, not iconified, at (50, 50), 400 x 300: a window below the game.
    std::string start_window_below(std::string const& test_window_program);
    // Answers boxes the start-up may show, closes the tutorial window with
    // Esc and returns the game window's id once it is the only one left ("" on time-out).
    std::string pass_tutorial(std::string const& caption);

    // The id of a visible window whose name is exactly `name`, or "".
    std::string visible(std::string const& name) const;
    // The id of the popup menu on screen, or "".
    std::string popup_menu() const;
    // A window's place and size on the screen: x, y, width, height.
    std::array<int, 4> geometry(std::string const& window) const;
    std::string active_window() const;
    void press(std::string const& window, std::string const& key) const;
    // A key held down or let go (after giving `window` the keyboard).
    void key_down(std::string const& window, std::string const& key) const;
    void key_up(std::string const& key) const;
    std::string property(std::string const& window, std::string const& name) const;
    // Whether the launcher's WM_STATE says so ("Normal", "Iconic").
    bool in_state(std::string const& window, std::string const& state) const;
    bool maximised(std::string const& window) const;
    // The window's place on the screen (its inner area's top-left corner).
    std::pair<int, int> origin(std::string const& window) const;

    // Pointer actions at screen positions.
    void move_to(int x, int y) const;
    void button_down(int button) const;
    void button_up(int button) const;
    void click(int button) const;
    // Holds `button` at (x0, y0), moves to (x1, y1) in steps and lets go.
    void drag(int x0, int y0, int x1, int y1, int button = 1, int steps = 8) const;

    // The whole screen, 0x00RRGGBB a pixel, row after row (empty on failure).
    struct Shot {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    };
    Shot screen() const;

private:
    std::string start_test_window(std::string const& program, bool iconify);
    std::string m_program;
    int m_width, m_height;
    std::unique_ptr<XSession> m_x;
    std::string m_folder;
    std::vector<ChildProcess> m_launchers; // before the display goes
    // Where the pointer was sent last: "mousemove --sync" to where it already
    // is waits some 15 seconds for a motion that never comes.
    mutable std::pair<int, int> m_pointer { -1, -1 };
    std::map<std::string, std::string> environment() const;
};

}
