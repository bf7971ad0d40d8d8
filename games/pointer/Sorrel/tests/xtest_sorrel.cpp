// The real Sorrel program on a private display with a window manager: its
// window, a real double click on a trap door with a figure over it, and Esc
// handing the launcher back.

#include "tests/support/XSession.h"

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

std::string first_line(std::string const& text) { return text.substr(0, text.find('\n')); }

class SorrelWindow : public testing::Test {
protected:
    void SetUp() override
    {
        m_session = testsupport::XSession::start(screen_width, screen_height);
        ASSERT_TRUE(m_session);
        m_folder = testsupport::make_current_test_folder();
    }

    ChildProcess start_sorrel(std::vector<std::string> arguments = {})
    {
        ChildProcess::Options options;
        options.environment = m_session->environment();
        // A lock folder of the test's own, so tests side by side do not see each other's games.
        options.environment["XDG_RUNTIME_DIR"] = m_folder;
        options.output_file = m_folder + "sorrel.log";
        arguments.insert(arguments.begin(), SORREL_EXE);
        return ChildProcess::start(arguments, options);
    }

    std::string visible(std::string const& name) const
    {
        auto r = m_session->xdotool({ "search", "--onlyvisible", "--name", "^" + name + "$" });
        return r.status == 0 ? first_line(r.output) : std::string();
    }

    // Closes the tutorial (and answers a box the start-up may show) until the
    // game window is there.
    std::string pass_tutorial()
    {
        std::string game;
        bool ready = eventually(
            [&] {
                if (auto box = visible("Sorrel"); !box.empty()) {
                    m_session->xdotool({ "windowfocus", "--sync", box });
                    m_session->xdotool({ "key", "Return" });
                    return false;
                }
                if (auto videos = visible("Videos"); !videos.empty()) {
                    m_session->xdotool({ "windowfocus", "--sync", videos });
                    m_session->xdotool({ "key", "Escape" });
                    return false;
                }
                game = visible(caption);
                return !game.empty() && visible("Videos").empty();
            },
            15s);
        EXPECT_TRUE(ready) << "the game window did not appear";
        return game;
    }

    std::string property(std::string const& window, std::string const& name) const
    {
        return m_session->run_on_display({ "xprop", "-id", window, name }).output;
    }

    // Pixels of the figures' blue shirts in a rectangle of the field: their
    // leftmost column, or -1 when there are none.
    int leftmost_shirt(int x0, int y0, int w, int h) const
    {
        std::string shot = m_folder + "screen.rgb";
        m_session->run_on_display({ "import", "-window", "root", "-depth", "8", "rgb:" + shot });
        std::ifstream in(shot, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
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

    std::unique_ptr<testsupport::XSession> m_session;
    std::string m_folder;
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

    // A single click does nothing, a double click before the figure comes neither.
    m_session->xdotool({ "click", "1" });
    int shirt = -1;
    ASSERT_TRUE(eventually([&] {
        shirt = leftmost_shirt(150, 393, 270, 16);
        if (shirt >= 0 && shirt < 240) // well before the door, even after the screenshot's delay
            m_session->xdotool({ "click", "--repeat", "2", "--delay", "60", "1" });
        return shirt >= 272;
    }, 8s)) << "figure 1 never reached door 1";
    ASSERT_LE(shirt, 318) << "too late to catch it in time";

    m_session->xdotool({ "click", "--repeat", "2", "--delay", "60", "1" });
    // Caught: in the cage from now on, and no longer walking on floor 1.
    EXPECT_TRUE(eventually([&] { return leftmost_shirt(294, 438, 29, 28) >= 0; }, 3s)) << "no figure in the cage";
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(leftmost_shirt(150, 393, 280, 16), -1) << "the figure walks on";
    EXPECT_TRUE(game.running());
}

TEST_F(SorrelWindow, EscEndsTheGameAndBringsTheIconifiedLauncherBack)
{
    ChildProcess::Options options;
    options.environment = m_session->environment();
    options.output_file = m_folder + "launcher.txt";
    auto launcher = ChildProcess::start({ TEST_WINDOW_EXE, "Launcher", "--iconify" }, options);
    std::string launcher_id;
    ASSERT_TRUE(eventually([&] {
        std::ifstream in(options.output_file);
        return bool(std::getline(in, launcher_id)) && !launcher_id.empty();
    }));
    ASSERT_TRUE(eventually([&] { return property(launcher_id, "WM_STATE").find("Iconic") != std::string::npos; }));

    auto game = start_sorrel({ "/run", "x|" + launcher_id });
    auto window = pass_tutorial();
    ASSERT_FALSE(window.empty());
    m_session->xdotool({ "windowfocus", "--sync", window });
    m_session->xdotool({ "key", "Escape" });
    auto status = game.wait_for(5s);
    ASSERT_TRUE(status.has_value()) << "Esc did not end the game";
    EXPECT_EQ(*status, 0);
    // A 1024 x 768 screen: the launcher comes back maximised.
    EXPECT_TRUE(eventually([&] { return property(launcher_id, "WM_STATE").find("Normal") != std::string::npos; }));
    EXPECT_TRUE(eventually([&] {
        auto state = property(launcher_id, "_NET_WM_STATE");
        return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos
            && state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
    }));
    EXPECT_TRUE(launcher.running());
}

}
