#pragma once

// The base of the toolkit's window tests: a private X display with a window
// manager for each test, the toolkit started on it, and the ways a test
// waits, drives the real input and reads the screen while this thread keeps
// the windows alive.

#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_session = XSession::start(800, 600);
        ASSERT_TRUE(m_session);
        for (auto const& [name, value] : m_session->environment())
            setenv(name.c_str(), value.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_FALSE(platform::ui::initialize(0, nullptr).is_error());
    }

    // Lets the window events run until the condition holds.
    template<typename Condition>
    bool pump_until(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            platform::ui::do_events();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Any program on the display (xdotool, import), run on another thread.
    RunResult on_display(std::vector<std::string> argv)
    {
        auto result = std::async(std::launch::async, [&] { return m_session->run_on_display(argv); });
        pump_until([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            std::chrono::seconds(20));
        return result.get();
    }

    // xdotool on the display; its output trimmed of the final newline.
    RunResult xdotool(std::vector<std::string> const& args)
    {
        auto result = std::async(std::launch::async, [&] { return m_session->xdotool(args); });
        pump_until([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            std::chrono::seconds(20));
        return result.get();
    }

    // Shows the form and waits until the window manager has mapped it.
    void show_and_wait(platform::ui::Form& form)
    {
        form.show();
        ASSERT_TRUE(pump_until([&] {
            return xdotool({ "search", "--onlyvisible", "--name", "^" + form.caption() + "$" }).status == 0;
        }));
        for (int i = 0; i < 10; ++i)
            platform::ui::do_events();
    }

    // The screen's pixels of an area as "#RRGGBB" per pixel, row by row.
    std::vector<std::string> screen_pixels(int x, int y, int width, int height)
    {
        auto r = on_display({ "import", "-window", "root", "-crop",
            std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y),
            "-depth", "8", "txt:-" });
        std::vector<std::string> pixels(size_t(width) * height);
        size_t at = 0;
        while ((at = r.output.find('\n', at)) != std::string::npos) {
            ++at;
            int px = 0, py = 0;
            if (std::sscanf(r.output.c_str() + at, "%d,%d:", &px, &py) != 2 || px >= width || py >= height)
                continue;
            size_t hash = r.output.find('#', at);
            if (hash != std::string::npos)
                pixels[size_t(py) * width + px] = r.output.substr(hash, 7);
        }
        return pixels;
    }

    std::unique_ptr<XSession> m_session;
};

}
