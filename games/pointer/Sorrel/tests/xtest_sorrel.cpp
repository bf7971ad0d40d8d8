// The real Sorrel program on a private display with a window manager: its
// window, a real double click on a trap door with a figure over it, and Esc
// handing the launcher back.

#include "tests/support/GameWindowTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::eventually;

std::string const caption = "Διπλό κλικ";
int const screen_width = 1024, screen_height = 768;
// The window is centred on the screen.
int const field_left = (screen_width - 473) / 2, field_top = (screen_height - 473) / 2;

class SorrelWindow : public testsupport::GameWindowTest {
protected:
    void SetUp() override { start_session(screen_width, screen_height); }

    ChildProcess start_sorrel(std::vector<std::string> arguments = {}) const
    {
        return start_program(SORREL_EXE, std::move(arguments), "sorrel.log");
    }

    std::string pass_tutorial() const { return GameWindowTest::pass_tutorial("Sorrel", caption); }

    // The screen as RGB bytes.
    std::string grab() const
    {
        std::string shot = m_folder + "screen.rgb";
        m_session->run_on_display({ "import", "-window", "root", "-depth", "8", "rgb:" + shot });
        std::ifstream in(shot, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    // Pixels of the figures' blue shirts in a rectangle of the field: their
    // leftmost column, or -1 when there are none.
    static int leftmost_shirt(std::string const& bytes, int x0, int y0, int w, int h)
    {
        int found = -1;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                size_t at = (size_t(field_top + y) * screen_width + field_left + x) * 3;
                if (at + 2 < bytes.size() && uint8_t(bytes[at]) == 0x1E && uint8_t(bytes[at + 1]) == 0x88
                    && uint8_t(bytes[at + 2]) == 0xE5 && (found < 0 || x < found))
                    found = x;
            }
        return found;
    }
    int leftmost_shirt(int x0, int y0, int w, int h) const { return leftmost_shirt(grab(), x0, y0, w, h); }

};

TEST_F(SorrelWindow, DoubleClickOnADoorWithAFigureOverItDropsItIntoTheCage)
{
    auto game = start_sorrel();
    auto window = pass_tutorial();
    ASSERT_FALSE(window.empty());
    auto geometry = m_session->xdotool({ "getwindowgeometry", window }).output;
    EXPECT_NE(geometry.find("Position: " + std::to_string(field_left) + "," + std::to_string(field_top)),
        std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 473x473"), std::string::npos) << geometry;
    EXPECT_NE(property(window, "_MOTIF_WM_HINTS").find("0x2, 0x0, 0x0"), std::string::npos) << "not borderless";

    // Door 1 (282, 426, 54 x 47) and its cage (294, 438, 29 x 28); figure 1
    // walks floor 1 rightwards from x = 200 and is over the door from 260 to
    // 336. Its shirt is 6 pixels in from its left.
    int const door_x = field_left + 309, door_y = field_top + 450;
    m_session->xdotool({ "mousemove", "--sync", std::to_string(door_x), std::to_string(door_y) });
    EXPECT_EQ(leftmost_shirt(294, 438, 29, 28), -1) << "the cage is not empty at the start";

    // A single click does nothing. Then clicks on the door one after another
    // from well before the figure comes (each third one is a double click to
    // the toolkit, and those catch nothing yet) until it is in the cage: one
    // falls while it is over the door, however late a screenshot shows where
    // it is.
    m_session->xdotool({ "click", "1" });
    ChildProcess::Options display;
    display.environment = m_session->environment();
    auto clicks = ChildProcess::start({ "xdotool", "click", "--repeat", "200", "--delay", "120", "1" }, display);
    bool caught = false;
    ASSERT_TRUE(eventually([&] {
        auto screen = grab();
        int shirt = leftmost_shirt(screen, 150, 393, 270, 16);
        caught = leftmost_shirt(screen, 294, 438, 29, 28) >= 0;
        if (shirt >= 0 && shirt < 240)
            EXPECT_FALSE(caught) << "a figure in the cage before one came to the door";
        return caught || shirt > 342; // past the door: missed
    }, 20s)) << "figure 1 never reached door 1";
    clicks.kill();
    ASSERT_TRUE(caught) << "figure 1 walked over door 1 and was not caught";

    // Caught: in the cage from now on, and no longer walking on floor 1.
    EXPECT_TRUE(eventually([&] { return leftmost_shirt(294, 438, 29, 28) >= 0; }, 3s)) << "no figure in the cage";
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(leftmost_shirt(150, 393, 280, 16), -1) << "the figure walks on";
    EXPECT_TRUE(game.running());
}

TEST_F(SorrelWindow, EscEndsTheGameAndBringsTheIconifiedLauncherBack)
{
    auto launcher = start_iconified_launcher(TEST_WINDOW_EXE);
    ASSERT_FALSE(launcher.window.empty());

    auto game = start_sorrel({ "/run", "x|" + launcher.window });
    auto window = pass_tutorial();
    ASSERT_FALSE(window.empty());
    ASSERT_NO_FATAL_FAILURE(expect_esc_ends_game(game, window));
    // A 1024 x 768 screen: the launcher comes back maximised.
    expect_launcher_back(launcher, true);
}

}
