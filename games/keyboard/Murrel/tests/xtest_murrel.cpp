// The real Murrel program on a private display with a window manager: its
// window, real Backspace and Delete presses the game answers, and Esc handing
// the window back to an iconified launcher.

#include "games/keyboard/Murrel/MurrelArt.h"
#include "games/keyboard/Murrel/frmGame.h"
#include "tests/support/GameWindowTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::eventually;

// The band where DrawPic prints its line, in field pixels.
constexpr int band_top = 440, band_height = 80;

class MurrelWindow : public testsupport::GameWindowTest {
protected:
    void start_session(int width, int height)
    {
        GameWindowTest::start_session(width, height);
        m_screen_width = width;
        m_left = (width - murrel::field_width) / 2;
        m_top = (height - murrel::field_height) / 2;
    }

    ChildProcess start_murrel(std::vector<std::string> arguments = {}) const
    {
        return start_program(MURREL_EXE, std::move(arguments), "murrel.log");
    }

    std::string pass_tutorial() const { return GameWindowTest::pass_tutorial("Murrel", "Backspace/Delete"); }

    // The text band of the field as it is on screen.
    platform::Raster band_on_screen() const
    {
        std::string path = m_folder + "screen.rgb";
        m_session->run_on_display({ "import", "-window", "root", "-depth", "8", "rgb:" + path });
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        platform::Raster band(murrel::field_width, band_height);
        for (int y = 0; y < band_height; ++y) {
            for (int x = 0; x < murrel::field_width; ++x) {
                size_t at = (size_t(m_top + band_top + y) * m_screen_width + m_left + x) * 3;
                if (at + 2 < bytes.size())
                    band.set_pixel(x, y, platform::rgb(uint8_t(bytes[at]), uint8_t(bytes[at + 1]), uint8_t(bytes[at + 2])));
            }
        }
        return band;
    }

    // The band as the game prints that text.
    platform::Raster band_with(std::string const& text) const
    {
        platform::Raster field(murrel::field_width, murrel::field_height);
        std::memcpy(field.pixels(), m_pictures.background, sizeof(platform::Color) * field.width() * field.height());
        murrel::print_line(field, text);
        platform::Raster band(murrel::field_width, band_height);
        for (int y = 0; y < band_height; ++y)
            for (int x = 0; x < murrel::field_width; ++x)
                band.set_pixel(x, y, field.pixel(x, band_top + y));
        return band;
    }

    static int differing(platform::Raster const& a, platform::Raster const& b)
    {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }

    bool shows(std::string const& text) const { return differing(band_on_screen(), band_with(text)) < 50; }

    // The task on screen, read by comparing it with every task there can be.
    std::string task_on_screen() const
    {
        auto band = band_on_screen();
        for (char letter = 'A'; letter <= 'R'; ++letter)
            for (std::string word : { "DELETE", "BACKSPACE" })
                if (auto task = word + " \"" + letter + "\""; differing(band, band_with(task)) < 50)
                    return task;
        return {};
    }

    murrel::Pictures m_pictures = murrel::load_pictures();
    int m_screen_width = 0, m_left = 0, m_top = 0;
};

TEST_F(MurrelWindow, RealBackspaceAndDeleteAreAnswered)
{
    start_session(1024, 768);
    auto game = start_murrel();
    auto window = pass_tutorial();
    ASSERT_FALSE(window.empty());
    std::string task;
    ASSERT_TRUE(eventually([&] { return !(task = task_on_screen()).empty(); }, 5s)) << "no task on the field";
    bool backspace = task.rfind("BACKSPACE", 0) == 0;
    char letter = task[task.size() - 2];
    int line = (letter - 'A') / 6 + 1, column = (letter - 'A') % 6 + 1;

    // From anywhere to line 1, column 1, then to the place the key needs.
    for (int n = 0; n < 2; ++n)
        press(window, "Up");
    for (int n = 0; n < 7; ++n)
        press(window, "Left");
    for (int n = 1; n < line; ++n)
        press(window, "Down");
    for (int n = 1; n < column + (backspace ? 1 : 0); ++n)
        press(window, "Right");

    // The other key at the right place is wrong; the task comes back two seconds later.
    press(window, backspace ? "Delete" : "BackSpace");
    EXPECT_TRUE(eventually([&] { return shows("Λάθος!"); }, 3s)) << "no Λάθος! for " << task;
    EXPECT_TRUE(eventually([&] { return shows(task); }, 4s)) << "the task did not come back";

    press(window, backspace ? "BackSpace" : "Delete");
    EXPECT_TRUE(eventually([&] { return shows("Σωστό!"); }, 3s)) << "no Σωστό! for " << task;
    // Two seconds later the next round shows its task.
    EXPECT_TRUE(eventually([&] { return !task_on_screen().empty(); }, 4s)) << "no next round";
    EXPECT_TRUE(game.running());
}

TEST_F(MurrelWindow, EscEndsTheGameAndBringsTheLauncherBack)
{
    start_session(1024, 768);
    auto launcher = start_iconified_launcher(TEST_WINDOW_EXE);
    ASSERT_FALSE(launcher.window.empty());

    auto game = start_murrel({ "/run", "x|" + launcher.window });
    auto window = pass_tutorial();
    ASSERT_FALSE(window.empty());
    // An undecorated window of the field's size in the middle of the screen.
    expect_field_window(window, m_left, m_top, murrel::field_width, murrel::field_height);
    ASSERT_NO_FATAL_FAILURE(expect_esc_ends_game(game, window));
    // A 1024 x 768 screen: the launcher comes back maximised.
    expect_launcher_back(launcher, true);
}

}
