// The form controls of the installer's wizard on a real X display, with real
// keys and clicks: text boxes and their key filter, lists, option buttons and
// frames.

#include "platform/ui/Frame.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>


namespace {

using namespace platform::ui;
using namespace std::chrono_literals;

class FormControls : public testsupport::WindowTest { };

}

TEST_F(FormControls, TextBoxKeyFilterDropsKeysAndFocusMoves)
{
    Form form(BorderStyle::None);
    form.set_caption("Boxes");
    form.set_bounds(0, 0, 300, 100);
    TextBox first(form, 10, 10, 80, 24, "");
    TextBox second(form, 110, 10, 80, 24, "0");
    std::vector<char32_t> seen;
    int lost = 0;
    // Digits and control keys stay; "." moves on and is dropped; the rest is dropped.
    first.on_key_press([&](char32_t c) -> char32_t {
        seen.push_back(c);
        if (c == '.') {
            second.set_focus();
            return 0;
        }
        return (c >= '0' && c <= '9') || c < 32 ? c : 0;
    });
    first.on_lost_focus([&] { ++lost; });
    show_and_wait(form);
    first.set_focus();
    ASSERT_TRUE(pump_until([&] { return first.has_focus(); }));
    xdotool({ "type", "--delay", "20", "1a0x" });
    xdotool({ "key", "BackSpace" });
    xdotool({ "type", "--delay", "20", "7." });
    ASSERT_TRUE(pump_until([&] { return second.has_focus(); }));
    EXPECT_EQ(first.text(), "17");
    EXPECT_EQ(seen, (std::vector<char32_t> { '1', 'a', '0', 'x', 8, '7', '.' }));
    EXPECT_EQ(lost, 1);
    // Focus selects the box's text, so typing replaces it.
    xdotool({ "type", "--delay", "20", "5" });
    ASSERT_TRUE(pump_until([&] { return second.text() == "5"; }));
    first.set_text("300");
    EXPECT_EQ(first.text(), "300");
}

TEST_F(FormControls, ListBoxSelectsTheClickedRow)
{
    Form form(BorderStyle::None);
    form.set_caption("List");
    form.set_bounds(0, 0, 300, 200);
    ListBox list(form, 0, 0, 300, 200);
    for (auto name : { "eth0", "wlan0", "enp3s0" })
        list.add_item(name);
    show_and_wait(form);
    EXPECT_EQ(list.list_index(), -1);
    EXPECT_EQ(list.list_count(), 3);
    // The rows are about 20 pixels high: the middle of the second one.
    xdotool({ "mousemove", "--sync", "100", "30" });
    xdotool({ "click", "1" });
    ASSERT_TRUE(pump_until([&] { return list.list_index() == 1; }));
    EXPECT_EQ(list.item(1), "wlan0");
    list.set_list_index(-1);
    EXPECT_EQ(list.list_index(), -1);
    list.clear();
    EXPECT_EQ(list.list_count(), 0);
}

TEST_F(FormControls, OptionButtonsOfAGroupExcludeEachOtherAndFrameHidesItsMembers)
{
    Form form(BorderStyle::None);
    form.set_caption("Options");
    form.set_bounds(0, 0, 400, 200);
    Frame page(form, 0, 0, 400, 200);
    OptionButton alone(form, 10, 10, 300, 30, "Μεμονωμένη εγκατάσταση");
    OptionButton server(form, 10, 60, 300, 30, "Κεντρική εγκατάσταση", &alone);
    Label note(form, 10, 120, 300, 20, "σημείωση");
    page.add(alone);
    page.add(server);
    page.add(note);
    alone.set_value(true);
    int clicks = 0;
    server.on_click([&] { ++clicks; });
    show_and_wait(form);
    // The chosen mark is drawn without an SVG picture (whose loader would
    // load librsvg on the first frame).
    for (int i = 0; i < 20; ++i)
        do_events();
    std::stringstream maps;
    maps << std::ifstream("/proc/self/maps").rdbuf();
    EXPECT_EQ(maps.str().find("librsvg"), std::string::npos);
    xdotool({ "mousemove", "--sync", "20", "75" });
    xdotool({ "click", "1" });
    ASSERT_TRUE(pump_until([&] { return server.value(); }));
    EXPECT_FALSE(alone.value());
    EXPECT_EQ(clicks, 1);

    // The label's black text is on the screen while it shows.
    auto viewable = [&](char const*) {
        auto pixels = screen_pixels(10, 120, 300, 20);
        return std::find(pixels.begin(), pixels.end(), "#000000") != pixels.end();
    };
    ASSERT_TRUE(pump_until([&] { return viewable("note"); }, 5s));
    page.set_visible(false);
    EXPECT_TRUE(note.is_visible()); // its own setting stays
    ASSERT_TRUE(pump_until([&] { return !viewable("note"); }, 5s));
    note.set_visible(false);
    page.set_visible(true);
    for (int i = 0; i < 20; ++i)
        do_events();
    EXPECT_FALSE(viewable("note")); // hidden by its own setting
    note.set_visible(true);
    EXPECT_TRUE(pump_until([&] { return viewable("note"); }, 5s));
}
