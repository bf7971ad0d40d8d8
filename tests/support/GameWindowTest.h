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

    std::unique_ptr<XSession> m_session;
    std::string m_folder;
};

}
