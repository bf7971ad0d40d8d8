// The pointer on a real X display: moved by the program, as the X server and
// another client see it, and a real double click on a hot-spot label over a
// picture box arriving as its own event.

#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Pointer.h"
#include "tests/support/WindowTest.h"

namespace {

using namespace platform::ui;
using namespace std::chrono_literals;

class Pointer : public testsupport::WindowTest { };

TEST_F(Pointer, MovedByTheProgramWhereverItWas)
{
    xdotool({ "mousemove", "--sync", "17", "23" });
    EXPECT_EQ(pointer_position(), (Point { 17, 23 }));
    move_pointer(400, 300);
    EXPECT_TRUE(pump_until([] { return pointer_position() == Point { 400, 300 }; }));
    // Another client sees it there too.
    EXPECT_EQ(xdotool({ "getmouselocation" }).output.substr(0, 11), "x:400 y:300");
    move_pointer(799, 0);
    EXPECT_TRUE(pump_until([] { return pointer_position() == Point { 799, 0 }; }));
}

TEST_F(Pointer, RealDoubleClickOnAHotSpotIsItsOwnEventAfterTwoPresses)
{
    Form form(BorderStyle::None);
    form.set_caption("DoubleClick");
    PictureBox picture(form, 0, 0, 300, 200, platform::rgb(0, 0, 255));
    Label spot(form, 100, 50, 54, 47);
    spot.set_back_style(BackStyle::Transparent);
    std::vector<std::string> events;
    spot.on_mouse_down([&](MouseEvent const& e) { events.push_back("down" + std::to_string(e.button)); });
    spot.on_double_click([&] { events.push_back("double"); });
    int picture_doubles = 0;
    picture.on_double_click([&] { ++picture_doubles; });
    form.resize(300, 200);
    form.move(0, 0);
    show_and_wait(form);

    xdotool({ "mousemove", "--sync", "120", "70" });
    xdotool({ "click", "--repeat", "2", "--delay", "80", "1" });
    ASSERT_TRUE(pump_until([&] { return events.size() >= 3; })) << events.size();
    EXPECT_EQ(events, (std::vector<std::string> { "down1", "down1", "double" }));

    // Two clicks far apart in time are two single clicks; a right double click is none.
    events.clear();
    xdotool({ "click", "1" });
    std::this_thread::sleep_for(600ms);
    xdotool({ "click", "1" });
    xdotool({ "click", "--repeat", "2", "--delay", "80", "3" });
    ASSERT_TRUE(pump_until([&] { return events.size() >= 4; }));
    for (int i = 0; i < 20; ++i)
        do_events();
    EXPECT_EQ(events, (std::vector<std::string> { "down1", "down1", "down2", "down2" }));
    EXPECT_EQ(picture_doubles, 0) << "the double click went to the picture under the label";
}

}
