#pragma once

// The base of the tests that run a real game program on a private display
// with a window manager: the game started with a lock folder of the test's
// own, its start-up boxes answered and its tutorial closed, its windows
// found by name, and the iconified launcher a game hands the window back to.

#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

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
    std::string visible(std::string const& name) const
    {
        auto r = m_session->xdotool({ "search", "--onlyvisible", "--name", "^" + name + "$" });
        return r.status == 0 ? r.output.substr(0, r.output.find('\n')) : std::string();
    }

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
        bool ready = eventually(
            [&] {
                if (auto box = visible(box_title); !box.empty()) {
                    press(box, "Return");
                    return false;
                }
                if (auto videos = visible("Videos"); !videos.empty()) {
                    press(videos, "Escape");
                    return false;
                }
                game = visible(caption);
                return !game.empty() && visible("Videos").empty();
            },
            std::chrono::seconds(15));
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
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a wrong maximise would have arrived by now
            EXPECT_EQ(state().find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos);
        }
        EXPECT_TRUE(launcher.process.running());
    }

    std::unique_ptr<XSession> m_session;
    std::string m_folder;
};

}
