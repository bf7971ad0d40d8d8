// The input the games read, on a real X display: pointer motion over a
// picture box in the box's own pixels, and key down with the key codes of
// the arrows, Backspace and Delete.

#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/KeyboardLayout.h"
#include "platform/ui/Timer.h"
#include "platform/ui/base/X11Display.h"
#include "tests/support/WindowTest.h"
#include "tests/support/XKeys.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <X11/Xlib.h>
#undef None
#undef ShiftMask


namespace {

using namespace platform::ui;
using namespace std::chrono_literals;

// The shared fixture, and a form made active so that it has the keyboard.
class GameInput : public testsupport::WindowTest {
protected:
    void show_and_focus(Form& form)
    {
        show_and_wait(form);
        form.activate();
        xdotool({ "windowfocus", "--sync", form.x11_id_text() });
        for (int i = 0; i < 10; ++i)
            do_events();
    }

    // A borderless window with a picture box that keeps the keys typed on it.
    struct KeyWindow {
        Form form { BorderStyle::None };
        PictureBox picture { form, 0, 0, 200, 100 };
        std::vector<KeyEvent> typed;

        explicit KeyWindow(std::string const& caption)
        {
            form.set_caption(caption);
            form.set_bounds(100, 100, 200, 100);
            form.on_key_down([this](KeyEvent const& key) { typed.push_back(key); });
        }
    };
};

TEST_F(GameInput, PointerMotionOverAPictureBoxIsInTheBoxsPixels)
{
    Form form(BorderStyle::None);
    form.set_caption("Motion");
    form.set_bounds(0, 0, 300, 200);
    PictureBox picture(form, 20, 30, 200, 100);
    std::vector<MouseEvent> moves;
    picture.on_mouse_move([&](MouseEvent const& e) { moves.push_back(e); });
    show_and_focus(form);

    xdotool({ "mousemove", "--sync", "50", "60" });
    ASSERT_TRUE(pump_until([&] { return !moves.empty() && moves.back().x == 30 && moves.back().y == 30; }))
        << (moves.empty() ? std::string("no motion") : std::to_string(moves.back().x) + "," + std::to_string(moves.back().y));
    EXPECT_EQ(moves.back().button, 0);
    xdotool({ "mousemove", "--sync", "219", "129" }); // the box's last pixel
    ASSERT_TRUE(pump_until([&] { return moves.back().x == 199 && moves.back().y == 99; }));
    // With the left button held, a move says so.
    xdotool({ "mousedown", "1" });
    xdotool({ "mousemove", "--sync", "120", "80" });
    ASSERT_TRUE(pump_until([&] { return moves.back().x == 100 && moves.back().y == 50; }));
    EXPECT_EQ(moves.back().button, MouseButton::Left);
    xdotool({ "mouseup", "1" });
}

TEST_F(GameInput, KeyDownGivesTheCodesOfTheArrowsBackspaceAndDelete)
{
    Form form(BorderStyle::None);
    form.set_caption("Keys");
    form.set_bounds(100, 100, 200, 100);
    PictureBox picture(form, 0, 0, 200, 100);
    std::vector<int> keys;
    form.on_key_down([&](KeyEvent const& key) { keys.push_back(key.key_code); });
    show_and_focus(form);
    for (char const* key : { "BackSpace", "Delete", "Left", "Up", "Right", "Down", "KP_Delete" })
        xdotool({ "key", key });
    ASSERT_TRUE(pump_until([&] { return keys.size() >= 7; }));
    EXPECT_EQ(keys, (std::vector<int> { 8, 46, 37, 38, 39, 40, 46 }));
}

// The keyboard group decides what a key types, not its code: the A key types
// "a" in the Latin layout and "α" in the Greek one, and the language follows.
TEST_F(GameInput, TheAKeyTypesTheLetterOfTheActiveLayout)
{
    ASSERT_EQ(on_display({ "setxkbmap", "-layout", "us,gr" }).status, 0);
    auto keys = testsupport::XKeys::open(m_session->display());
    ASSERT_TRUE(keys);
    KeyWindow window("Layouts");
    auto& typed = window.typed;
    show_and_focus(window.form);
    std::vector<int> languages;
    for (int group : { 0, 1 }) {
        keys->lock_group(group);
        keys->tap(testsupport::xkey::A);
        ASSERT_TRUE(pump_until([&] { return typed.size() == size_t(group) + 1; })) << "group " << group;
        languages.push_back(keyboard_language());
    }
    EXPECT_EQ(typed[0].text, "a");
    EXPECT_EQ(typed[1].text, "α");
    EXPECT_EQ(typed[0].key_code, 'A');
    EXPECT_EQ(typed[1].key_code, 'A');
    EXPECT_EQ(languages, (std::vector<int> { 1033, 1032 }));
    keys->lock_group(0);
}

// A key that has reached the connection when a tick's frame is written runs
// at once, though nothing more comes: the write reads it into the library's
// own buffers, where the loop's wait on the socket no longer sees it.
TEST_F(GameInput, AKeyReadWithATicksFrameRunsWithoutFurtherInput)
{
    auto keys = testsupport::XKeys::open(m_session->display());
    ASSERT_TRUE(keys);
    KeyWindow window("Key during a frame");
    auto& typed = window.typed;
    show_and_focus(window.form);

    bool readable = false;
    Timer frames(1);
    frames.on_tick([&] {
        frames.set_enabled(false);
        keys->tap(testsupport::xkey::A); // a held key would repeat, and the repeat would be more input
        pollfd fd { XConnectionNumber(x11_display()), POLLIN, 0 };
        readable = poll(&fd, 1, 5000) == 1;
        Rect const corner { 0, 0, 10, 10 };
        window.picture.refresh(std::span<Rect const>(&corner, 1));
    });
    bool waited_too_long = false;
    Timer watchdog(3000);
    watchdog.on_tick([&] { waited_too_long = true; });
    frames.set_enabled(true);
    watchdog.set_enabled(true);
    while (typed.empty() && !waited_too_long)
        wait_for_events();
    EXPECT_TRUE(readable);
    ASSERT_FALSE(typed.empty()) << "the key waited for the watchdog";
    EXPECT_EQ(typed[0].key_code, 'A');
}

}
