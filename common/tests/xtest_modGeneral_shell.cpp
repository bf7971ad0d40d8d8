#include "common/modGeneral.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "tests/support/XSession.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// While ShellAndPoll waits for its program, the window toolkit keeps running:
// a timer of the program goes on ticking.
TEST(modGeneralShell, ShellAndPollKeepsTheWindowAlive)
{
    auto session = testsupport::XSession::start(640, 480);
    ASSERT_TRUE(session);
    ::setenv("DISPLAY", session->display().c_str(), 1);
    char arg0[] = "xtest";
    char* argv[] = { arg0, nullptr };
    ASSERT_FALSE(platform::ui::initialize(1, argv).is_error());

    int ticks = 0;
    platform::ui::Timer timer(20);
    timer.on_tick([&] { ++ticks; });
    timer.set_enabled(true);
    auto started = std::chrono::steady_clock::now();
    modGeneral::ShellAndPoll({ "sleep", "0.6" }, modGeneral::vbHide);
    auto waited = std::chrono::steady_clock::now() - started;
    timer.set_enabled(false);
    EXPECT_GE(waited, 550ms) << "returns only when the program has ended";
    EXPECT_LT(waited, 3s);
    EXPECT_GE(ticks, 3) << "events ran every 100 ms while waiting";
}
