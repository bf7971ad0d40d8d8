// A form's icon as the window manager reads it: _NET_WM_ICON on the real
// top-level window, its size and its colours in place.

#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace platform::ui;
using namespace std::chrono_literals;

// The numbers of "xprop -f _NET_WM_ICON 32c _NET_WM_ICON": width, height,
// then ARGB pixels row after row. Empty when the window has no icon.
std::vector<uint64_t> icon_numbers(std::string const& output)
{
    std::vector<uint64_t> numbers;
    auto equals = output.find(" = ");
    if (equals == std::string::npos)
        return numbers;
    std::istringstream in(output.substr(equals + 3));
    std::string item;
    while (std::getline(in, item, ','))
        numbers.push_back(std::stoull(item));
    return numbers;
}

TEST(FormIcon, WindowCarriesTheIconAtItsSizeAndColours)
{
    auto session = testsupport::XSession::start(640, 480);
    ASSERT_TRUE(session);
    for (auto const& [name, value] : session->environment())
        setenv(name.c_str(), value.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_FALSE(initialize(0, nullptr).is_error());

    // Left half red, right half blue, bottom row green: a swapped channel or
    // a row/column mix-up shows.
    platform::Raster icon(64, 64, 0xFF0000);
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            icon.set_pixel(x, y, 0x0000FF);
    for (int x = 0; x < 64; ++x)
        icon.set_pixel(x, 63, 0x00FF00);

    Form form(BorderStyle::FixedSingle);
    form.set_caption("Εικονίδιο");
    form.resize(200, 100);
    form.set_icon(icon);
    form.show();
    std::string id = form.x11_id_text();

    auto read_icon = [&] {
        auto result = std::async(std::launch::async, [&] {
            return session->run_on_display({ "xprop", "-id", id, "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON" });
        });
        while (result.wait_for(0s) != std::future_status::ready) {
            do_events();
            std::this_thread::sleep_for(2ms);
        }
        return icon_numbers(result.get().output);
    };
    auto eventually_icon = [&](auto condition) {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        std::vector<uint64_t> numbers = read_icon();
        while (!condition(numbers) && std::chrono::steady_clock::now() < deadline) {
            do_events();
            numbers = read_icon();
        }
        return numbers;
    };

    auto numbers = eventually_icon([](auto const& n) { return !n.empty(); });
    ASSERT_GE(numbers.size(), 2u + 64 * 64);
    EXPECT_EQ(numbers[0], 64u);
    EXPECT_EQ(numbers[1], 64u);
    auto at = [&](int x, int y) { return numbers[2 + size_t(y) * 64 + size_t(x)]; };
    EXPECT_EQ(at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(63, 0), 0xFF0000FFu);
    EXPECT_EQ(at(31, 62), 0xFFFF0000u);
    EXPECT_EQ(at(32, 62), 0xFF0000FFu);
    EXPECT_EQ(at(10, 63), 0xFF00FF00u);

    // An empty picture gives the window back the desktop's default (gone,
    // or GTK's own 48 x 48): ours is no longer there.
    form.set_icon(platform::Raster());
    auto after = eventually_icon([](auto const& n) { return n.empty() || n[0] != 64; });
    EXPECT_TRUE(after.empty() || after[0] != 64);
}

}
