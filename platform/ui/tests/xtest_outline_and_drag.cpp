// Shaped windows, drags that leave the window, and the Ctrl state on a real
// display: a click in a cut-off corner reaches the window below; motion and
// release during a drag arrive however far the pointer goes; Ctrl pressed
// alone reports Ctrl.

#include "platform/ui/PictureBox.h"
#include "platform/ui/Screen.h"
#include "tests/support/WindowTest.h"

namespace {

using namespace platform::ui;
class OutlineAndDrag : public testsupport::WindowTest { };
using namespace std::chrono_literals;

TEST_F(OutlineAndDrag, AClickInACutOffCornerReachesTheWindowBelow)
{
    Form below(BorderStyle::None);
    below.set_caption("Below");
    below.set_bounds(0, 0, 400, 300);
    PictureBox under(below, 0, 0, 400, 300, 0x00FF00);
    int under_presses = 0;
    under.on_mouse_down([&](MouseEvent const&) { ++under_presses; });
    show_and_wait(below);

    Form shaped(BorderStyle::None);
    shaped.set_caption("Shaped");
    shaped.set_bounds(50, 50, 200, 150);
    PictureBox field(shaped, 0, 0, 200, 150, 0xFF0000);
    std::vector<MouseEvent> presses;
    field.on_mouse_down([&](MouseEvent const& e) { presses.push_back(e); });
    // The rectangle with its top-left corner cut off along a diagonal of 40 pixels.
    std::vector<Point> outline { { 0, 40 }, { 40, 0 }, { 200, 0 }, { 200, 150 }, { 0, 150 } };
    shaped.set_outline(outline);
    show_and_wait(shaped);

    auto pixel = [&](int x, int y) {
        return on_display({ "import", "-window", "root", "-crop", "1x1+" + std::to_string(x) + "+" + std::to_string(y),
            "-depth", "8", "txt:-" }).output;
    };
    EXPECT_TRUE(pump_until([&] { return pixel(150, 100).find("#FF0000") != std::string::npos; }, 5s));
    EXPECT_NE(pixel(55, 55).find("#00FF00"), std::string::npos) << "the cut corner is drawn";

    // Inside the outline first: a click on the window below raises it over ours.
    xdotool({ "mousemove", "--sync", "150", "100" });
    xdotool({ "click", "1" });
    ASSERT_TRUE(pump_until([&] { return presses.size() == 1; }));
    EXPECT_EQ(presses[0].x, 100);
    EXPECT_EQ(presses[0].y, 50);
    EXPECT_EQ(under_presses, 0);
    xdotool({ "mousemove", "--sync", "55", "55" }); // inside the cut corner
    xdotool({ "click", "1" });
    ASSERT_TRUE(pump_until([&] { return under_presses == 1; }));
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(OutlineAndDrag, ADragKeepsReportingOutsideTheWindowAndTheCtrlKeyReportsItself)
{
    Form form(BorderStyle::None);
    form.set_caption("Dragging");
    form.set_bounds(100, 100, 200, 150);
    PictureBox field(form, 0, 0, 200, 150, 0x0000FF);
    std::vector<MouseEvent> moves, ups;
    std::vector<KeyEvent> keys_down, keys_up;
    field.on_mouse_move([&](MouseEvent const& e) { moves.push_back(e); });
    field.on_mouse_up([&](MouseEvent const& e) { ups.push_back(e); });
    form.on_key_down([&](KeyEvent const& e) { keys_down.push_back(e); });
    form.on_key_up([&](KeyEvent const& e) { keys_up.push_back(e); });
    show_and_wait(form);
    form.activate();

    xdotool({ "mousemove", "--sync", "150", "150" });
    xdotool({ "mousedown", "1" });
    xdotool({ "mousemove", "--sync", "20", "400" }); // far outside, left and below
    ASSERT_TRUE(pump_until([&] { return !moves.empty() && moves.back().x == -80; }))
        << (moves.empty() ? 0 : moves.back().x);
    EXPECT_EQ(moves.back().y, 300);
    EXPECT_EQ(moves.back().button, MouseButton::Left);
    EXPECT_EQ(cursor_position(), (Point { 20, 400 }));
    EXPECT_EQ(moves.back().screen_x, 20);
    EXPECT_EQ(moves.back().screen_y, 400);
    xdotool({ "mouseup", "1" });
    ASSERT_TRUE(pump_until([&] { return ups.size() == 1; }));
    EXPECT_EQ(ups[0].x, -80);

    xdotool({ "mousemove", "--sync", "150", "150" });
    xdotool({ "keydown", "Control_L" });
    xdotool({ "keyup", "Control_L" });
    ASSERT_TRUE(pump_until([&] { return !keys_down.empty() && !keys_up.empty(); }));
    EXPECT_EQ(keys_down[0].key_code, 17);
    EXPECT_EQ(keys_down[0].shift, ShiftMask::Ctrl);
    EXPECT_EQ(keys_up[0].shift, 0);
}

}
