// The real Mouse program on a private display with a window manager: its
// window, a real pointer path lighting the first footprints, the whole trail
// ending the game, and Esc handing the window back to an iconified launcher.

#include "games/pointer/Mouse/MouseArt.h"
#include "tests/support/GameWindowTest.h"
#include "tests/support/XKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::eventually;

// A point of step k's rectangle, where the pointer lights it.
mouse::Point on_step(int k)
{
    static mouse::Point const points[32] = { { 35, 110 }, { 85, 110 }, { 138, 110 }, { 188, 110 }, { 230, 110 },
        { 288, 110 }, { 346, 110 }, { 411, 110 }, { 466, 110 }, { 480, 160 }, { 480, 190 }, { 470, 270 },
        { 420, 270 }, { 395, 270 }, { 357, 270 }, { 310, 270 }, { 260, 270 }, { 214, 270 }, { 154, 270 },
        { 115, 270 }, { 57, 270 }, { 50, 340 }, { 50, 390 }, { 95, 440 }, { 100, 440 }, { 159, 440 },
        { 218, 440 }, { 277, 440 }, { 332, 440 }, { 390, 440 }, { 442, 440 }, { 504, 450 } };
    return points[k - 1];
}

class MouseWindow : public testsupport::GameWindowTest {
protected:
    void start_session(int width, int height)
    {
        GameWindowTest::start_session(width, height);
        m_screen_width = width;
        m_left = (width - mouse::field_width) / 2;
        m_top = (height - mouse::field_height) / 2;
    }

    ChildProcess start_mouse(std::vector<std::string> arguments = {}) const
    {
        return start_program(MOUSE_EXE, std::move(arguments), "mouse.log");
    }

    std::string pass_tutorial() const { return GameWindowTest::pass_tutorial("Mouse", "Μετακίνηση Δείκτη"); }

    // The pointer to a field point, in a few moves from where it is, as a hand would.
    void move_to(mouse::Point from, mouse::Point to) const
    {
        for (int i = 1; i <= 4; ++i) {
            int x = from.x + (to.x - from.x) * i / 4, y = from.y + (to.y - from.y) * i / 4;
            m_session->xdotool({ "mousemove", "--sync", std::to_string(m_left + x), std::to_string(m_top + y) });
        }
    }

    // How many pixels of step k's box on screen differ from its look `element` over the background.
    int differing_from(int k, int element) const
    {
        auto const& s = mouse::step(k);
        int sprite = mouse::trail_sprite(s.sprite, element);
        auto const& info = mouse::sprite_info(sprite);
        platform::Raster expected(mouse::field_width, mouse::field_height);
        std::memcpy(expected.pixels(), m_pictures.background,
            sizeof(platform::Color) * size_t(mouse::field_width) * mouse::field_height);
        auto scale = myTransparentModule::ScaleMode::Pixel;
        platform::Raster picture = m_pictures.sprites[size_t(sprite)];
        myTransparentModule::TransparentBltNewMasked({ expected, scale }, picture,
            int16_t(s.x), int16_t(s.y), mouse::key_colour);

        std::string path = m_folder + "screen.rgb";
        m_session->run_on_display({ "import", "-window", "root", "-depth", "8", "rgb:" + path });
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        int n = 0;
        for (int y = s.y; y < s.y + info.height; ++y) {
            for (int x = s.x; x < s.x + info.width; ++x) {
                size_t at = (size_t(m_top + y) * m_screen_width + m_left + x) * 3;
                if (at + 2 >= bytes.size())
                    return -1;
                n += platform::rgb(uint8_t(bytes[at]), uint8_t(bytes[at + 1]), uint8_t(bytes[at + 2])) != expected.pixel(x, y);
            }
        }
        return n;
    }

    mouse::Pictures m_pictures = mouse::load_pictures();
    int m_screen_width = 0, m_left = 0, m_top = 0;
};

TEST_F(MouseWindow, APointerPathLightsTheFirstFootprints)
{
    start_session(1024, 768);
    auto game = start_mouse();
    ASSERT_FALSE(pass_tutorial().empty());
    // Skipping ahead lights nothing; then steps 1, 2, 3 in order, and away off the trail.
    mouse::Point at { 600, 20 };
    for (mouse::Point to : { on_step(3), mouse::Point { 600, 20 }, on_step(1), on_step(2), on_step(3), mouse::Point { 600, 20 } }) {
        move_to(at, to);
        at = to;
    }
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(eventually([&] { return differing_from(k, 1) == 0; }, 3s)) << "step " << k << " is not lit";
    EXPECT_EQ(differing_from(4, 0), 0) << "step 4 is not shown unlit";
    EXPECT_TRUE(game.running());
}

TEST_F(MouseWindow, TheWholeTrailEndsTheGameWithinASecond)
{
    start_session(1024, 768);
    auto game = start_mouse();
    ASSERT_FALSE(pass_tutorial().empty());
    mouse::Point at { 10, 50 };
    for (int k = 1; k <= 32; ++k) {
        move_to(at, on_step(k));
        at = on_step(k);
    }
    auto status = game.wait_for(3s);
    ASSERT_TRUE(status.has_value()) << "the game did not end at the goal";
    EXPECT_EQ(*status, 0);
}

// A fast hand: the whole trail in one burst of motion, far faster than the
// game's ticks. Every position counts, so no footprint is missed.
TEST_F(MouseWindow, AFastSweepAlongTheTrailMissesNoFootprint)
{
    start_session(1024, 768);
    auto game = start_mouse();
    ASSERT_FALSE(pass_tutorial().empty());
    auto keys = testsupport::XKeys::open(m_session->display());
    ASSERT_TRUE(keys);
    std::vector<std::pair<int, int>> points;
    mouse::Point at { 10, 50 };
    for (int k = 1; k <= 32; ++k) {
        for (int i = 1; i <= 4; ++i)
            points.emplace_back(m_left + at.x + (on_step(k).x - at.x) * i / 4, m_top + at.y + (on_step(k).y - at.y) * i / 4);
        at = on_step(k);
    }
    keys->sweep(points);
    auto status = game.wait_for(3s);
    ASSERT_TRUE(status.has_value()) << "a footprint was missed: the game did not end at the goal";
    EXPECT_EQ(*status, 0);
}

TEST_F(MouseWindow, EscEndsTheGameAndBringsTheLauncherBack)
{
    start_session(1280, 1024);
    auto launcher = start_iconified_launcher(TEST_WINDOW_EXE);
    ASSERT_FALSE(launcher.window.empty());

    auto game = start_mouse({ "/run", "x|" + launcher.window });
    auto window = pass_tutorial();
    ASSERT_FALSE(window.empty());
    expect_field_window(window, m_left, m_top, mouse::field_width, mouse::field_height);
    ASSERT_NO_FATAL_FAILURE(expect_esc_ends_game(game, window));
    // A 1280 x 1024 screen: the launcher comes back in its normal size.
    expect_launcher_back(launcher, false);
}

}
