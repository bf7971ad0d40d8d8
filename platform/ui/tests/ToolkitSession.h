#pragma once

// The toolkit's window tests: a private display for the test process, the
// toolkit started on it, and helpers that keep the windows alive while a
// program (xdotool, import) works on the display.

#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace platform::ui::testing_support {

using namespace std::chrono_literals;

class Toolkit : public testing::Test {
protected:
    void SetUp() override
    {
        m_session = testsupport::XSession::start(800, 600);
        ASSERT_TRUE(m_session);
        for (auto const& [name, value] : m_session->environment())
            setenv(name.c_str(), value.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_FALSE(initialize(0, nullptr).is_error());
    }

    // Lets the window events run until the condition holds.
    template<typename Condition>
    bool pump_until(Condition condition, std::chrono::milliseconds timeout = 10s)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            do_events();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // Runs xdotool on another thread while this one keeps the windows alive.
    testsupport::RunResult xdotool(std::vector<std::string> args)
    {
        auto result = std::async(std::launch::async, [&] { return m_session->xdotool(args); });
        pump_until([&] { return result.wait_for(0s) == std::future_status::ready; }, 20s);
        return result.get();
    }

    // Any program on the display, run while this thread keeps the windows alive.
    testsupport::RunResult on_display(std::vector<std::string> argv)
    {
        auto result = std::async(std::launch::async, [&] { return m_session->run_on_display(argv); });
        pump_until([&] { return result.wait_for(0s) == std::future_status::ready; }, 20s);
        return result.get();
    }

    void show_and_wait(Form& form)
    {
        form.show();
        ASSERT_TRUE(pump_until([&] {
            return xdotool({ "search", "--onlyvisible", "--name", "^" + form.caption() + "$" }).status == 0;
        }));
        for (int i = 0; i < 10; ++i)
            do_events();
    }

    std::unique_ptr<testsupport::XSession> m_session;
};

}
