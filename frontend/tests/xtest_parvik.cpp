// The real Parvik on a private display, against a test installation: a
// system root of its own (registry key, hosts file), a school web server on
// loopback that answers the ping, a vhosts folder with sites, and a Games
// folder whose game is a small script that records its command line and
// later hands the window back.

#include "platform/registry/Registry.h"
#include "tests/support/HostileServer.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/SchoolServer.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::SchoolServer;
using testsupport::eventually;
using testsupport::XSession;
using namespace std::chrono_literals;

namespace {

constexpr char kDomain[] = "school.example.gr";

std::string read_text(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(std::string const& path, std::string const& text, bool executable = false)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// A theme whose command elements sit at known places, so the test can click
// them; boxes show what the program filled into the page.
void write_test_theme(std::string const& folder)
{
    write_text(folder + "/main.tpl", R"(<!DOCTYPE html>
<html lang="[[language]]"><head><meta http-equiv="Content-Type" content="text/html; charset=[[characterset]]">
<title>[[pagetitle]]</title><link rel="stylesheet" type="text/css" href="[[theme_path]]/test.css"></head>
<body scroll="no">
<a class="cmd" name="exit" style="left:20px">exit</a>
<a class="cmd" name="Exit" style="left:140px">Exit</a>
<a class="cmd" name="run" rel="click" style="left:260px">run</a>
<a class="cmd" name="run" style="left:380px">no rel</a>
<a class="cmd" name="run" rel="drag-n-drop" style="left:500px">bad game</a>
<a class="cmd" name="create" style="left:620px">create</a>
<a class="cmd" name="visit" rel="http://docs.example.gr/help.html" style="left:740px">visit</a>
<a class="cmd" name="run" rel="moveclick" style="left:860px">moveclick</a>
<a class="cmd" name="run" rel="doubleclick" style="left:860px;top:100px">doubleclick</a>
<a class="cmd" name="run" rel="move" style="left:400px;top:150px">move</a>
<a class="cmd" name="run" rel="backspacedelete" style="left:520px;top:150px">backspacedelete</a>
<a class="cmd" name="run" rel="dragndrop" style="left:260px;top:600px">drag</a>
<a class="cmd" name="run" rel="rightclick" style="left:380px;top:600px">right</a>
<a class="cmd" name="run" rel="rightclickselect" style="left:500px;top:600px">select</a>
<div id="exitbox" style="display:[[exit-button]]"></div>
<div id="scrollbox"></div>
<p id="greek">Καλώς ήρθες στην τάξη!</p>
<input type="hidden" id="urls" value=""><a id="load-urls" name="load-urls"></a>
<div id="sites"></div>
<script type="text/javascript" src="test.js"></script>
</body></html>
)");
    write_text(folder + "/test.css", R"(body { margin: 0; background: #ffffff; font: 16px "Liberation Sans", sans-serif; }
.cmd { position: absolute; top: 20px; width: 100px; height: 40px; background: #ccccff; }
#exitbox { position: absolute; left: 20px; top: 100px; width: 60px; height: 60px; background: #ff0000; }
#scrollbox { position: absolute; left: 100px; top: 100px; width: 60px; height: 60px; background: #0000ff; }
#greek { position: absolute; left: 200px; top: 100px; margin: 0; font-size: 28px; }
.site { position: absolute; left: 20px; width: 300px; height: 30px; background: #ffffcc; }
)");
    write_text(folder + "/test.js", R"(
document.getElementById("load-urls").addEventListener("click", function () {
    var names = document.getElementById("urls").value.split("|");
    var list = document.getElementById("sites");
    list.innerHTML = "";
    for (var i = 0; i < names.length; i++) {
        var a = document.createElement("a");
        a.setAttribute("name", "goto");
        a.className = "site";
        a.style.top = (200 + 40 * i) + "px";
        a.textContent = names[i];
        list.appendChild(a);
    }
});
if (document.body.getAttribute("scroll") === "yes")
    document.getElementById("scrollbox").style.background = "#00ff00";
)");
}

std::string build_path(std::string const& relative)
{
    return std::string(MORVANE_BUILD_DIR) + "/" + relative;
}

enum class Theme { Kit, Test };

// Starts Parvik; the test ends here when that failed or was skipped.
#define START_PARVIK(...)                           \
    do {                                            \
        ASSERT_NO_FATAL_FAILURE(start(__VA_ARGS__)); \
        if (IsSkipped())                            \
            return;                                 \
    } while (false)

class ParvikTest : public ::testing::Test {
protected:
    // A fresh installation for the test, and Parvik started on a display of
    // the given size.
    void start(int width, int height, Theme theme = Theme::Test)
    {
        m_folder = testsupport::make_current_test_folder();
        m_root = m_folder + "root";
        m_install = m_folder + "install/";
        m_kit = m_folder + "kit/";

        ASSERT_TRUE(fs::exists(build_path("kit/Parvik"))) << "build Parvik first";
        fs::create_directories(m_kit + "Games");
        fs::copy_file(build_path("kit/Parvik"), m_kit + "Parvik");
        fs::copy_file(build_path("kit/morvane-http"), m_kit + "morvane-http");
        if (theme == Theme::Kit) {
            fs::copy_file(build_path("kit/data.dat"), m_kit + "data.dat");
        } else {
            write_test_theme(m_folder + "theme-source");
            auto packed = testsupport::run({ build_path("tools/mkbundle/mkbundle"), "--root", m_folder + "theme-source",
                "--out", m_kit + "data.dat", "main.tpl", "test.css", "test.js" });
            ASSERT_EQ(packed.status, 0) << packed.output;
        }

        // The game: records its command line, then waits for the test's word
        // to hand the window back as a game does when it ends.
        write_text(m_kit + "Games/Click",
            "#!/bin/sh\n"
            "printf '%s\\n' \"$0\" \"$@\" > '" + m_folder + "game.tmp' && mv '" + m_folder + "game.tmp' '" + m_folder + "game.txt'\n"
            "for i in $(seq 100); do [ -e '" + m_folder + "handback' ] && break; sleep 0.1; done\n"
            "xdotool windowactivate \"${2#|}\"\n",
            true);
        // The desktop's default program for web addresses: records them.
        write_text(m_folder + "bin/record-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + m_folder + "opened.txt'\n", true);
        write_text(m_folder + "user data/applications/kit-recorder.desktop",
            "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + m_folder
                + "bin/record-open %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n");
        write_text(m_folder + "config/mimeapps.list",
            "[Default Applications]\nx-scheme-handler/http=kit-recorder.desktop\nx-scheme-handler/https=kit-recorder.desktop\n");

        // The installation: sites, the school server and the key.
        fs::create_directories(m_install + "apache/vhosts/Alpha");
        fs::create_directories(m_install + "apache/vhosts/beta");
        write_text(m_install + "apache/vhosts/Alpha/site.finished", "1\n"); // finished sites
        write_text(m_install + "apache/vhosts/beta/site.finished", "1\n");
        fs::create_directories(m_install + "apache/htdocs");
        fs::create_directories(m_root + "/etc");
        std::string address = testsupport::own_loopback_address();
        m_server = std::make_unique<SchoolServer>(address);
        // The ping goes to port 80 of the school domain: only root may listen there.
        if (m_server->error() == EACCES)
            GTEST_SKIP() << "listening on port 80 needs root";
        ASSERT_TRUE(m_server->listening()) << address << ": " << strerror(m_server->error());
        write_text(m_root + "/etc/hosts", "127.0.0.1 localhost\n" + address + " " + kDomain + " www." + kDomain
                + "\n" + address + " content.veltrano.gr\n");
        fs::create_directories(m_root + "/var/lib/morvane/registry");
        auto registry = platform::registry::Registry::at(m_root + "/var/lib/morvane/registry/hklm-32.reg",
            platform::registry::Root::LocalMachine);
        std::string key = "SOFTWARE\\Veltrano\\MorvaneJoomla";
        using platform::registry::Value;
        auto create = platform::registry::Registry::CreateKey::Yes;
        ASSERT_FALSE(registry.set_value(key, "Domain", Value::string(kDomain), create).is_error());
        std::string installation = m_installation.empty() ? m_folder + "install" : m_installation;
        ASSERT_FALSE(registry.set_value(key, "Installation", Value::string(installation), create).is_error());
        ASSERT_FALSE(registry.set_value(key, "IP", Value::string(" " + address + " "), create).is_error());
        std::string content = m_content_server.empty() ? "http://" + address : m_content_server;
        ASSERT_FALSE(registry.set_value(key, "ContentServer", Value::string(content), create).is_error());

        m_x = XSession::start(width, height);
        ASSERT_TRUE(m_x);
        ChildProcess::Options options;
        options.environment = m_x->environment();
        options.environment["KIT_SYSROOT"] = m_root;
        options.environment["HOME"] = m_folder + "home";
        // A blank in the theme folder's path: the page's file: addresses escape it.
        options.environment["XDG_DATA_HOME"] = m_folder + "user data";
        options.environment["XDG_CONFIG_HOME"] = m_folder + "config";
        options.environment["XDG_CACHE_HOME"] = m_folder + "cache";
        if (m_user_folders_are_files) {
            for (auto name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
                options.environment[name] = m_folder + name;
                write_text(m_folder + name, "a file, not a folder\n");
            }
        }
        // The games it starts keep their single-instance locks here.
        options.environment["XDG_RUNTIME_DIR"] = m_folder;
        options.output_file = m_folder + "parvik.log";
        m_parvik = std::make_unique<ChildProcess>(ChildProcess::start({ m_kit + "Parvik" }, options));
        ASSERT_TRUE(eventually([&] {
            auto found = m_x->xdotool({ "search", "--onlyvisible", "--pid", std::to_string(m_parvik->pid()) });
            if (found.status != 0 || found.output.empty())
                return false;
            m_window = found.output.substr(0, found.output.find('\n'));
            return true;
        }, 30s)) << read_text(m_folder + "parvik.log");
        if (!m_expect_page)
            return;
        // The window shows while the page loads; the page is complete once
        // the site list has been handed over (domains.txt is written first,
        // then the test theme draws the first site at the top left).
        ASSERT_TRUE(eventually([&] {
            if (m_user_folders_are_files) // no theme folder: the page says the template is missing
                return fs::exists(m_install + "apache/htdocs/domains.txt") && pixel(20, 20) != "#000000";
            if (theme == Theme::Kit)
                return fs::exists(m_install + "apache/htdocs/domains.txt") && pixel(20, 20) != "#000000";
            return pixel(30, 215) == "#ffffcc";
        }, 30s)) << read_text(m_folder + "parvik.log");
    }

    void TearDown() override
    {
        if (m_parvik)
            m_parvik->kill();
        m_parvik.reset();
        m_x.reset();
        m_server.reset();
    }

    // The client area's upper left corner on the screen.
    std::pair<int, int> origin()
    {
        auto info = m_x->run_on_display({ "xwininfo", "-id", m_window });
        auto number = [&](std::string const& label) {
            auto at = info.output.find(label);
            return at == std::string::npos ? 0 : std::stoi(info.output.substr(at + label.size()));
        };
        return { number("Absolute upper-left X:"), number("Absolute upper-left Y:") };
    }
    std::pair<int, int> client_size()
    {
        auto info = m_x->run_on_display({ "xwininfo", "-id", m_window });
        auto number = [&](std::string const& label) {
            auto at = info.output.find(label);
            return at == std::string::npos ? 0 : std::stoi(info.output.substr(at + label.size()));
        };
        return { number("Width:"), number("Height:") };
    }

    // "#rrggbb" of a pixel of the page (window coordinates).
    std::string pixel(int x, int y)
    {
        auto [ox, oy] = origin();
        std::string shot = m_folder + "pixel.png";
        if (!m_x->screenshot(shot))
            return "";
        auto r = testsupport::run({ "convert", shot, "-crop", "1x1+" + std::to_string(ox + x) + "+" + std::to_string(oy + y),
            "-depth", "8", "-format", "#%[hex:p{0,0}]", "info:-" });
        std::string hex = r.output.substr(0, 7);
        for (char& c : hex)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return hex;
    }

    void click(int x, int y, int button = 1)
    {
        auto [ox, oy] = origin();
        m_x->xdotool({ "mousemove", "--sync", std::to_string(ox + x), std::to_string(oy + y) });
        m_x->xdotool({ "click", std::to_string(button) });
    }

    // Whether one of Parvik's windows on screen has this title (a message box).
    bool window_titled(std::string const& title)
    {
        auto r = m_x->xdotool({ "search", "--onlyvisible", "--pid", std::to_string(m_parvik->pid()) });
        std::istringstream ids(r.output);
        for (std::string id; std::getline(ids, id);) {
            if (m_x->xdotool({ "getwindowname", id }).output == title)
                return true;
        }
        return false;
    }

    std::string wm_state()
    {
        return m_x->run_on_display({ "xprop", "-id", m_window, "WM_STATE" }).output;
    }

    bool ended_with(int status, std::chrono::milliseconds within = 5s)
    {
        auto code = m_parvik->wait_for(within);
        return code && *code == status;
    }

    std::string m_folder, m_root, m_install, m_kit, m_window;
    std::unique_ptr<SchoolServer> m_server;
    std::string m_content_server; // set before start: the ContentServer value (default: the school server)
    std::string m_installation;   // set before start: the Installation value (default: the test's folder)
    bool m_expect_page = true;    // false: start returns once any window of Parvik shows
    bool m_user_folders_are_files = false; // set before start: the user's data, settings and cache "folders" are files
    std::unique_ptr<XSession> m_x;
    std::unique_ptr<ChildProcess> m_parvik;
};

}

// The browser's page process is started before the checks, in a window that
// stays hidden: a check that fails shows its box as the only window, and the
// program ends when it is closed.
TEST_F(ParvikTest, AFailedCheckShowsOnlyItsBoxAndEnds)
{
    m_installation = "/nonexistent/morvane";
    m_expect_page = false;
    START_PARVIK(1024, 768);
    EXPECT_TRUE(eventually([&] {
        for (int pid : testsupport::process_tree(m_parvik->pid()))
            if (testsupport::command_name(pid).rfind("WebKitWebProces", 0) == 0)
                return true;
        return false;
    })) << "the page process runs behind the box";
    auto windows = m_x->xdotool({ "search", "--onlyvisible", "--pid", std::to_string(m_parvik->pid()) });
    EXPECT_EQ(windows.output, m_window) << "one window only";
    EXPECT_EQ(m_x->xdotool({ "getwindowname", m_window }).output, "Σφάλμα");
    m_x->xdotool({ "windowfocus", "--sync", m_window });
    m_x->xdotool({ "key", "Return" });
    EXPECT_TRUE(ended_with(1));
}

TEST_F(ParvikTest, ShowsTheKitThemeWithGreekAndTheSites)
{
    START_PARVIK(1024, 768, Theme::Kit);
    EXPECT_GE(m_server->pings(), 1);
    EXPECT_EQ(read_text(m_install + "apache/htdocs/domains.txt").size(),
        std::string("OK\r\n\r\nalpha.school.example.gr\r\nbeta.school.example.gr").size());
    ASSERT_TRUE(m_x->screenshot(m_folder + "kit-theme.png"));
    // A drawn page, not an empty window: many colours.
    auto colours = testsupport::run({ "convert", m_folder + "kit-theme.png", "-format", "%k", "info:-" });
    EXPECT_GT(std::atoi(colours.output.c_str()), 200) << "see " << m_folder << "kit-theme.png";
}

struct ScreenCase {
    char const* name;
    int width, height;
    bool borderless;
    char const* scroll_colour; // the test theme's box: green when scroll="yes"
};

class ParvikScreenTest : public ParvikTest, public ::testing::WithParamInterface<ScreenCase> { };

TEST_P(ParvikScreenTest, SizesTheWindowByTheScreen)
{
    auto const& c = GetParam();
    START_PARVIK(c.width, c.height);
    auto [w, h] = client_size();
    auto [x, y] = origin();
    if (c.borderless) {
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(pixel(50, 130), "#ff0000"); // the page's exit control shows
    } else {
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, 768);
        EXPECT_NEAR(x, (c.width - 1024) / 2, 12);
        EXPECT_EQ(m_x->xdotool({ "getwindowname", m_window }).output, "Morvane Quintral!");
        EXPECT_EQ(pixel(50, 130), "#ffffff"); // hidden: display "none"
    }
    EXPECT_EQ(pixel(130, 130), c.scroll_colour);
    // The written sites in listing order, the first two at their places.
    EXPECT_EQ(pixel(100, 215), "#ffffcc");
    EXPECT_EQ(pixel(100, 255), "#ffffcc");
    EXPECT_EQ(pixel(100, 295), "#ffffff");
}

INSTANTIATE_TEST_SUITE_P(Screens, ParvikScreenTest,
    ::testing::Values(ScreenCase { "Small800x600", 800, 600, true, "#00ff00" },
        ScreenCase { "Exactly1024x768", 1024, 768, true, "#0000ff" },
        ScreenCase { "Large1280x1024", 1280, 1024, false, "#0000ff" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ParvikTest, RunStartsTheGameWithTheWindowIdMinimisesAndComesBack)
{
    START_PARVIK(1024, 768);
    click(300, 40);
    ASSERT_TRUE(eventually([&] { return fs::exists(m_folder + "game.txt"); }));
    unsigned long id = std::stoul(m_window);
    EXPECT_EQ(read_text(m_folder + "game.txt"), m_kit + "Games/Click\n/run\n|" + std::to_string(id) + "\n");
    EXPECT_TRUE(eventually([&] { return wm_state().find("Iconic") != std::string::npos; })) << wm_state();

    write_text(m_folder + "handback", "");
    EXPECT_TRUE(eventually([&] { return wm_state().find("Normal") != std::string::npos; })) << wm_state();
    EXPECT_TRUE(m_parvik->running());
}

// A game's tile starts the real game, which shows its window while the
// front end waits iconified, and Esc in the game brings the front end back.
struct TileCase {
    char const* name;
    char const* program; // a real game of the build, copied into the kit's Games folder
    char const* caption;
    int x, y;            // the tile in the test theme
};

class ParvikGameTile : public ParvikTest, public ::testing::WithParamInterface<TileCase> { };

TEST_P(ParvikGameTile, StartsTheGameWhichHandsTheWindowBackOnEsc)
{
    auto const& c = GetParam();
    START_PARVIK(1024, 768);
    std::string built = build_path(std::string("kit/Games/") + c.program);
    ASSERT_TRUE(fs::exists(built)) << "build " << c.program << " first";
    fs::copy_file(built, m_kit + "Games/" + c.program);

    click(c.x, c.y);
    auto visible = [&](std::string const& name) {
        // A regular expression: the caption's own "(", ")" and "&" are letters.
        std::string pattern = "^";
        for (char ch : name)
            pattern += std::string(std::strchr("()&.", ch) ? "\\" : "") + ch;
        auto r = m_x->xdotool({ "search", "--onlyvisible", "--name", pattern + "$" });
        return r.status == 0 ? r.output.substr(0, r.output.find('\n')) : std::string();
    };
    // The kit has no videos folder: the black tutorial window comes first (some
    // games show theirs at once beneath it), Esc closes it. Esc once, then give
    // the window time to go: a second Esc after it would reach the game and end it.
    std::string game;
    auto pressed = std::chrono::steady_clock::now() - 1s;
    ASSERT_TRUE(eventually([&] {
        if (auto videos = visible("Videos"); !videos.empty()) {
            if (std::chrono::steady_clock::now() - pressed > 700ms) {
                m_x->xdotool({ "windowfocus", "--sync", videos });
                m_x->xdotool({ "key", "Escape" });
                pressed = std::chrono::steady_clock::now();
            }
            return false;
        }
        game = visible(c.caption);
        return !game.empty();
    }, 15s)) << c.program << " did not start";
    EXPECT_TRUE(eventually([&] { return wm_state().find("Iconic") != std::string::npos; })) << wm_state();

    m_x->xdotool({ "windowfocus", "--sync", game });
    m_x->xdotool({ "key", "Escape" });
    EXPECT_TRUE(eventually([&] { return visible(c.caption).empty(); })) << "Esc did not end the game";
    EXPECT_TRUE(eventually([&] { return wm_state().find("Normal") != std::string::npos; })) << wm_state();
    EXPECT_TRUE(m_parvik->running());
}

INSTANTIATE_TEST_SUITE_P(Games, ParvikGameTile,
    ::testing::Values(TileCase { "Tambor", "Tambor", "Μετακίνηση και Απλό κλικ", 910, 40 },
        TileCase { "Sorrel", "Sorrel", "Διπλό κλικ", 910, 120 },
        TileCase { "Mouse", "Mouse", "Μετακίνηση Δείκτη", 440, 170 },
        TileCase { "Murrel", "Murrel", "Backspace/Delete", 560, 170 },
        TileCase { "Puzzle", "Puzzle", "Μεταφορά και απόθεση (Drag & Drop)", 310, 620 },
        TileCase { "Velloc", "Velloc", "Δεξί κλικ", 430, 620 },
        TileCase { "Ganzet", "Ganzet", "Δεξί κλικ & Επιλογή", 550, 620 }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ParvikTest, OnlyExactCommandWordsActAndExitEnds)
{
    START_PARVIK(1024, 768);
    click(180, 40); // "Exit": not a command
    click(420, 40); // "run" without rel: nothing, no message
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(m_parvik->running());
    EXPECT_FALSE(window_titled("Σφάλμα εκκίνησης εφαρμογής"));
    EXPECT_FALSE(fs::exists(m_folder + "game.txt"));

    click(540, 40); // a word that names no game
    ASSERT_TRUE(eventually([&] { return window_titled("Σφάλμα εκκίνησης εφαρμογής"); }));
    EXPECT_NE(wm_state().find("Normal"), std::string::npos);
    m_x->xdotool({ "key", "Return" });
    ASSERT_TRUE(eventually([&] { return !window_titled("Σφάλμα εκκίνησης εφαρμογής"); }));

    click(60, 40); // "exit"
    EXPECT_TRUE(ended_with(0));
}

TEST_F(ParvikTest, VisitOpensTheAddressAndGotoOpensTheSiteThenEnds)
{
    START_PARVIK(1024, 768);
    click(780, 40);
    ASSERT_TRUE(eventually([&] { return read_text(m_folder + "opened.txt") == "http://docs.example.gr/help.html\n"; }))
        << read_text(m_folder + "opened.txt");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(m_parvik->running());

    // The first site of the list, in the folder's listing order.
    std::string domains = read_text(m_install + "apache/htdocs/domains.txt");
    std::string first = domains.substr(6, domains.find("\r\n", 6) - 6);
    ASSERT_TRUE(first == "alpha.school.example.gr" || first == "beta.school.example.gr") << domains;
    click(100, 215);
    EXPECT_TRUE(ended_with(0, 8s));
    EXPECT_EQ(read_text(m_folder + "opened.txt"), "http://docs.example.gr/help.html\nhttp://" + first + "\n");
}

// A content server that accepts and never answers, and lists nothing: the page
// still shows well within the start's bound (10 s), after the content's share.
TEST_F(ParvikTest, ASilentContentServerDelaysThePageOnlyWithinTheBound)
{
    testsupport::HostileServer content(testsupport::own_loopback_address(), 0, [](std::string const&, std::string const&) {
        return testsupport::HostileReply { testsupport::HostileReply::Kind::Silent };
    });
    ASSERT_TRUE(content.listening());
    m_content_server = content.url("");
    auto started = std::chrono::steady_clock::now();
    START_PARVIK(1024, 768);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
    EXPECT_GE(content.requests(), 1);
    EXPECT_EQ(pixel(20, 20), "#ccccff") << "the page is shown";
}

// The user's data folder is a file, so no folder of the front end can be
// made there: the program goes on (the browser's sandbox included), shows
// its page window and still ends on Esc.
TEST_F(ParvikTest, UserFoldersThatAreFilesDoNotStopTheFrontEnd)
{
    m_user_folders_are_files = true;
    START_PARVIK(1024, 768);
    EXPECT_FALSE(m_parvik->wait_for(0ms)) << read_text(m_folder + "parvik.log");
    click(600, 500);
    m_x->xdotool({ "key", "Escape" });
    EXPECT_TRUE(ended_with(0)) << read_text(m_folder + "parvik.log");
    EXPECT_EQ(read_text(m_folder + "XDG_DATA_HOME"), "a file, not a folder\n");
}

TEST_F(ParvikTest, EscapeEnds)
{
    START_PARVIK(1024, 768);
    click(600, 500); // the page itself has the keyboard now
    m_x->xdotool({ "key", "Escape" });
    EXPECT_TRUE(ended_with(0));
}

TEST_F(ParvikTest, CreateSaysItIsComingAndRightClickShowsNoMenu)
{
    START_PARVIK(1024, 768);
    click(660, 40);
    ASSERT_TRUE(eventually([&] { return window_titled("Morvane Parvik"); }));
    m_x->xdotool({ "key", "Return" });
    ASSERT_TRUE(eventually([&] { return !window_titled("Morvane Parvik"); }));

    // A menu would cover part of the page next to the pointer.
    std::string before = m_folder + "before.png", after = m_folder + "after.png";
    ASSERT_TRUE(m_x->screenshot(before));
    for (auto [x, y] : { std::pair { 600, 500 }, std::pair { 300, 40 }, std::pair { 300, 115 } })
        click(x, y, 3);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(m_x->screenshot(after));
    auto differing = testsupport::run({ "sh", "-c", "compare -metric AE '" + before + "' '" + after + "' null: 2>&1" });
    EXPECT_EQ(differing.output, "0") << "see " << after;
    EXPECT_TRUE(m_parvik->running());
}
