// The real Letters on a private display with a window manager and a US+Greek
// keyboard: chosen from its menus by mouse, played with raw key codes through
// XTest while the layout group is switched from outside with XkbLockGroup.

#include "games/keyboard/Letters/StartMenu.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/XKeys.h"
#include "tests/support/GameWindowTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::eventually;
namespace xkey = testsupport::xkey;

constexpr int english_group = 0, greek_group = 1;

class LettersGame : public testsupport::GameWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(start_session(1024, 768));
        ASSERT_EQ(m_session->run_on_display({ "setxkbmap", "-layout", "us,gr" }).status, 0);
        m_keys = testsupport::XKeys::open(m_session->display());
        ASSERT_TRUE(m_keys);
    }

    // A launcher window that iconifies itself, as the front end does.
    std::string start_launcher()
    {
        auto launcher = start_iconified_launcher(TEST_WINDOW_EXE);
        m_launcher = std::make_unique<ChildProcess>(std::move(launcher.process));
        return launcher.window;
    }

    // Starts Letters, passes the sound box where the machine has no sound
    // device, and returns the menu window.
    std::string start_letters(std::vector<std::string> arguments = {})
    {
        m_game = std::make_unique<ChildProcess>(start_program(LETTERS_EXE, std::move(arguments), "letters.log"));
        std::string menu;
        EXPECT_TRUE(eventually(
            [&] {
                if (auto box = visible(std::string(letters::no_sound_title)); !box.empty()) {
                    press(box, "Return");
                    return false;
                }
                menu = visible("Πληκτρολόγιο");
                return !menu.empty();
            },
            15s))
            << "the menu did not appear";
        return menu;
    }

    void click(std::string const& window, letters::HotSpot const& spot)
    {
        m_session->xdotool({ "mousemove", "--window", window, std::to_string(spot.left + spot.width / 2),
            std::to_string(spot.top + spot.height / 2) });
        m_session->xdotool({ "click", "1" });
    }

    // Chooses a letter set and a speed; returns the game window once it shows.
    std::string choose(std::string const& menu, int set_label, int speed_label)
    {
        click(menu, letters::letter_set_choices[size_t(set_label - 1)].area);
        std::this_thread::sleep_for(300ms);
        click(menu, letters::speed_choices[size_t(speed_label - 13)].area);
        std::string game;
        EXPECT_TRUE(eventually([&] {
            game = visible("Πληκτρολόγιο");
            if (game.empty() || game == menu)
                return false;
            return m_session->xdotool({ "getwindowgeometry", game }).output.find("Geometry: 480x640") != std::string::npos;
        })) << "no 480 x 640 game window";
        m_session->xdotool({ "windowfocus", "--sync", game });
        return game;
    }

    // Pixels of the field (480 x 640, centred on the 1024 x 768 screen) that
    // pass the test.
    template<typename Test>
    int count_pixels(Test test)
    {
        auto pixels = m_keys->pixels((1024 - 480) / 2, (768 - 640) / 2, 480, 580); // above the score line
        int n = 0;
        for (uint32_t p : pixels)
            n += test(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)) ? 1 : 0;
        return n;
    }

    // The fill of the Greek font's glyphs, and the first colour of an explosion's dots.
    int greek_glyph_pixels()
    {
        return count_pixels([](int r, int g, int b) { return std::abs(r - 0x7F) < 24 && std::abs(g - 0xE0) < 24 && b > 230; });
    }
    // The white text of the layout notice, in its band over the score line.
    int notice_pixels()
    {
        auto pixels = m_keys->pixels((1024 - 480) / 2, (768 - 640) / 2 + 556, 480, 28);
        int n = 0;
        for (uint32_t p : pixels)
            n += (p & 0xFFFFFF) == 0xFFFFFF;
        return n;
    }
    int explosion_pixels()
    {
        return count_pixels([](int r, int g, int b) { return r > 235 && g > 120 && b < 70; });
    }
    // Watches for an explosion for a while after the keys went.
    bool explosion_seen(std::chrono::milliseconds within = 1500ms)
    {
        return eventually([&] { return explosion_pixels() >= 8; }, within);
    }

    std::unique_ptr<testsupport::XKeys> m_keys;
    std::unique_ptr<ChildProcess> m_launcher;
    std::unique_ptr<ChildProcess> m_game;
};

constexpr int bottom_row[] = { xkey::Z, xkey::X, xkey::C, xkey::V, xkey::B, xkey::N, xkey::M };

TEST_F(LettersGame, GreekSmallLettersHitOnTheGreekLayoutMissedOnTheEnglishThenEscHandsBack)
{
    auto launcher = start_launcher();
    ASSERT_FALSE(launcher.empty());
    auto menu = start_letters({ "/run", "x|" + launcher });
    ASSERT_FALSE(menu.empty());
    auto game = choose(menu, 3, 14); // Greek small letters, bottom row; the middle speed
    ASSERT_FALSE(game.empty());

    ASSERT_TRUE(eventually([&] { return greek_glyph_pixels() > 100; }, 8s)) << "no Greek letter fell";
    m_session->screenshot(m_folder + "falling.png");

    // English layout: every key of the row is typed, nothing is hit, and the
    // field says why.
    EXPECT_EQ(notice_pixels(), 0);
    m_keys->lock_group(english_group);
    for (int key : bottom_row) {
        m_keys->tap(key);
        EXPECT_EQ(explosion_pixels(), 0) << "a letter was hit on the English layout";
    }
    EXPECT_GT(greek_glyph_pixels(), 100) << "the letters are still there";
    EXPECT_TRUE(eventually([&] { return notice_pixels() > 40; }, 2s)) << "nothing says to switch the keyboard";
    m_session->screenshot(m_folder + "notice.png");

    // Another program switches to Greek: the same keys now hit.
    m_keys->lock_group(greek_group);
    ASSERT_EQ(m_keys->group(), greek_group);
    bool exploded = false;
    for (int key : bottom_row) {
        m_keys->tap(key, 40);
        if ((exploded = explosion_seen(60ms)))
            break;
    }
    EXPECT_TRUE(exploded) << "no explosion after typing on the Greek layout";
    EXPECT_TRUE(eventually([&] { return notice_pixels() == 0; }, 2s)) << "the notice stays on the right layout";
    m_session->screenshot(m_folder + "explosion.png");

    // Esc ends the game and the launcher comes back.
    m_keys->tap(xkey::Escape);
    auto status = m_game->wait_for(5s);
    ASSERT_TRUE(status.has_value()) << "Esc did not end the game";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(eventually([&] { return property(launcher, "WM_STATE").find("Normal") != std::string::npos; }));
}

// Esc is a key press, however short and whatever was typed before it: a
// press and release that both fall between two frames still end the game.
TEST_F(LettersGame, OneShortEscAfterTypingEndsTheGame)
{
    auto menu = start_letters();
    ASSERT_FALSE(menu.empty());
    auto game = choose(menu, 3, 13); // the slowest frames: the widest gap between two readings
    ASSERT_FALSE(game.empty());
    m_keys->lock_group(greek_group);
    for (int key : bottom_row)
        m_keys->tap(key, 20);
    m_keys->press(xkey::Escape);
    m_keys->release(xkey::Escape);
    auto status = m_game->wait_for(5s);
    ASSERT_TRUE(status.has_value()) << "one short Esc was ignored";
    EXPECT_EQ(*status, 0);
}

// In play the game stands on the games' window back end and its engine's own
// X connection: no desktop toolkit is loaded (its boxes come from the box
// program), and without a sound device no media library either.
TEST_F(LettersGame, InPlayItLoadsNoDesktopToolkitOrMediaLibrary)
{
    auto menu = start_letters();
    ASSERT_FALSE(menu.empty());
    auto game = choose(menu, 3, 15);
    ASSERT_FALSE(game.empty());
    ASSERT_TRUE(m_game->running());
    for (char const* library : { "libgtk-3", "libgdk-3", "libgdk_pixbuf", "libgst" })
        EXPECT_FALSE(testsupport::maps_library(m_game->pid(), library)) << library;
    m_keys->tap(xkey::Escape);
    EXPECT_TRUE(m_game->wait_for(5s).has_value());
}

TEST_F(LettersGame, CapsLockTypesEnglishCapitals)
{
    auto menu = start_letters();
    ASSERT_FALSE(menu.empty());
    auto game = choose(menu, 8, 14); // English capitals, Caps Lock counts
    ASSERT_FALSE(game.empty());
    m_keys->lock_group(english_group);
    auto english_pixels = [&] {
        return count_pixels([](int r, int g, int b) { return r > 240 && std::abs(g - 0xE1) < 20 && std::abs(b - 0x4D) < 20; });
    };
    auto strict_explosion = [&] { return count_pixels([](int r, int g, int b) { return r > 235 && g > 120 && b < 40; }) >= 8; };
    static constexpr int letter_keys[] = { 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 38, 39, 40, 41, 42, 43, 44, 45, 46,
        52, 53, 54, 55, 56, 57, 58 };
    ASSERT_TRUE(eventually([&] { return english_pixels() > 100; }, 8s)) << "no letter fell";
    // Without Caps Lock or Shift a key types no capital.
    for (int key : letter_keys) {
        m_keys->tap(key, 30);
        EXPECT_FALSE(strict_explosion()) << "key " << key << " hit a capital without Caps Lock";
    }
    m_keys->tap(66); // Caps Lock
    ASSERT_TRUE(m_keys->caps_lock());
    bool exploded = false;
    for (int key : letter_keys) {
        m_keys->tap(key, 30);
        if ((exploded = eventually(strict_explosion, 40ms)))
            break;
    }
    EXPECT_TRUE(exploded) << "Caps Lock did not type the capital";
    m_keys->tap(xkey::Escape);
    EXPECT_TRUE(m_game->wait_for(5s).has_value());
}

TEST_F(LettersGame, AccentedVowelsTypedWithTheDeadKey)
{
    auto menu = start_letters();
    ASSERT_FALSE(menu.empty());
    auto game = choose(menu, 10, 15); // the accented letters, fast
    ASSERT_FALSE(game.empty());
    m_keys->lock_group(greek_group);
    auto specialgr_pixels = [&] {
        return count_pixels([](int r, int g, int b) { return r > 235 && std::abs(g - 0xB0) < 24 && std::abs(b - 0x60) < 30; });
    };
    // First the accent key with Shift (dialytika) before each of ε ο α η ω:
    // nothing may be hit, which also shows the dead key is pending (a vowel
    // after no dead key would hit its accented entry). Then the accent key
    // alone (tonos) before each vowel, until a letter goes up in an explosion.
    bool exploded = false;
    for (int round = 0; round < 6 && !exploded; ++round) {
        ASSERT_TRUE(eventually([&] { return specialgr_pixels() > 100; }, 8s)) << "no accented letter fell";
        for (int vowel : { xkey::E, xkey::O, xkey::A, xkey::H, xkey::V }) {
            m_keys->chord(xkey::ShiftLeft, xkey::Accent, 30);
            m_keys->tap(vowel, 30);
            ASSERT_FALSE(explosion_seen(40ms)) << "a vowel after the dialytika hit a letter";
        }
        for (int vowel : { xkey::E, xkey::Y, xkey::I, xkey::O, xkey::A, xkey::H, xkey::V }) {
            m_keys->tap(xkey::Accent, 30);
            m_keys->tap(vowel, 30);
            if (explosion_seen(40ms)) {
                exploded = true;
                break;
            }
        }
    }
    EXPECT_TRUE(exploded) << "no accented vowel was hit with the dead key";
    m_keys->tap(xkey::Escape);
    EXPECT_TRUE(m_game->wait_for(5s).has_value());
}

TEST_F(LettersGame, NoSoundDeviceIsToldOnceBeforeTheMenu)
{
    ChildProcess::Options options;
    options.environment = environment();
    options.output_file = m_folder + "letters.log";
    m_game = std::make_unique<ChildProcess>(ChildProcess::start({ LETTERS_EXE }, options));
    std::string box;
    bool shown = eventually([&] { return !(box = visible(std::string(letters::no_sound_title))).empty(); }, 10s);
    if (!shown)
        GTEST_SKIP() << "this machine has a sound device";
    EXPECT_TRUE(visible("Πληκτρολόγιο").empty()) << "the menu came before the sound message";
    m_session->xdotool({ "windowfocus", "--sync", box });
    m_session->xdotool({ "key", "Return" });
    ASSERT_TRUE(eventually([&] { return !visible("Πληκτρολόγιο").empty(); }));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(visible(std::string(letters::no_sound_title)).empty()) << "the message came twice";
    m_keys->tap(xkey::Escape);
    EXPECT_TRUE(m_game->wait_for(5s).has_value());
}

TEST_F(LettersGame, AMissingDataFileStopsTheStart)
{
    // A copy of the game whose Font folder lacks numbers.PNG alone.
    namespace fs = std::filesystem;
    fs::path games = fs::path(LETTERS_EXE).parent_path();
    fs::path copy = m_folder + "Games";
    fs::create_directories(copy);
    fs::copy(games / "Font", copy / "Font", fs::copy_options::recursive);
    fs::copy(games / "Media", copy / "Media", fs::copy_options::recursive);
    fs::copy_file(LETTERS_EXE, copy / "Letters");
    // Its boxes come from the box program beside it, as installed.
    fs::copy_file(games / "morvane-box", copy / "morvane-box");
    fs::remove(copy / "Font" / "numbers.PNG");

    ChildProcess::Options options;
    options.environment = environment();
    m_game = std::make_unique<ChildProcess>(ChildProcess::start({ (copy / "Letters").string() }, options));
    std::string box;
    ASSERT_TRUE(eventually(
        [&] {
            if (auto sound = visible(std::string(letters::no_sound_title)); !sound.empty()) {
                m_session->xdotool({ "windowfocus", "--sync", sound });
                m_session->xdotool({ "key", "Return" });
                return false;
            }
            return !(box = visible(std::string(letters::missing_files_title))).empty();
        },
        10s))
        << "no missing-files message";
    EXPECT_TRUE(visible("Πληκτρολόγιο").empty()) << "no menu is shown";
    m_session->xdotool({ "windowfocus", "--sync", box });
    m_session->xdotool({ "key", "Return" });
    auto status = m_game->wait_for(5s);
    ASSERT_TRUE(status.has_value()) << "the program went on";
    EXPECT_NE(*status, 0);
}

TEST_F(LettersGame, ASecondCopyIsToldAndEndsAlone)
{
    auto menu = start_letters();
    ASSERT_FALSE(menu.empty());
    ChildProcess::Options options;
    options.environment = environment();
    auto second = ChildProcess::start({ LETTERS_EXE }, options);
    std::string box;
    ASSERT_TRUE(eventually(
        [&] {
            if (auto sound = visible(std::string(letters::no_sound_title)); !sound.empty()) {
                m_session->xdotool({ "windowfocus", "--sync", sound });
                m_session->xdotool({ "key", "Return" });
                return false;
            }
            return !(box = visible("Letters")).empty();
        },
        10s))
        << "no message for the second copy";
    m_session->xdotool({ "windowfocus", "--sync", box });
    m_session->xdotool({ "key", "Return" });
    auto status = second.wait_for(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(m_game->running());
    m_session->xdotool({ "windowfocus", "--sync", menu });
    m_keys->tap(xkey::Escape);
    EXPECT_TRUE(m_game->wait_for(5s).has_value());
}

TEST_F(LettersGame, EscInTheMenuEndsTheProgramWithoutAGameAndHandsBack)
{
    auto launcher = start_launcher();
    ASSERT_FALSE(launcher.empty());
    auto menu = start_letters({ "/run", "x|" + launcher });
    ASSERT_FALSE(menu.empty());
    m_session->xdotool({ "windowfocus", "--sync", menu });
    m_keys->tap(xkey::Escape);
    auto status = m_game->wait_for(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(eventually([&] { return property(launcher, "WM_STATE").find("Normal") != std::string::npos; }))
        << "the pupil is left without the front end";
}

// Every choice of both menus shows whole inside the window's client area:
// its rectangle fits, and its text (the dark brown of the menu pictures) is
// on the screen inside it.
TEST_F(LettersGame, EveryMenuChoiceAndItsTextIsInsideTheWindow)
{
    auto menu = start_letters();
    ASSERT_FALSE(menu.empty());
    auto const [left, top, width, height] = geometry(menu);
    // The text's dark brown, not the lighter brown of the buttons' outlines.
    auto text_pixels = [&](letters::HotSpot const& spot) {
        int n = 0;
        for (uint32_t p : m_keys->pixels(left + spot.left, top + spot.top, spot.width, spot.height))
            n += (p >> 16 & 0xFF) < 95 && (p >> 8 & 0xFF) < 65 && (p & 0xFF) < 40;
        return n;
    };
    auto check = [&](letters::HotSpot const& spot, std::string const& name) {
        EXPECT_TRUE(spot.left >= 0 && spot.top >= 0 && spot.left + spot.width <= width && spot.top + spot.height <= height)
            << name << " reaches outside the " << width << " x " << height << " window";
        EXPECT_GT(text_pixels(spot), 20) << name << ": no text inside it on the screen";
    };
    ASSERT_TRUE(eventually([&] { return text_pixels(letters::letter_set_choices[0].area) > 20; })) << "the menu is not drawn";
    for (size_t i = 0; i < letters::letter_set_choices.size(); ++i)
        check(letters::letter_set_choices[i].area, "Label" + std::to_string(i + 1));

    click(menu, letters::letter_set_choices[0].area);
    ASSERT_TRUE(eventually([&] { return text_pixels(letters::speed_choices[2].area) > 20; })) << "no speed menu";
    for (size_t i = 0; i < letters::speed_choices.size(); ++i)
        check(letters::speed_choices[i].area, "Label" + std::to_string(i + 13));
    // One column: the speed buttons share their left edge and width.
    for (auto const& speed : letters::speed_choices) {
        EXPECT_EQ(speed.area.left, letters::speed_choices[0].area.left);
        EXPECT_EQ(speed.area.width, letters::speed_choices[0].area.width);
    }
    m_keys->tap(xkey::Escape);
    EXPECT_TRUE(m_game->wait_for(5s).has_value());
}

class LettersNotice : public LettersGame, public testing::WithParamInterface<bool> { };

TEST_P(LettersNotice, MixedSetShowsTheNoticeThenTheSpeeds)
{
    bool click_it = GetParam();
    auto menu = start_letters();
    ASSERT_FALSE(menu.empty());
    auto geometry = m_session->xdotool({ "getwindowgeometry", "--shell", menu }).output;
    int left = std::atoi(geometry.substr(geometry.find("X=") + 2).c_str());
    int top = std::atoi(geometry.substr(geometry.find("Y=") + 2).c_str());
    auto const& slow = letters::speed_choices[0].area;
    auto slow_is_green = [&] {
        auto p = m_keys->pixels(left + slow.left + 8, top + slow.top + 8, 1, 1);
        return !p.empty() && (p[0] >> 8 & 0xFF) > 0xE0 && (p[0] >> 16 & 0xFF) < 0xD8 && (p[0] & 0xFF) < 0xD0;
    };
    click(menu, letters::letter_set_choices[8].area); // all English letters
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(slow_is_green()) << "the speed menu came without the notice";
    if (click_it) {
        click(menu, { 300, 300, 10, 10 });
        EXPECT_TRUE(eventually(slow_is_green, 1s)) << "a click on the notice did not show the speeds";
    } else {
        std::this_thread::sleep_for(3500ms);
        EXPECT_FALSE(slow_is_green()) << "the notice went before its five seconds";
        EXPECT_TRUE(eventually(slow_is_green, 3s)) << "the speeds did not follow the notice";
    }
    click(menu, slow);
    EXPECT_TRUE(eventually([&] {
        auto game = visible("Πληκτρολόγιο");
        return !game.empty() && game != menu;
    })) << "the game did not start";
    m_keys->tap(xkey::Escape);
    EXPECT_TRUE(m_game->wait_for(5s).has_value());
}

INSTANTIATE_TEST_SUITE_P(Ways, LettersNotice, testing::Values(true, false),
    [](auto const& info) { return std::string(info.param ? "Clicked" : "FiveSeconds"); });


}
