// The box program on a real display with a window manager: found by its
// title, it shows what the box draws, and answers through its exit status.

#include "games/shell/box/BoxView.h"
#include "platform/ui/Input.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GameWindowTest.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using namespace morvane::box;

namespace {

char const* const title = "Μήνυμα παιχνιδιού";
char const* const text = "Δεν βρέθηκε συσκευή ήχου. Το παιχνίδι θα παίξει χωρίς ήχο.";

class BoxWindow : public testsupport::GameWindowTest {
protected:
    void SetUp() override { start_session(1024, 768); }

    // A Yes/No/Cancel question with No as its default.
    ChildProcess start_box() const
    {
        return start_program(BOX_EXE,
            { title, text, std::to_string(int(Icon::Question)), std::to_string(int(Buttons::YesNoCancel)),
                std::to_string(int(Answer::No)) },
            "box.log");
    }
    std::string box_window() const
    {
        std::string window;
        EXPECT_TRUE(testsupport::eventually([&] { return !(window = visible(title)).empty(); }, 20s)) << "no box";
        return window;
    }

    BoxView view() const { return BoxView(text, Icon::Question, Buttons::YesNoCancel, Answer::No); }

    // The window's inner area shows exactly that picture (eventually: it may
    // be on its way).
    bool shows(std::string const& window, Raster const& picture)
    {
        auto g = geometry(window);
        if (g[2] != picture.width() || g[3] != picture.height())
            return false;
        return testsupport::eventually([&] {
            auto shot = screen();
            if (shot.width == 0)
                return false;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (shot.at(g[0] + x, g[1] + y) != picture.pixel(x, y))
                        return false;
            return true;
        }, 10s);
    }

    int answer_of(ChildProcess& box)
    {
        auto status = box.wait_for(10s);
        EXPECT_TRUE(status.has_value()) << "the box did not end";
        return status.value_or(-1);
    }
};

}

TEST_F(BoxWindow, ItShowsItsTitleAndTextWithoutGtkAndReturnPressesTheDefaultButton)
{
    auto box = start_box();
    auto window = box_window();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(shows(window, view().paint())) << "the box's picture, the focus on No";
    EXPECT_NE(property(window, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
    for (char const* library : { "libgtk", "libgdk" })
        EXPECT_FALSE(testsupport::maps_library(box.pid(), library)) << library;
    press(window, "Return");
    EXPECT_EQ(answer_of(box), int(Answer::No));
}

TEST_F(BoxWindow, EscAndTheCloseBoxGiveTheAnswerOnClose)
{
    for (char const* keys : { "Escape", "alt+F4" }) {
        SCOPED_TRACE(keys);
        auto box = start_box();
        auto window = box_window();
        ASSERT_FALSE(window.empty());
        press(window, keys);
        EXPECT_EQ(answer_of(box), int(Answer::Cancel));
    }
}

TEST_F(BoxWindow, TabMovesTheFocusAndAClickPressesAnotherButton)
{
    auto box = start_box();
    auto window = box_window();
    ASSERT_FALSE(window.empty());
    auto moved = view();
    moved.key(platform::ui::KeyCode::Tab, 0);
    press(window, "Tab");
    EXPECT_TRUE(shows(window, moved.paint())) << "the focus on Cancel";
    auto yes = moved.button_area(0);
    auto g = geometry(window);
    move_to(g[0] + yes.x + yes.width / 2, g[1] + yes.y + yes.height / 2);
    click(1);
    EXPECT_EQ(answer_of(box), int(Answer::Yes));
}
