// The real Ganzet program on a private display with a window manager: its
// shaped window, the hand-back to the launcher, and five turns played with
// the real mouse and keyboard: each icon's number read from its properties
// window (a click, a right click, "Ιδιότητες", Esc), the icons of the target
// selected with Ctrl and click, dragged together onto the left, "Σωστό!"
// with the title n/5, until the fifth ends the game.

#include "games/pointer/Ganzet/GanzetArt.h"
#include "games/pointer/Ganzet/GanzetModel.h"
#include "games/pointer/Ganzet/TargetText.h"
#include "games/pointer/Ganzet/frmProperties.h"
#include "tests/support/GameWindowTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::eventually;
using testsupport::GameWindowTest;

class GanzetWindow : public GameWindowTest { };

std::string const caption = "Δεξί κλικ & Επιλογή";

TEST_F(GanzetWindow, EscEndsTheGameAndBringsTheLauncherBackMaximised)
{
    start_session(1024, 768);
    auto launcher = start_iconified_launcher(TEST_WINDOW_EXE);
    ASSERT_FALSE(launcher.window.empty());
    auto game = start_program(GANZET_EXE, { "/run", "x|" + launcher.window }, "game.log");
    auto window = pass_tutorial("Ganzet", caption);
    ASSERT_FALSE(window.empty()) << "the game window did not appear";
    EXPECT_EQ(geometry(window), (std::array<int, 4> { (1024 - 755) / 2, (768 - 401) / 2, 755, 401 }));

    expect_esc_ends_game(game, window);
    expect_launcher_back(launcher, true);
}

// Whether the screen at `at` shows exactly that picture.
bool shows(testsupport::ScreenShot const& shot, std::pair<int, int> at, platform::Raster const& picture, int width, int height)
{
    if (shot.pixels.empty())
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (shot.at(at.first + x, at.second + y) != picture.pixel(x, y))
                return false;
    return true;
}

TEST_F(GanzetWindow, FiveTurnsWithPropertiesCtrlClicksAndGroupDrags)
{
    start_session(1024, 768);
    auto game = start_program(GANZET_EXE, {}, "game.log");
    auto window = pass_tutorial("Ganzet", caption);
    ASSERT_FALSE(window.empty());
    auto const [left, top] = origin(window);
    auto art = ganzet::load_art();
    auto centre = [&](int icon, int dx = 0, int dy = 0) {
        auto home = ganzet::home_positions[size_t(icon)];
        return std::pair(left + home.x + 58 + dx, top + home.y + 58 + dy);
    };
    auto click_at = [&](std::pair<int, int> p, int button) {
        move_to(p.first, p.second);
        click(button);
    };

    for (int turn = 1; turn <= 5; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        // Each icon's number, from its properties window.
        std::array<int, 5> numbers {};
        for (int icon = 1; icon <= 4; ++icon) {
            click_at(centre(icon), 1);
            click_at(centre(icon), 3);
            std::string menu;
            ASSERT_TRUE(eventually([&] { return !(menu = popup_menu()).empty(); }, 5s)) << "icon " << icon;
            auto m = geometry(menu);
            move_to(m[0] + 30, m[1] + m[3] - 12);
            click(1);
            std::string info;
            ASSERT_TRUE(eventually([&] { return !(info = visible("Ιδιότητες")).empty(); }, 5s)) << "icon " << icon;
            ASSERT_TRUE(eventually([&] {
                auto shot = screen();
                auto at = origin(info);
                for (int n : { 2 * icon - 1, 2 * icon })
                    if (shows(shot, at, ganzet::frmProperties::number_picture(n), 242, 142))
                        numbers[size_t(icon)] = n;
                return numbers[size_t(icon)] != 0;
            }, 5s)) << "the properties window of icon " << icon << " shows no number of its pair";
            press(info, "Escape");
            ASSERT_TRUE(eventually([&] { return visible("Ιδιότητες").empty(); }, 5s));
        }
        // The target printed on the left of the field.
        int target = 0;
        ASSERT_TRUE(eventually([&] {
            auto shot = screen();
            for (int t = 4; t <= 20 && !target; ++t) {
                auto text = ganzet::TargetText::make(t, art.digits);
                platform::Raster expected = art.picSource.to_raster();
                text.print(expected, { 0, 0, ganzet::field_width, ganzet::field_height });
                bool same = !shot.pixels.empty();
                for (int y = text.area.y; same && y < text.area.y + text.area.height; ++y)
                    for (int x = text.area.x; same && x < text.area.x + text.area.width; ++x)
                        same = shot.at(left + x, top + y) == expected.pixel(x, y);
                if (same)
                    target = t;
            }
            return target != 0;
        }, 5s)) << "no target number shows";
        // The icons that make it.
        int chosen = 0;
        for (int subset = 3; subset < 16 && !chosen; ++subset) {
            int sum = 0, count = 0;
            for (int i = 0; i < 4; ++i)
                if (subset & (1 << i)) {
                    sum += numbers[size_t(i + 1)];
                    ++count;
                }
            if (count >= 2 && sum == target)
                chosen = subset;
        }
        ASSERT_NE(chosen, 0) << "no icons add up to " << target;

        // Icon 4 is selected alone now. Ctrl and click toggles the others into the selection.
        key_down(window, "Control_L");
        for (int icon = 1; icon <= 4; ++icon)
            if (bool(chosen & (1 << (icon - 1))) != (icon == 4))
                click_at(centre(icon), 1);
        key_up("Control_L");

        // A drag of one of them moves them all.
        int grab = 1;
        while (!(chosen & (1 << (grab - 1))))
            ++grab;
        auto from = centre(grab);
        move_to(from.first, from.second);
        button_down(1);
        for (int step = 1; step <= 6; ++step)
            move_to(from.first - 440 * step / 6, from.second - 60 * step / 6);
        if (turn == 1) {
            // The chosen icons have left home and show where the pointer took
            // them (the target number may be printed over them there); the
            // others stay.
            auto background = [&](testsupport::ScreenShot const& shot, std::pair<int, int> p) {
                return shot.at(p.first, p.second) == art.picSource.pixel(p.first - left, p.second - top);
            };
            std::string seen;
            EXPECT_TRUE(eventually([&] {
                auto shot = screen();
                if (shot.pixels.empty())
                    return false;
                seen.clear();
                for (int icon = 1; icon <= 4; ++icon) {
                    bool in = chosen & (1 << (icon - 1));
                    bool home_empty = background(shot, centre(icon));
                    bool there = !background(shot, centre(icon, -440, -60 + 30));
                    seen += std::to_string(icon) + (home_empty ? " left home" : " at home") + (there ? ", shown moved; " : "; ");
                    if (home_empty != in || (in && !there))
                        return false;
                }
                return true;
            }, 3s)) << "the selected icons did not all follow the pointer: " << seen;
        }
        button_up(1);

        // "Σωστό!" titled n/5; OK goes on (after the fifth the game ends).
        std::string box;
        std::string title = std::to_string(turn) + "/5";
        ASSERT_TRUE(eventually([&] { return !(box = visible(title)).empty(); }, 5s)) << "no message " << title;
        press(box, "Return");
        if (turn < 5) {
            ASSERT_TRUE(eventually([&] { return visible(title).empty(); }, 5s));
            ASSERT_TRUE(game.running());
        }
    }
    auto status = game.wait_for(5s);
    ASSERT_TRUE(status.has_value()) << "the fifth correct turn did not end the game";
    EXPECT_EQ(*status, 0);
}

}
