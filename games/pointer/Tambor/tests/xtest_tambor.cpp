// The real Tambor program on a private display with a window manager: its
// window, a real click on the target, and Esc handing the launcher back.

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

std::string const caption = "Μετακίνηση και Απλό κλικ";
int const screen_width = 1024, screen_height = 768;
// The window is centred on the screen.
int const field_left = (screen_width - 679) / 2, field_top = (screen_height - 564) / 2;

class TamborWindow : public testsupport::GameWindowTest {
protected:
    void SetUp() override { start_session(screen_width, screen_height); }

    ChildProcess start_tambor(std::vector<std::string> arguments = {}) const
    {
        return start_program(TAMBOR_EXE, std::move(arguments), "tambor.log");
    }

    std::string pass_tutorial() const { return GameWindowTest::pass_tutorial("Tambor", caption); }

    std::pair<int, int> pointer() const
    {
        auto where = m_session->xdotool({ "getmouselocation", "--shell" }).output;
        auto number = [&](std::string const& key) {
            auto at = where.find(key + "=");
            return at == std::string::npos ? -1 : std::stoi(where.substr(at + key.size() + 1));
        };
        return { number("X"), number("Y") };
    }

    // The target's top-left corner on the field, found by the red ring of
    // the drum in the sky (where nothing else is that red), or empty.
    std::optional<std::pair<int, int>> target() const
    {
        std::string shot = m_folder + "screen.rgb";
        m_session->run_on_display({ "import", "-window", "root", "-depth", "8", "rgb:" + shot });
        std::ifstream in(shot, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        int x0 = 10000, x1 = -1, y0 = 10000, y1 = -1;
        for (int y = 0; y < 350 + 53; ++y)
            for (int x = 0; x < 679; ++x) {
                size_t at = (size_t(field_top + y) * screen_width + field_left + x) * 3;
                if (at + 2 < bytes.size() && uint8_t(bytes[at]) == 0xC6 && uint8_t(bytes[at + 1]) == 0x28
                    && uint8_t(bytes[at + 2]) == 0x28) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
        if (x1 < 0 || x1 - x0 < 30 || y1 - y0 < 10)
            return std::nullopt;
        // The ring is centred across the 53 x 53 picture and its top is 2 to
        // 4 rows below the picture's (clouds may hide the ring's lower part).
        return std::pair { (x0 + x1) / 2 - 26, y0 - 3 };
    }

};

TEST_F(TamborWindow, ClickOnTheTargetsLabelHitsItAndThrowsThePointerToTheCentre)
{
    auto game = start_tambor();
    auto window = pass_tutorial();
    ASSERT_FALSE(window.empty());
    auto geometry = m_session->xdotool({ "getwindowgeometry", window }).output;
    EXPECT_NE(geometry.find("Position: " + std::to_string(field_left) + "," + std::to_string(field_top)),
        std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 679x564"), std::string::npos) << geometry;
    EXPECT_NE(property(window, "_MOTIF_WM_HINTS").find("0x2, 0x0, 0x0"), std::string::npos) << "not borderless";
    EXPECT_EQ(pointer(), std::pair(512, 384)) << "the pointer starts in the middle of the screen";

    // The first target comes after a pause of 1 to 5 seconds.
    std::optional<std::pair<int, int>> found;
    ASSERT_TRUE(eventually([&] { return (found = target()).has_value(); }, 8s)) << "no target appeared";
    auto [tx, ty] = *found;

    // The top rows of the picture are not on the label: a press there misses.
    int const x = field_left + tx + 26;
    m_session->xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(field_top + ty + 4) });
    m_session->xdotool({ "click", "1" });
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(pointer(), std::pair(x, field_top + ty + 4)) << "a press above the label counted";
    EXPECT_TRUE(target().has_value());

    // Just below the picture is still the label: a right click there hits.
    m_session->xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(field_top + ty + 58) });
    m_session->xdotool({ "click", "3" });
    EXPECT_TRUE(eventually([&] { return pointer() == std::pair(512, 384); }, 3s)) << "the pointer was not thrown back";
    EXPECT_TRUE(eventually([&] { return !target().has_value(); }, 3s)) << "the target stayed";
    EXPECT_TRUE(game.running());
}

TEST_F(TamborWindow, EscEndsTheGameAndBringsTheIconifiedLauncherBack)
{
    auto launcher = start_iconified_launcher(TEST_WINDOW_EXE);
    ASSERT_FALSE(launcher.window.empty());

    auto game = start_tambor({ "/run", "x|" + launcher.window });
    auto window = pass_tutorial();
    ASSERT_FALSE(window.empty());
    ASSERT_NO_FATAL_FAILURE(expect_esc_ends_game(game, window));
    // A 1024 x 768 screen: the launcher comes back maximised.
    expect_launcher_back(launcher, true);
}

}
