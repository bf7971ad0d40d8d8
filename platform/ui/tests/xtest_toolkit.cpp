// The toolkit on a real X display: timers, hot-spot labels over a picture box,
// the cancel button, message boxes answered through the keyboard.

#include "platform/ui/Application.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

using namespace platform::ui;
using namespace std::chrono_literals;

class Toolkit : public testsupport::WindowTest { };

TEST_F(Toolkit, ScreenIsTheVirtualDisplay)
{
    EXPECT_EQ(screen_size(), (Size { 800, 600 }));
    auto area = screen_work_area();
    EXPECT_GT(area.width, 0);
    EXPECT_LE(area.width, 800);
}

TEST_F(Toolkit, ShortTimerTicksAt64HertzAndIsNeverReentered)
{
    Timer timer(1);
    int ticks = 0;
    int depth = 0;
    int deepest = 0;
    timer.on_tick([&] {
        ++ticks;
        ++depth;
        deepest = std::max(deepest, depth);
        // A nested event loop inside the handler, as the games' ticks have.
        auto until = std::chrono::steady_clock::now() + 20ms;
        while (std::chrono::steady_clock::now() < until)
            do_events();
        --depth;
    });
    timer.set_enabled(true);
    auto start = std::chrono::steady_clock::now();
    pump_until([&] { return std::chrono::steady_clock::now() - start >= 1s; });
    timer.set_enabled(false);
    EXPECT_EQ(deepest, 1);
    // A handler longer than the period gets one tick after the other, never
    // more than the 64 a second of the schedule; a 1 ms timer firing at 1 kHz
    // or missed ticks caught up in bursts would be far more.
    EXPECT_GE(ticks, 20);
    EXPECT_LE(ticks, 66);

    int light_ticks = 0;
    timer.on_tick([&] { ++light_ticks; });
    timer.set_enabled(true);
    start = std::chrono::steady_clock::now();
    pump_until([&] { return std::chrono::steady_clock::now() - start >= 1s; });
    // Never more than the schedule's 64 (+1 for the edges); fewer only when a
    // busy machine keeps the process from running (missed ticks are dropped).
    EXPECT_GE(light_ticks, 40);
    EXPECT_LE(light_ticks, 66);
}

TEST_F(Toolkit, HotSpotLabelOverAPictureGetsButtonsInClassicNumbers)
{
    Form form(BorderStyle::None);
    form.set_caption("HotSpots");
    PictureBox picture(form, 0, 0, 300, 200, platform::rgb(0, 0, 255));
    Label spot(form, 100, 50, 40, 30);
    spot.set_back_style(BackStyle::Transparent);
    std::vector<MouseEvent> downs;
    int picture_downs = 0;
    spot.on_mouse_down([&](MouseEvent const& e) { downs.push_back(e); });
    picture.on_mouse_down([&](MouseEvent const&) { ++picture_downs; });
    form.resize(300, 200);
    form.move(0, 0);
    show_and_wait(form);

    // Inside the spot: left, right, middle; then one left click on the picture beside it.
    xdotool({ "mousemove", "--sync", "110", "60" });
    for (char const* button : { "1", "3", "2" })
        xdotool({ "click", button });
    xdotool({ "mousemove", "--sync", "250", "150" });
    xdotool({ "click", "1" });
    ASSERT_TRUE(pump_until([&] { return downs.size() == 3 && picture_downs == 1; }));
    EXPECT_EQ(downs[0].button, MouseButton::Left);
    EXPECT_EQ(downs[1].button, MouseButton::Right);
    EXPECT_EQ(downs[2].button, MouseButton::Middle);
    EXPECT_EQ(downs[0].x, 10);
    EXPECT_EQ(downs[0].y, 10);

    // The picture shows its image: its blue and, after a refresh, a red square.
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            picture.image().set_pixel(x, y, platform::rgb(255, 0, 0));
    picture.refresh({ 10, 10, 10, 10 });
    auto pixel_at = [&](int x, int y) {
        auto r = on_display({ "import", "-window", "root", "-crop",
            "1x1+" + std::to_string(x) + "+" + std::to_string(y), "-depth", "8", "txt:-" });
        return r.output;
    };
    EXPECT_TRUE(pump_until([&] { return pixel_at(15, 15).find("#FF0000") != std::string::npos; }, 5s));
    EXPECT_NE(pixel_at(50, 150).find("#0000FF"), std::string::npos);
}

TEST_F(Toolkit, LabelShowsItsTextBorderAndColours)
{
#ifdef MORVANE_GAME_WINDOWS
    GTEST_SKIP() << "the games' window back end draws no label text (its labels are hot-spots)";
#endif
    Form form(BorderStyle::None);
    form.set_caption("Labels");
    form.set_background(platform::rgb(0, 128, 0));
    form.set_bounds(0, 0, 300, 100);
    Label label(form, 20, 20, 200, 40, "Αναμονή");
    label.set_border(LabelBorder::FixedSingle);
    label.set_background(platform::rgb(255, 255, 255));
    label.set_foreground(platform::rgb(0, 0, 255));
    label.set_alignment(Alignment::Center);
    Font font;
    font.size_points = 14;
    font.bold = true;
    label.set_font(font);
    show_and_wait(form);

    std::string pixels;
    auto grab = [&] {
        pixels = on_display({ "import", "-window", "root", "-crop", "300x100+0+0", "-depth", "8", "txt:-" }).output;
        return pixels.find("#0000FF") != std::string::npos;
    };
    ASSERT_TRUE(pump_until(grab, 5s)) << "no text in the label's colour";
    auto at = [&](int x, int y) {
        auto key = std::to_string(x) + "," + std::to_string(y) + ":";
        auto line = pixels.find("\n" + key);
        return line == std::string::npos ? std::string() : pixels.substr(pixels.find('#', line), 7);
    };
    EXPECT_EQ(at(20, 20), "#000000");  // the border
    EXPECT_EQ(at(219, 59), "#000000");
    EXPECT_EQ(at(24, 24), "#FFFFFF");  // the label's background
    EXPECT_EQ(at(10, 10), "#008000");  // the form's
    // Centred: the text's leftmost pixel is well right of the label's left edge.
    int leftmost = 300;
    for (int y = 21; y < 59; ++y)
        for (int x = 21; x < 219; ++x)
            if (at(x, y) == "#0000FF")
                leftmost = std::min(leftmost, x);
    EXPECT_GT(leftmost, 60);
    EXPECT_LT(leftmost, 120);
}

TEST_F(Toolkit, EscPressesTheCancelButtonEvenOutOfSight)
{
    Form form(BorderStyle::None);
    form.set_caption("EscForm");
    CommandButton cancel(form, -35, -35, 25, 25, "Cancel");
    int clicks = 0;
    cancel.on_click([&] { ++clicks; });
    form.set_cancel_button(&cancel);
    std::vector<int> keys;
    form.on_key_down([&](KeyEvent const& key) { keys.push_back(key.key_code); });
    form.set_bounds(100, 100, 200, 100);
    show_and_wait(form);
    form.activate();
    auto id = form.x11_id_text();
    xdotool({ "windowfocus", "--sync", id });
    xdotool({ "key", "a" });
    xdotool({ "key", "Escape" });
    ASSERT_TRUE(pump_until([&] { return clicks == 1; }));
    EXPECT_EQ(keys, std::vector<int> { 'A' });

    // The window keeps its place and size, and has no frame.
    auto geometry = xdotool({ "getwindowgeometry", id }).output;
    EXPECT_NE(geometry.find("Position: 100,100"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 200x100"), std::string::npos) << geometry;
}

TEST_F(Toolkit, MessageBoxIsAnsweredFromTheKeyboard)
{
#ifdef MORVANE_GAME_WINDOWS
    GTEST_SKIP() << "the games' boxes come from morvane-box beside the games (their window tests show them)";
#endif
    set_default_title("ToolkitTest");
    auto answer_with = [&](std::string key) {
        return std::async(std::launch::async, [this, key] {
            bool found = testsupport::eventually(
                [&] { return m_session->xdotool({ "search", "--onlyvisible", "--name", "^ToolkitTest$" }).status == 0; });
            auto id = m_session->xdotool({ "search", "--onlyvisible", "--name", "^ToolkitTest$" }).output;
            m_session->xdotool({ "windowfocus", "--sync", id.substr(0, id.find('\n')) });
            m_session->xdotool({ "key", key });
            return found;
        });
    };
    auto helper = answer_with("Return");
    EXPECT_EQ(message_box("Γεια σου", {}, Icon::Information, Buttons::YesNo), Answer::Yes);
    EXPECT_TRUE(helper.get());
    helper = answer_with("Escape");
    EXPECT_EQ(message_box("Άκυρο;", {}, Icon::Question, Buttons::OkCancel), Answer::Cancel);
    EXPECT_TRUE(helper.get());

    // The scripted answerer replaces the boxes and sees what they would show.
    std::vector<DialogRequest> seen;
    set_dialog_script([&](DialogRequest const& request) {
        seen.push_back(request);
        return DialogResult { Answer::No, {} };
    });
    EXPECT_EQ(message_box("Ερώτηση", "Τίτλος", Icon::Warning, Buttons::YesNo), Answer::No);
    set_dialog_script({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Ερώτηση");
    EXPECT_EQ(seen[0].icon, Icon::Warning);
}

}

namespace {

TEST_F(Toolkit, PictureShowsLargeAndSmallPartsToTheLastPixelOfEveryEdge)
{
    // Large parts go through memory shared with the X server, small ones
    // through the socket: both must put every pixel where it belongs, up to
    // the box's edges, and each must see what the other left.
    int const w = 300, h = 200;
    Form form(BorderStyle::None);
    form.set_caption("SharedUpload");
    PictureBox picture(form, 0, 0, w, h, platform::rgb(0, 0, 255));
    form.resize(w, h);
    form.move(0, 0);
    show_and_wait(form);

    auto pattern = [](int x, int y, int shift) {
        return platform::rgb(uint8_t(x * 7 + shift), uint8_t(y * 5 + shift), uint8_t(0x55 + shift));
    };
    auto draw = [&](Rect r, int shift) {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                picture.image().set_pixel(x, y, pattern(x, y, shift));
    };
    auto hex = [](platform::Color c) {
        char text[8];
        std::snprintf(text, sizeof text, "#%06X", unsigned(c & 0xFFFFFF));
        return std::string(text);
    };
    // Every pixel on the edges of the box, and a cross through the middle.
    auto shows = [&](auto expected) {
        return pump_until([&] {
            auto pixels = screen_pixels(0, 0, w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1 || x == w / 2 || y == h / 2;
                    if (edge && pixels[size_t(y) * w + x] != hex(expected(x, y)))
                        return false;
                }
            return true;
        }, 10s);
    };

    // Twice: shared memory is taken once large parts come one after the other.
    draw({ 0, 0, w, h }, 20);
    picture.refresh();
    draw({ 0, 0, w, h }, 0);
    picture.refresh();
    EXPECT_TRUE(shows([&](int x, int y) { return pattern(x, y, 0); })) << "the whole box";

    // A large part at the bottom right corner, then a small one at the top left.
    Rect const corner { 120, 80, w - 120, h - 80 };
    Rect const small { 0, 0, 10, 10 };
    draw(corner, 40);
    picture.refresh(corner);
    draw(small, 80);
    picture.refresh(small);
    auto after = [&](int x, int y) {
        if (small.contains(x, y))
            return pattern(x, y, 80);
        return corner.contains(x, y) ? pattern(x, y, 40) : pattern(x, y, 0);
    };
    EXPECT_TRUE(shows(after)) << "the corner and the small part";

    // Parts changed but not refreshed stay off the screen.
    draw({ 0, 0, w, h }, 120);
    picture.refresh(Rect { 0, h - 1, w, 1 });
    EXPECT_TRUE(shows([&](int x, int y) { return y == h - 1 ? pattern(x, y, 120) : after(x, y); }))
        << "only the refreshed bottom row";
}

}
