// The pointer games side by side, each playing on a private 1024x768 display
// with a window manager:
//   - start to first frame without the video: process start until the field's
//     pixels are on screen (median of several runs, the first one not counted),
//   - CPU of one core while the targets drive (the game process, and the X
//     server beside it), over a few seconds,
//   - resident memory while playing, without the video and after it.
// Without the video means a copy of the program with no videos folder; the
// black tutorial window is then closed with Esc as a player would.
//
//   bench_click [runs] [seconds] [game...]   (default 5 runs, 10 seconds of
//                                              play, every game of the table)

#include "tests/support/ProcessTable.h"
#include "tests/support/XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;

namespace {

// A game of the run: its program, its window's name, and a pixel of its
// field (window coordinates) that is not black once the field is painted.
struct Game {
    char const* name;
    char const* program;
    char const* caption;
    int probe_x, probe_y;
};

Game const games[] = {
    { "Click", CLICK_EXE, "Απλό κλικ", 350, 273 },
    { "Tambor", TAMBOR_EXE, "Μετακίνηση και Απλό κλικ", 340, 100 },
    { "Sorrel", SORREL_EXE, "Διπλό κλικ", 250, 150 },
};

// The first visible top-level window with that name, or 0.
Window find_window(Display* display, std::string const& name)
{
    Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 1024, False, XA_WINDOW, &type, &format,
            &count, &after, &data) != Success || !data)
        return 0;
    auto* windows = reinterpret_cast<Window*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) {
        unsigned char* title = nullptr;
        unsigned long n;
        if (XGetWindowProperty(display, windows[i], net_name, 0, 256, False, utf8, &type, &format, &n, &after, &title)
                == Success && title) {
            XWindowAttributes attributes;
            if (name == reinterpret_cast<char*>(title) && XGetWindowAttributes(display, windows[i], &attributes)
                && attributes.map_state == IsViewable)
                found = windows[i];
            XFree(title);
        }
    }
    XFree(data);
    return found;
}

// Whether the middle of the field shows something other than black.
bool field_painted(Display* display, Window window, Game const& game)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    int x, y;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), game.probe_x, game.probe_y, &x, &y, &child);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool painted = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return painted;
}

struct Bench {
    std::unique_ptr<testsupport::XSession> session;
    Display* display = nullptr;
    std::string folder;

    std::map<std::string, std::string> environment() const
    {
        auto env = session->environment();
        env["XDG_RUNTIME_DIR"] = folder;
        return env;
    }

    ChildProcess start(std::string const& program) const
    {
        ChildProcess::Options options;
        options.environment = environment();
        return ChildProcess::start({ program }, options);
    }

    void close_tutorial() const
    {
        testsupport::eventually([&] {
            auto r = session->xdotool({ "search", "--onlyvisible", "--name", "^Videos$" });
            if (r.status == 0) {
                auto id = r.output.substr(0, r.output.find('\n'));
                session->xdotool({ "windowfocus", "--sync", id });
                session->xdotool({ "key", "Escape" });
                return false;
            }
            return true;
        });
    }

    // Milliseconds from the start of the process to the game window on
    // screen (its first frame is composed before it is shown and painted on
    // its first expose), and to the field's pixels once the black tutorial
    // window over it is closed.
    std::pair<double, double> first_frame(Game const& g, std::string const& program) const
    {
        auto t0 = Clock::now();
        auto game = start(program);
        auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
        Window window = 0;
        double shown = -1;
        while (Clock::now() - t0 < 10s && !window) {
            window = find_window(display, g.caption);
            std::this_thread::sleep_for(200us);
        }
        if (!window)
            return { -1, -1 };
        shown = ms();
        close_tutorial();
        auto t1 = Clock::now();
        while (Clock::now() - t1 < 5s) {
            if (field_painted(display, window, g))
                return { shown, ms() };
            std::this_thread::sleep_for(200us);
        }
        return { shown, -1 };
    }

    // CPU in percent of one core of the game and of the X server, and the game's RSS.
    void measure_play(ChildProcess& game, int seconds, char const* label) const
    {
        std::this_thread::sleep_for(1s);
        int server = testsupport::own_child_named("Xvfb");
        long game0 = testsupport::cpu_clock_ticks(game.pid()), server0 = server ? testsupport::cpu_clock_ticks(server) : 0;
        auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        double hz = double(sysconf(_SC_CLK_TCK));
        double game_cpu = 100.0 * double(testsupport::cpu_clock_ticks(game.pid()) - game0) / hz / wall;
        double server_cpu = server ? 100.0 * double(testsupport::cpu_clock_ticks(server) - server0) / hz / wall : 0;
        std::printf("%-28s CPU %5.2f %% of one core (X server %5.2f %%), resident %5.1f MB\n", label, game_cpu,
            server_cpu, testsupport::resident_mb(game.pid()));
    }
};

// One game: its start, its play without the video and after it.
void measure(Bench const& bench, Game const& g, int runs, int seconds)
{
    std::printf("== %s\n", g.name);
    // A copy of the program with no videos folder beside it.
    std::string bare = bench.folder + g.name;
    fs::copy_file(g.program, bare, fs::copy_options::overwrite_existing);

    std::vector<double> shown, painted;
    for (int run = 0; run <= runs; ++run) {
        auto [window, field] = bench.first_frame(g, bare);
        if (run > 0) {
            shown.push_back(window);
            painted.push_back(field);
        }
        std::this_thread::sleep_for(200ms);
    }
    std::sort(shown.begin(), shown.end());
    std::sort(painted.begin(), painted.end());
    std::printf("start to game window with its first frame (no video): median %.1f ms, min %.1f, max %.1f over %d runs\n",
        shown[shown.size() / 2], shown.front(), shown.back(), runs);
    std::printf("  (with closing the black tutorial window by Esc through xdotool: median %.1f ms)\n",
        painted[painted.size() / 2]);

    {
        auto game = bench.start(bare);
        bench.close_tutorial();
        bench.measure_play(game, seconds, "playing, no video:");
    }
    std::this_thread::sleep_for(300ms);

    std::string lower = g.name;
    for (auto& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string video = fs::path(g.program).parent_path() / "videos" / (lower + ".avi");
    if (fs::exists(video)) {
        auto game = bench.start(g.program);
        std::this_thread::sleep_for(3s); // the tutorial plays
        std::printf("%-28s resident %5.1f MB\n", "tutorial playing:", testsupport::resident_mb(game.pid()));
        bench.close_tutorial();
        bench.measure_play(game, seconds, "playing, after the video:");
    } else {
        std::printf("no tutorial video in this build: %s\n", video.c_str());
    }
    std::this_thread::sleep_for(300ms);
}

}

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    std::vector<std::string> chosen(argv + std::min(argc, 3), argv + argc);

    Bench bench;
    bench.session = testsupport::XSession::start(1024, 768);
    if (!bench.session) {
        std::fprintf(stderr, "cannot start the virtual display\n");
        return 1;
    }
    bench.display = XOpenDisplay(bench.session->display().c_str());
    if (!bench.display)
        return 1;
    bench.folder = testsupport::make_test_folder("bench-click");
    for (auto const& g : games)
        if (chosen.empty() || std::find(chosen.begin(), chosen.end(), g.name) != chosen.end())
            measure(bench, g, runs, seconds);
    XCloseDisplay(bench.display);
    return 0;
}
