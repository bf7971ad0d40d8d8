// Popup menus and modal forms on a real display: a right press opens the
// menu at the pointer, the keyboard skips its separator, Esc dismisses it;
// a modal form keeps input from its owner until Esc unloads it.

#include "platform/ui/CommandButton.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"
#include "tests/support/WindowTest.h"

#include <sstream>

namespace {

using namespace platform::ui;
using namespace std::chrono_literals;

class MenuAndModal : public testsupport::WindowTest {
protected:
    // xdotool steps on another thread, while this one runs a menu or modal loop.
    std::future<void> script(std::vector<std::vector<std::string>> steps)
    {
        return std::async(std::launch::async, [this, steps] {
            for (auto const& step : steps) {
                if (step.size() == 1 && step[0] == "wait")
                    std::this_thread::sleep_for(300ms);
                else
                    m_session->xdotool(step);
            }
        });
    }
    // The ids of the visible popup-menu windows.
    std::string menu_windows()
    {
        auto ids = m_session->xdotool({ "search", "--onlyvisible", "--name", "" }).output;
        std::string menus;
        std::istringstream in(ids);
        for (std::string id; std::getline(in, id);) {
            auto type = m_session->run_on_display({ "xprop", "-id", id, "_NET_WM_WINDOW_TYPE" }).output;
            if (type.find("_NET_WM_WINDOW_TYPE_POPUP_MENU") != std::string::npos)
                menus += id + "\n";
        }
        return menus;
    }
};

TEST_F(MenuAndModal, RightPressOpensTheMenuAtThePointerAndTheKeyboardSkipsTheSeparator)
{
    Form form(BorderStyle::None);
    form.set_caption("MenuHost");
    form.set_bounds(0, 0, 300, 200);
    PictureBox picture(form, 0, 0, 300, 200, 0x336699);
    Menu menu;
    EXPECT_EQ(menu.add_item("Φωτογραφία 3"), 0);
    EXPECT_EQ(menu.add_separator(), 1);
    EXPECT_EQ(menu.add_item("Ιδιότητες"), 2);
    EXPECT_TRUE(menu.is_separator(1));
    EXPECT_EQ(menu.caption(2), "Ιδιότητες");
    std::vector<std::optional<int>> chosen;
    picture.on_mouse_down([&](MouseEvent const& e) {
        if (e.button == MouseButton::Right)
            chosen.push_back(menu.popup());
    });
    show_and_wait(form);

    // Opened and chosen from the keyboard: Down, Down (over the separator),
    // Return. The steps run beside the menu's own loop, which the press runs.
    std::string geometry;
    bool open_seen = false;
    auto steps = std::async(std::launch::async, [&] {
        m_session->xdotool({ "mousemove", "--sync", "100", "80" });
        m_session->xdotool({ "click", "3" });
        std::string menus;
        testsupport::eventually([&] { return !(menus = menu_windows()).empty(); }, 5s);
        if (!menus.empty())
            geometry = m_session->xdotool({ "getwindowgeometry", menus.substr(0, menus.find('\n')) }).output;
        open_seen = menu.is_open();
        for (char const* key : { "Down", "Down", "Return" })
            m_session->xdotool({ "key", key });
    });
    ASSERT_TRUE(pump_until([&] { return chosen.size() == 1; }));
    steps.wait();
    // The real popup-menu window was on screen, with its top-left corner at the pointer.
    EXPECT_TRUE(open_seen);
    EXPECT_NE(geometry.find("Position: 10"), std::string::npos) << geometry;
    EXPECT_EQ(chosen[0], std::optional<int>(2));
    EXPECT_FALSE(menu.is_open());

    // Opened again and dismissed with Esc: nothing chosen.
    auto esc = script({ { "click", "3" }, { "wait" }, { "key", "Escape" } });
    ASSERT_TRUE(pump_until([&] { return chosen.size() == 2; }));
    esc.wait();
    EXPECT_EQ(chosen[1], std::nullopt);
    EXPECT_TRUE(pump_until([&] { return menu_windows().empty(); }, 3s));
}

TEST_F(MenuAndModal, AModalFormKeepsInputFromItsOwnerUntilEscUnloadsIt)
{
    Form owner(BorderStyle::None);
    owner.set_caption("Owner");
    owner.set_bounds(0, 0, 400, 300);
    PictureBox field(owner, 0, 0, 400, 300, 0x222222);
    int owner_presses = 0;
    field.on_mouse_down([&](MouseEvent const&) { ++owner_presses; });
    show_and_wait(owner);

    Form info(BorderStyle::FixedSingle);
    info.set_caption("Ιδιότητες");
    info.set_control_box(false);
    info.resize(257, 296);
    info.center_on_screen();
    CommandButton ok(info, 184, 264, 65, 25, "OK");
    info.set_cancel_button(&ok);
    ok.on_click([&] { info.unload(); });
    Timer timer(1);
    int ticks = 0;
    timer.on_tick([&] { ++ticks; });
    timer.set_enabled(true);

    // A press on the owner while the modal form is up, then Esc on the form.
    auto steps = script({ { "wait" }, { "mousemove", "--sync", "20", "20" }, { "click", "1" }, { "wait" },
        { "search", "--sync", "--onlyvisible", "--name", "^Ιδιότητες$", "windowfocus", "--sync" },
        { "key", "Escape" } });
    info.show_modal(&owner);
    steps.wait();
    EXPECT_FALSE(info.is_loaded());
    EXPECT_EQ(owner_presses, 0) << "the owner took a press while the modal form was up";
    EXPECT_GT(ticks, 10) << "timers stopped inside the modal loop";

    // Afterwards the owner takes presses again.
    xdotool({ "mousemove", "--sync", "30", "30" });
    xdotool({ "click", "1" });
    EXPECT_TRUE(pump_until([&] { return owner_presses == 1; }));
}

}
