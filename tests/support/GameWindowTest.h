#pragma once

// The base of the tests that run a real game program on a private display
// with a window manager: the game started with a lock folder of the test's
// own, its start-up boxes answered and its tutorial closed, its windows
// found by name, and the iconified launcher a game hands the window back to;
// for the drag and right-click games also the pointer and keys held down,
// popup menus, window places and the screen's pixels.

#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

// The screen's pixels, 0x00RRGGBB, row after row.
struct ScreenShot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

class GameWindowTest : public testing::Test {
protected:
    void start_session(int width, int height)
    {
        m_session = XSession::start(width, height);
        ASSERT_TRUE(m_session);
        m_folder = make_current_test_folder();
    }

    std::map<std::string, std::string> environment() const
    {
        auto env = m_session->environment();
        // A lock folder of the test's own, so tests running side by side do
        // not see each other's games.
        env["XDG_RUNTIME_DIR"] = m_folder;
        return env;
    }

    // The program with its arguments, its output into log in the test's folder.
    ChildProcess start_program(std::string const& program, std::vector<std::string> arguments,
        std::string const& log) const
    {
        ChildProcess::Options options;
        options.environment = environment();
        options.output_file = m_folder + log;
        arguments.insert(arguments.begin(), program);
        return ChildProcess::start(arguments, options);
    }

    // The first visible window of exactly that name, or empty.
    std::string visible(std::string const& name) const { return m_session->visible(name); }

    void press(std::string const& window, std::string const& key) const
    {
        m_session->xdotool({ "windowfocus", "--sync", window });
        m_session->xdotool({ "key", key });
    }

    // Answers the boxes the start-up may show (titled box_title: no player)
    // and closes the tutorial window, until the game window is there and the
    // tutorial gone. The game window's id, or empty.
    std::string pass_tutorial(std::string const& box_title, std::string const& caption) const
    {
        std::string game;
        // A window that closes on its key stays visible a moment: the key
        // again would reach the window below it (Esc there ends the game), so
        // a window gets it once, and again only if it is still there later.
        std::map<std::string, std::chrono::steady_clock::time_point> pressed;
        auto press_once = [&](std::string const& window, std::string const& key) {
            auto now = std::chrono::steady_clock::now();
            if (auto it = pressed.find(window); it != pressed.end() && now - it->second < std::chrono::seconds(3))
                return;
            pressed[window] = now;
            press(window, key);
        };
        bool ready = eventually(
            [&] {
                if (auto box = visible(box_title); !box.empty()) {
                    press_once(box, "Return");
                    return false;
                }
                if (auto videos = visible("Videos"); !videos.empty()) {
                    press_once(videos, "Escape");
                    return false;
                }
                game = visible(caption);
                return !game.empty() && visible("Videos").empty();
            },
            // Generous: a loaded machine running many window tests at once is slow to start GTK.
            std::chrono::seconds(30));
        EXPECT_TRUE(ready) << "the game window did not appear";
        return game;
    }

    std::string property(std::string const& window, std::string const& name) const
    {
        return m_session->run_on_display({ "xprop", "-id", window, name }).output;
    }

    // A stand-in for the front end (the shell's test window program), shown
    // and iconified as the front end waits while a game plays.
    struct Launcher {
        ChildProcess process;
        std::string window; // empty when it did not come up iconified
    };

    Launcher start_iconified_launcher(std::string const& test_window_program) const
    {
        ChildProcess::Options options;
        options.environment = environment();
        options.output_file = m_folder + "launcher.txt";
        Launcher launcher { ChildProcess::start({ test_window_program, "Launcher", "--iconify" }, options), {} };
        std::string id;
        bool iconified = eventually([&] {
            std::ifstream in(options.output_file);
            return bool(std::getline(in, id)) && !id.empty();
        }) && eventually([&] { return property(id, "WM_STATE").find("Iconic") != std::string::npos; });
        EXPECT_TRUE(iconified) << "the launcher did not come up iconified";
        if (iconified)
            launcher.window = id;
        return launcher;
    }

    // The game window as every game shows it: undecorated, of the field's
    // size, at (left, top) of the screen.
    void expect_field_window(std::string const& window, int left, int top, int width, int height) const
    {
        auto geometry = m_session->xdotool({ "getwindowgeometry", window }).output;
        EXPECT_NE(geometry.find("Position: " + std::to_string(left) + "," + std::to_string(top)), std::string::npos)
            << geometry;
        EXPECT_NE(geometry.find("Geometry: " + std::to_string(width) + "x" + std::to_string(height)), std::string::npos)
            << geometry;
        EXPECT_NE(property(window, "_MOTIF_WM_HINTS").find("0x2, 0x0, 0x0"), std::string::npos);
    }

    // Esc in the game window ends the game, with status 0.
    void expect_esc_ends_game(ChildProcess& game, std::string const& window) const
    {
        press(window, "Escape");
        auto status = game.wait_for(std::chrono::seconds(5));
        ASSERT_TRUE(status.has_value()) << "Esc did not end the game";
        EXPECT_EQ(*status, 0);
    }

    // The launcher shown again, maximised (a screen of 1024 x 768 or less) or
    // in its normal size, and still running.
    void expect_launcher_back(Launcher& launcher, bool maximised) const
    {
        EXPECT_TRUE(eventually([&] { return property(launcher.window, "WM_STATE").find("Normal") != std::string::npos; }));
        auto state = [&] { return property(launcher.window, "_NET_WM_STATE"); };
        if (maximised) {
            EXPECT_TRUE(eventually([&] {
                auto now = state();
                return now.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos
                    && now.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
            }));
        } else {
            // The window manager takes requests in the order they reach it: once
            // it has iconified the launcher on ours, it has also carried out
            // whatever the game (gone by now) asked before.
            m_session->xdotool({ "windowminimize", launcher.window });
            EXPECT_TRUE(eventually([&] { return property(launcher.window, "WM_STATE").find("Iconic") != std::string::npos; }));
            EXPECT_EQ(state().find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos);
        }
        EXPECT_TRUE(launcher.process.running());
    }

    // A window that is not iconified, at (50, 50), 400 x 300, to lie below
    // the game; its id, or empty. It runs until the session ends.
    std::string start_window_below(std::string const& test_window_program)
    {
        ChildProcess::Options options;
        options.environment = environment();
        options.output_file = m_folder + "below.txt";
        m_others.push_back(ChildProcess::start({ test_window_program, "Below" }, options));
        std::string id;
        bool up = eventually([&] {
            std::ifstream in(options.output_file);
            return bool(std::getline(in, id)) && !id.empty();
        }) && eventually([&] { return property(id, "WM_STATE").find("Normal") != std::string::npos; });
        return up ? id : std::string();
    }

    // A window's inner area on the screen: x, y, width, height.
    std::array<int, 4> geometry(std::string const& window) const
    {
        auto info = m_session->run_on_display({ "xwininfo", "-id", window }).output;
        auto number = [&](std::string const& label) {
            auto at = info.find(label);
            return at == std::string::npos ? -1 : std::stoi(info.substr(at + label.size()));
        };
        return { number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"), number("Height:") };
    }
    std::pair<int, int> origin(std::string const& window) const
    {
        auto g = geometry(window);
        return { g[0], g[1] };
    }

    std::string active_window() const
    {
        auto r = m_session->xdotool({ "getactivewindow" });
        return r.output.substr(0, r.output.find('\n'));
    }

    // The popup menu on screen, or empty.
    std::string popup_menu() const
    {
        std::istringstream ids(m_session->xdotool({ "search", "--onlyvisible", "--name", "" }).output);
        for (std::string id; std::getline(ids, id);)
            if (property(id, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_POPUP_MENU") != std::string::npos)
                return id;
        return {};
    }

    // The pointer at screen positions. "mousemove --sync" to where the
    // pointer already is waits some 15 seconds for a motion that never comes.
    void move_to(int x, int y) const
    {
        if (m_pointer == std::pair(x, y))
            return;
        m_pointer = { x, y };
        m_session->xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y) });
    }
    void button_down(int button) const { m_session->xdotool({ "mousedown", std::to_string(button) }); }
    void button_up(int button) const { m_session->xdotool({ "mouseup", std::to_string(button) }); }
    void click(int button) const { m_session->xdotool({ "click", std::to_string(button) }); }
    // Holds `button` at (x0, y0), moves to (x1, y1) in steps and lets go.
    void drag(int x0, int y0, int x1, int y1, int button = 1, int steps = 8) const
    {
        move_to(x0, y0);
        button_down(button);
        for (int i = 1; i <= steps; ++i)
            move_to(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        button_up(button);
    }

    // A key held down (after giving `window` the keyboard) or let go.
    void key_down(std::string const& window, std::string const& key) const
    {
        m_session->xdotool({ "windowfocus", "--sync", window });
        m_session->xdotool({ "keydown", key });
    }
    void key_up(std::string const& key) const { m_session->xdotool({ "keyup", key }); }

    // The whole screen (empty on failure).
    ScreenShot screen() const
    {
        ScreenShot shot;
        std::string path = m_folder + "screen.rgb";
        auto size = m_session->run_on_display({ "xdpyinfo" }).output;
        int width = 0, height = 0;
        if (auto at = size.find("dimensions:"); at != std::string::npos)
            std::sscanf(size.c_str() + at + 11, " %dx%d", &width, &height);
        m_session->run_on_display({ "import", "-window", "root", "-depth", "8", "rgb:" + path });
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (width <= 0 || bytes.size() != size_t(width) * size_t(height) * 3)
            return shot;
        shot.width = width;
        shot.height = height;
        shot.pixels.resize(size_t(width) * size_t(height));
        for (size_t i = 0; i < shot.pixels.size(); ++i)
            shot.pixels[i] = (uint32_t(uint8_t(bytes[i * 3])) << 16) | (uint32_t(uint8_t(bytes[i * 3 + 1])) << 8)
                | uint8_t(bytes[i * 3 + 2]);
        return shot;
    }

    std::unique_ptr<XSession> m_session;
    std::string m_folder;
    std::vector<ChildProcess> m_others; // windows started beside the game
    mutable std::pair<int, int> m_pointer { -1, -1 };
};

}
