// The real Click program on a private display with a window manager: its
// window, the hand-back to the launcher, the second copy, a real click.

#include "games/pointer/Click/ClickArt.h"
#include "tests/support/GameWindowTest.h"
#include "tests/support/ProcessTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::eventually;

class ClickWindow : public testsupport::GameWindowTest {
protected:
    ChildProcess start_click(std::vector<std::string> arguments = {}, std::string const& log = "click.log") const
    {
        return start_program(CLICK_EXE, std::move(arguments), log);
    }

    std::string pass_tutorial() const { return GameWindowTest::pass_tutorial("Click", "Απλό κλικ"); }

    static std::string games_folder() { return std::string(CLICK_EXE).substr(0, std::string(CLICK_EXE).rfind('/') + 1); }

    // A copy of Click in the test's folder, with the tutorial program beside it
    // or not, and never a videos folder.
    ChildProcess start_copy(bool with_tutorial) const
    {
        auto const overwrite = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(CLICK_EXE, m_folder + "Click", overwrite);
        if (with_tutorial)
            std::filesystem::copy_file(games_folder() + "tutorial", m_folder + "tutorial", overwrite);
        return start_program(m_folder + "Click", {}, "click.log");
    }

};

struct HandBackCase {
    char const* name;
    int width, height;
    bool maximised;
};

class ClickHandBack : public ClickWindow, public testing::WithParamInterface<HandBackCase> { };

TEST_P(ClickHandBack, EscEndsTheGameAndBringsTheLauncherBack)
{
    auto const& param = GetParam();
    start_session(param.width, param.height);

    // The launcher: a window that minimises itself and says its id.
    auto launcher = start_iconified_launcher(TEST_WINDOW_EXE);
    ASSERT_FALSE(launcher.window.empty());

    auto game = start_click({ "/run", "x|" + launcher.window });
    auto window = pass_tutorial();
    ASSERT_FALSE(window.empty());

    // An undecorated window of the field's size in the middle of the screen.
    int left = (param.width - 700) / 2, top = (param.height - 546) / 2;
    expect_field_window(window, left, top, 700, 546);
    ASSERT_NO_FATAL_FAILURE(expect_esc_ends_game(game, window));
    expect_launcher_back(launcher, param.maximised);
}

INSTANTIATE_TEST_SUITE_P(Screens, ClickHandBack,
    testing::Values(HandBackCase { "Screen1024x768", 1024, 768, true }, HandBackCase { "Screen1280x1024", 1280, 1024, false }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ClickWindow, SecondCopyShowsTheMessageAndEndsAlone)
{
    start_session(1024, 768);
    auto first = start_click();
    ASSERT_FALSE(pass_tutorial().empty());

    auto second = start_click({}, "second.log");
    std::string box;
    ASSERT_TRUE(eventually([&] { return !(box = visible("Click")).empty(); })) << "no message box";
    press(box, "Return");
    auto status = second.wait_for(5s);
    ASSERT_TRUE(status.has_value()) << "the second copy kept running";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(first.running());
    EXPECT_FALSE(visible("Απλό κλικ").empty());
}

// A game in play stands on its own window back end: neither the desktop
// toolkit nor its text or video libraries are loaded (boxes and the tutorial
// come from programs of their own).
TEST_F(ClickWindow, InPlayItLoadsNoDesktopToolkitTextOrVideoLibrary)
{
    start_session(1024, 768);
    auto game = start_click();
    auto window = pass_tutorial();
    ASSERT_FALSE(window.empty());
    m_session->xdotool({ "mousemove", "--window", window, "--sync", "350", "270" });
    m_session->xdotool({ "click", "1" });
    ASSERT_TRUE(game.running());
    for (char const* library : { "libgtk-3", "libgdk-3", "libpango", "libcairo", "libgst", "libglib" })
        EXPECT_FALSE(testsupport::maps_library(game.pid(), library)) << library;
}

// Without XDG_RUNTIME_DIR, a lock file of the old fixed name in the shared
// temporary folder, made and held first by someone else, does not keep the
// game from starting.
TEST_F(ClickWindow, ALockHeldInTheSharedTempFolderDoesNotStopTheGame)
{
    start_session(1024, 768);
    std::string const planted = "/tmp/Click-" + std::to_string(getuid()) + ".lock";
    int held = open(planted.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    bool const ours = flock(held, LOCK_EX | LOCK_NB) == 0;

    ChildProcess::Options options;
    options.environment = environment();
    options.environment["XDG_RUNTIME_DIR"] = ""; // empty counts as unset
    options.environment["XDG_CACHE_HOME"] = m_folder + "cache";
    options.output_file = m_folder + "click.log";
    auto game = ChildProcess::start({ CLICK_EXE }, options);
    std::string const window = pass_tutorial();
    close(held);
    if (ours)
        unlink(planted.c_str());
    EXPECT_FALSE(window.empty()) << "the game did not start";
    EXPECT_TRUE(game.running());
    EXPECT_TRUE(std::filesystem::exists(m_folder + "cache/morvane/Click.lock"));
}

// The user's data, settings, cache and runtime "folders" are files: no lock
// or cache can be made there, and the game (its tutorial video included)
// still starts and plays.
TEST_F(ClickWindow, UserFoldersThatAreFilesDoNotStopTheGame)
{
    start_session(1024, 768);
    ChildProcess::Options options;
    options.environment = environment();
    for (auto name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
        options.environment[name] = m_folder + name;
        std::ofstream(m_folder + name) << "a file, not a folder\n";
    }
    options.output_file = m_folder + "click.log";
    auto game = ChildProcess::start({ CLICK_EXE }, options);
    std::string const window = pass_tutorial();
    ASSERT_FALSE(window.empty()) << "the game did not start";
    ASSERT_NO_FATAL_FAILURE(expect_esc_ends_game(game, window));
}

enum class CloseBy { Esc, ClosePicture };

class ClickTutorial : public ClickWindow, public testing::WithParamInterface<CloseBy> { };

TEST_P(ClickTutorial, PlaysUntilClosedThenTheGameStarts)
{
    std::string video = std::string(CLICK_EXE).substr(0, std::string(CLICK_EXE).rfind('/')) + "/videos/click.avi";
    if (!std::ifstream(video))
        GTEST_SKIP() << "no tutorial video in this build";
    start_session(1024, 768);
    auto game = start_click();
    std::string videos;
    ASSERT_TRUE(eventually([&] { return !(videos = visible("Videos")).empty(); }));
    auto geometry = m_session->xdotool({ "getwindowgeometry", videos }).output;
    EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 1024x768"), std::string::npos) << geometry;
    EXPECT_NE(property(videos, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
    EXPECT_NE(property(videos, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos);

    // The player (700 x 608 at 162, 75) shows the video; the game waits.
    auto pixel = [&](int x, int y) {
        return m_session->run_on_display({ "import", "-window", "root", "-crop",
            "1x1+" + std::to_string(x) + "+" + std::to_string(y), "-depth", "8", "txt:-" }).output;
    };
    EXPECT_TRUE(eventually([&] { return pixel(512, 379).find("#000000") == std::string::npos; }, 8s))
        << "the player shows nothing";
    EXPECT_NE(pixel(100, 379).find("#000000"), std::string::npos) << "left of the player is not black";
    EXPECT_TRUE(visible("Απλό κλικ").empty()) << "the game started while the tutorial plays";

    if (GetParam() == CloseBy::Esc) {
        press(videos, "Escape");
    } else {
        // The close picture: 21 x 21 in the top-right corner.
        m_session->xdotool({ "mousemove", "--sync", "1013", "10" });
        m_session->xdotool({ "click", "1" });
    }
    EXPECT_TRUE(eventually([&] { return visible("Videos").empty() && !visible("Απλό κλικ").empty(); }, 5s));
    EXPECT_TRUE(game.running());
    // The video played in a program of its own, which has ended: the game
    // never loaded the video libraries.
    EXPECT_TRUE(eventually([&] { return testsupport::child_named(game.pid(), "tutorial") == 0; }));
    EXPECT_FALSE(testsupport::maps_library(game.pid(), "libgst"));
}

INSTANTIATE_TEST_SUITE_P(Close, ClickTutorial, testing::Values(CloseBy::Esc, CloseBy::ClosePicture),
    [](auto const& info) { return info.param == CloseBy::Esc ? std::string("Esc") : std::string("ClosePicture"); });

// The black window does not wait for the media framework: with its start
// held open (a fresh plug-in scan stopped at a file of the test's), the
// window is on screen; let go, the video plays and Esc starts the game.
TEST_F(ClickWindow, TheBlackWindowShowsWhileTheMediaFrameworkIsStillStarting)
{
    std::string video = games_folder() + "videos/click.avi";
    if (!std::ifstream(video))
        GTEST_SKIP() << "no tutorial video in this build";
    start_session(1024, 768);
    std::string const plugins = m_folder + "plugins/";
    std::filesystem::create_directories(plugins);
    std::filesystem::copy_file(HELD_PLUGIN, plugins + "libheld.so");
    std::string const gate = m_folder + "gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    ChildProcess::Options options;
    options.environment = environment();
    options.environment["GST_REGISTRY_1_0"] = m_folder + "registry.bin"; // none yet: every plug-in is looked at
    options.environment["GST_REGISTRY_FORK"] = "no";
    options.environment["GST_PLUGIN_PATH_1_0"] = plugins;
    options.environment["HELD_PLUGIN_GATE"] = gate;
    options.output_file = m_folder + "click.log";
    auto game = ChildProcess::start({ CLICK_EXE }, options);

    std::string videos;
    ASSERT_TRUE(eventually([&] { return !(videos = visible("Videos")).empty(); }))
        << "the black window waited for the media framework";
    // The framework is indeed held at the test's file: its loading waits at the gate.
    int writer = -1;
    ASSERT_TRUE(eventually([&] { return (writer = open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }));
    EXPECT_FALSE(visible("Videos").empty());
    ASSERT_EQ(write(writer, "x", 1), 1);
    close(writer);

    auto pixel = [&](int x, int y) {
        return m_session->run_on_display({ "import", "-window", "root", "-crop",
            "1x1+" + std::to_string(x) + "+" + std::to_string(y), "-depth", "8", "txt:-" }).output;
    };
    EXPECT_TRUE(eventually([&] { return pixel(512, 379).find("#000000") == std::string::npos; }, 20s))
        << "the player shows nothing once the framework has started";
    press(videos, "Escape");
    EXPECT_TRUE(eventually([&] { return visible("Videos").empty() && !visible("Απλό κλικ").empty(); }, 10s));
    EXPECT_TRUE(game.running());
}

TEST_F(ClickWindow, EscWhileTheVideoOpensStartsTheGameWithoutAnErrorBox)
{
    std::string video = std::string(CLICK_EXE).substr(0, std::string(CLICK_EXE).rfind('/')) + "/videos/click.avi";
    if (!std::ifstream(video))
        GTEST_SKIP() << "no tutorial video in this build";
    start_session(1024, 768);
    auto game = start_click();
    // Esc the moment the black window is there, while the player is still opening the file.
    std::string videos;
    ASSERT_TRUE(eventually([&] { return !(videos = visible("Videos")).empty(); }));
    m_session->xdotool({ "key", "Escape" }); // the window takes the keyboard as it opens
    EXPECT_TRUE(eventually(
        [&] {
            if (!visible("Videos").empty()) {
                // Only to that window: a stray Esc on the game would end it.
                m_session->xdotool({ "key", "--window", videos, "Escape" });
                return false;
            }
            return !visible("Απλό κλικ").empty();
        },
        5s))
        << "the game did not start after the tutorial was closed";
    EXPECT_TRUE(visible("Click").empty()) << "closing the tutorial was reported as an error";
    EXPECT_TRUE(game.running());
}

TEST_F(ClickWindow, WithoutTheVideoTheGameStartsUnderTheBlackWindow)
{
    start_session(1024, 768);
    auto game = start_copy(true);

    std::string videos, window;
    ASSERT_TRUE(eventually([&] {
        videos = visible("Videos");
        window = visible("Απλό κλικ");
        return !videos.empty() && !window.empty();
    })) << "the game did not start at once under the video window";
    // The black window stays on top and keeps the keyboard: Esc closes it, not the game.
    press(videos, "Escape");
    EXPECT_TRUE(eventually([&] { return visible("Videos").empty(); }));
    EXPECT_FALSE(game.wait_for(300ms).has_value()) << "Esc on the video window ended the game";
    press(window, "Escape");
    EXPECT_TRUE(game.wait_for(5s).has_value());
}

TEST_F(ClickWindow, WithoutTheTutorialProgramTheGameStartsAtOnce)
{
    start_session(1024, 768);
    auto game = start_copy(false);
    std::string window;
    ASSERT_TRUE(eventually([&] { return !(window = visible("Απλό κλικ")).empty(); }, 20s));
    EXPECT_TRUE(visible("Videos").empty());
    EXPECT_TRUE(visible("Click").empty()) << "a box about the missing player";
    press(window, "Escape");
    EXPECT_TRUE(game.wait_for(5s).has_value());
}

TEST_F(ClickWindow, TheTutorialEndsWithTheGame)
{
    start_session(1024, 768);
    auto game = start_click();
    ASSERT_TRUE(eventually([&] { return !visible("Videos").empty(); }, 20s));
    int player = testsupport::child_named(game.pid(), "tutorial");
    ASSERT_GT(player, 0);
    game.kill();
    EXPECT_TRUE(eventually([&] { return visible("Videos").empty() && !testsupport::is_alive(player); }));
}

// The screen as RGB bytes, and whether a part of the field shows only background.
class Screen {
public:
    Screen(testsupport::XSession const& session, std::string const& path, int width)
        : m_width(width)
    {
        session.run_on_display({ "import", "-window", "root", "-depth", "8", "rgb:" + path });
        std::ifstream in(path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), {});
    }

    // The field is at (left, top) on the screen; the rectangle in field pixels.
    bool shows_background(click::Pictures const& pictures, int left, int top, int x0, int y0, int w, int h) const
    {
        if (m_bytes.empty())
            return false;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                size_t at = (size_t(top + y) * m_width + left + x) * 3;
                if (at + 2 >= m_bytes.size())
                    return false;
                platform::Color c = platform::rgb(uint8_t(m_bytes[at]), uint8_t(m_bytes[at + 1]), uint8_t(m_bytes[at + 2]));
                if (c != pictures.background_pixel(x, y))
                    return false;
            }
        }
        return true;
    }

private:
    int m_width;
    std::string m_bytes;
};

TEST_F(ClickWindow, LeftClickOnZoneZeroKnocksTargetOneOff)
{
    start_session(1024, 768);
    auto pictures = click::load_pictures();
    auto game = start_click();
    ASSERT_FALSE(pass_tutorial().empty());
    int const left = 162, top = 111;
    std::string shot = m_folder + "screen.rgb";

    // Target 1 climbs from y = 300; wait until it reaches zone 0 (40, 175, 33 x 66).
    ASSERT_TRUE(eventually(
        [&] { return !Screen(*m_session, shot, 1024).shows_background(pictures, left, top, 40, 175, 33, 66); }, 8s))
        << "target 1 never reached zone 0";
    // Its top is then just below y = 241; a little later it is inside the hit window (131 < y < 233).
    std::this_thread::sleep_for(300ms);
    m_session->xdotool({ "mousemove", "--sync", std::to_string(left + 56), std::to_string(top + 208) });
    m_session->xdotool({ "click", "1" });

    // Gone: the track above the zone and the top straight stay background,
    // where target 1 would drive for the next seconds.
    std::this_thread::sleep_for(500ms);
    for (int look = 0; look < 4; ++look) {
        Screen screen(*m_session, shot, 1024);
        EXPECT_TRUE(screen.shows_background(pictures, left, top, 30, 20, 60, 280)) << "look " << look;
        EXPECT_TRUE(screen.shows_background(pictures, left, top, 30, 20, 270, 60)) << "look " << look;
        std::this_thread::sleep_for(400ms);
    }
    EXPECT_TRUE(game.running());
}

}
