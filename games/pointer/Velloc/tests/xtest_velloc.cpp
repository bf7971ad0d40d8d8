// The real Velloc program on a private display with a window manager: its
// shaped window (a click in a cut-off corner reaches the window below), the
// hand-back to the launcher, and a whole game played with the real mouse and
// keyboard: a right click opens the photo's menu, "Ιδιότητες" opens the modal
// window with the element's picture, Esc closes it, and the photo is dragged
// onto that element's place, until the fourth ends the game.

#include "games/pointer/Velloc/VellocArt.h"
#include "games/pointer/Velloc/VellocModel.h"
#include "tests/support/GameWindowTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::eventually;
using testsupport::GameWindowTest;

class VellocWindow : public GameWindowTest { };

std::string const caption = "Δεξί κλικ";

TEST_F(VellocWindow, EscEndsTheGameAndBringsTheLauncherBackMaximised)
{
    start_session(1024, 768);
    auto launcher = start_iconified_launcher(TEST_WINDOW_EXE);
    ASSERT_FALSE(launcher.window.empty());
    auto game = start_program(VELLOC_EXE, { "/run", "x|" + launcher.window }, "game.log");
    auto window = pass_tutorial("Velloc", caption);
    ASSERT_FALSE(window.empty()) << "the game window did not appear";
    // Centred by its design size, 778 x 541.
    auto g = geometry(window);
    EXPECT_EQ(g, (std::array<int, 4> { (1024 - 778) / 2, (768 - 541) / 2, 778, 541 }));

    expect_esc_ends_game(game, window);
    expect_launcher_back(launcher, true);
}

// The element whose picture the properties window shows, by its pixels; 0 when none matches.
int element_shown(testsupport::ScreenShot const& shot, std::pair<int, int> at, velloc::Art const& art)
{
    if (shot.pixels.empty())
        return 0;
    for (int e = 1; e <= 4; ++e) {
        auto const& picture = art.Image2[size_t(e)];
        int same = 0, looked = 0;
        for (int y = 5; y < 250; y += 12)
            for (int x = 5; x < 250; x += 12, ++looked)
                same += shot.at(at.first + x, at.second + y) == picture.pixel(x, y);
        if (same == looked)
            return e;
    }
    return 0;
}

TEST_F(VellocWindow, APupilSortsTheFourPhotosWithMenuPropertiesAndDrags)
{
    start_session(1024, 768);
    auto below = start_window_below(TEST_WINDOW_EXE);
    ASSERT_FALSE(below.empty());
    auto game = start_program(VELLOC_EXE, {}, "game.log");
    auto window = pass_tutorial("Velloc", caption);
    ASSERT_FALSE(window.empty());
    auto const [left, top] = origin(window);
    ASSERT_EQ(left, 123);
    ASSERT_EQ(top, 113);
    auto field = [&](int x, int y) { return std::pair(left + x, top + y); };

    // The field's top-left corner is cut off: a click there reaches the window below.
    move_to(field(2, 2).first, field(2, 2).second);
    click(1);
    EXPECT_TRUE(eventually([&] { return active_window() == below; }, 3s)) << active_window();
    // A click on the field brings the game back to the front.
    move_to(field(700, 40).first, field(700, 40).second);
    click(1);
    ASSERT_TRUE(eventually([&] { return active_window() == window; }, 3s));

    auto art = velloc::load_art();
    for (int slot = 1; slot <= 4; ++slot) {
        auto home = velloc::home_positions[size_t(slot)];
        auto [px, py] = field(home.x + 60, home.y + 60);
        // A right click opens the photo's menu at the pointer.
        move_to(px, py);
        click(3);
        std::string menu;
        ASSERT_TRUE(eventually([&] { return !(menu = popup_menu()).empty(); }, 5s)) << "slot " << slot;
        auto m = geometry(menu);
        EXPECT_NEAR(m[0], px, 12);
        EXPECT_NEAR(m[1], py, 12);
        // Its last item is "Ιδιότητες": the properties window opens, modal.
        move_to(m[0] + 30, m[1] + m[3] - 12);
        click(1);
        std::string info;
        ASSERT_TRUE(eventually([&] { return !(info = visible("Ιδιότητες")).empty(); }, 5s)) << "slot " << slot;
        EXPECT_EQ(geometry(info)[2], 257);
        int element = 0;
        ASSERT_TRUE(eventually([&] { return (element = element_shown(screen(), origin(info), art)) != 0; }, 5s))
            << "the window shows no element's picture";
        // Esc closes it, and so does Enter (OK is the default button).
        press(info, slot % 2 ? "Escape" : "Return");
        ASSERT_TRUE(eventually([&] { return visible("Ιδιότητες").empty(); }, 5s));
        ASSERT_TRUE(game.running());

        // Dragged onto that element's place (the grip in the photo's middle).
        auto snap = velloc::element_places[size_t(element)].snap;
        auto [tx, ty] = field(snap.x + 60 + 2, snap.y + 60 + 2);
        drag(px, py, tx, ty);
        if (slot < 4) {
            std::this_thread::sleep_for(200ms);
            ASSERT_TRUE(game.running()) << "ended before the fourth photo";
        }
    }
    auto status = game.wait_for(5s);
    ASSERT_TRUE(status.has_value()) << "the fourth photo did not end the game";
    EXPECT_EQ(*status, 0);
}

}
