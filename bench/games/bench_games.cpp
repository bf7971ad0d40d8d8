// Click, Puzzle, Velloc and Ganzet as installed (with their tutorial), one
// after the other on the display the bench is given (--display :N or
// DISPLAY; 1024x768 with a window manager, as scripts/with-display makes one):
//   - start to the game window with its first frame, the tutorial closed by
//     Esc as soon as it shows (median of several runs, the first not counted),
//   - resident memory while playing,
//   - CPU of one core idle (no input) and, for the drag games, while a
//     piece, photo or group of icons is dragged in circles at 60 pointer
//     moves a second (the X server's share beside it), and while the pointer
//     makes the same circles with no button held (the toolkit's own cost of
//     the events). Click has no drag: its figure is the CPU while its
//     targets drive.
//
//   bench_games [--display :N] [runs] [seconds]     (default 5 runs, 5 seconds a measure)

#include "tests/support/ProcessTable.h"
#include "tests/support/XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;

namespace {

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

std::pair<int, int> origin_of(Display* display, Window window)
{
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return { x, y };
}

struct Game {
    char const* program;
    char const* exe;
    char const* caption;
    // Field points: where the drag grips, and the middle of its circle (none for Click).
    bool drags;
    int grip_x, grip_y, circle_x, circle_y, radius;
};

struct Bench {
    std::unique_ptr<testsupport::XSession> session;
    Display* display = nullptr;
    std::string folder;

    ChildProcess start(std::string const& program) const
    {
        ChildProcess::Options options;
        options.environment = session->environment();
        options.environment["XDG_RUNTIME_DIR"] = folder;
        return ChildProcess::start({ program }, options);
    }

    // Esc on the tutorial window until it has gone and the game window is
    // there; that window (0 when it did not come).
    Window close_tutorial(std::string const& caption) const
    {
        auto pressed = Clock::now() - 1s;
        Window window = 0;
        testsupport::eventually([&] {
            auto r = session->xdotool({ "search", "--onlyvisible", "--name", "^Videos$" });
            if (r.status == 0) {
                // Once, then time to go: a second Esc on the game would end it.
                if (Clock::now() - pressed > 700ms) {
                    auto id = r.output.substr(0, r.output.find('\n'));
                    session->xdotool({ "windowfocus", "--sync", id });
                    session->xdotool({ "key", "Escape" });
                    pressed = Clock::now();
                }
                return false;
            }
            return (window = find_window(display, caption)) != 0;
        });
        return window;
    }

    // Milliseconds from the start of the process to the game window on
    // screen (its first frame is composed before it is shown), and the
    // process's own CPU time until then (less sensitive to a busy machine).
    std::pair<double, double> first_frame(std::string const& program, std::string const& caption) const
    {
        auto t0 = Clock::now();
        auto game = start(program);
        Window window = close_tutorial(caption);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        double cpu = 1000.0 * double(testsupport::cpu_clock_ticks(game.pid())) / double(sysconf(_SC_CLK_TCK));
        game.kill();
        return { window ? ms : -1, cpu };
    }

    void move(int x, int y) const
    {
        XTestFakeMotionEvent(display, -1, x, y, 0);
        XFlush(display);
    }
    void button(unsigned b, bool down) const
    {
        XTestFakeButtonEvent(display, b, down ? True : False, 0);
        XFlush(display);
    }
    void key(KeySym sym) const
    {
        KeyCode code = XKeysymToKeycode(display, sym);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        XFlush(display);
    }

    // CPU in percent of one core of the game and of the X server while `work` runs.
    std::pair<double, double> cpu_during(int pid, std::function<void()> const& work) const
    {
        int server = session->server_pid();
        long game0 = testsupport::cpu_clock_ticks(pid), server0 = server ? testsupport::cpu_clock_ticks(server) : 0;
        auto t0 = Clock::now();
        work();
        double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        double hz = double(sysconf(_SC_CLK_TCK));
        return { 100.0 * double(testsupport::cpu_clock_ticks(pid) - game0) / hz / wall,
            server ? 100.0 * double(testsupport::cpu_clock_ticks(server) - server0) / hz / wall : 0.0 };
    }
};

}

int main(int argc, char** argv)
{
    // The display it is given (--display :N, or DISPLAY), never the first free one.
    auto given = testsupport::XSession::given(argc, argv);
    if (!given)
        return 1;
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    Bench bench;
    bench.session = std::move(given);
    if (!bench.session) {
        std::fprintf(stderr, "cannot start the virtual display\n");
        return 1;
    }
    bench.display = XOpenDisplay(bench.session->display().c_str());
    if (!bench.display)
        return 1;
    bench.folder = testsupport::make_test_folder("bench-games");

    Game const games[] = {
        { "Click", CLICK_EXE, "Απλό κλικ", false, 0, 0, 0, 0, 0 },
        { "Puzzle", PUZZLE_EXE, "Μεταφορά και απόθεση (Drag & Drop)", true, 458, 68, 470, 200, 120 },
        { "Velloc", VELLOC_EXE, "Δεξί κλικ", true, 176, 318, 330, 170, 120 },
        { "Ganzet", GANZET_EXE, "Δεξί κλικ & Επιλογή", true, 507, 142, 330, 180, 120 },
    };

    std::printf("%-7s %-42s %9s %11s %s\n", "game", "first frame, tutorial Esc (ms; CPU ms of it)", "resident", "idle CPU", "CPU while dragging (X server)");
    for (auto const& g : games) {
        std::vector<double> times, cpus;
        for (int run = 0; run <= runs; ++run) {
            auto [ms, cpu] = bench.first_frame(g.exe, g.caption);
            if (run > 0) {
                times.push_back(ms);
                cpus.push_back(cpu);
            }
            std::this_thread::sleep_for(200ms);
        }
        std::sort(times.begin(), times.end());
        std::sort(cpus.begin(), cpus.end());

        auto game = bench.start(g.exe);
        Window window = bench.close_tutorial(g.caption);
        std::this_thread::sleep_for(1s);
        auto [ox, oy] = origin_of(bench.display, window);
        if (getenv("BENCH_DEBUG"))
            std::printf("%s: window %lx at %d, %d\n", g.program, window, ox, oy);
        auto idle = bench.cpu_during(game.pid(), [&] { std::this_thread::sleep_for(std::chrono::seconds(seconds)); });
        double rss = testsupport::resident_mb(game.pid());

        std::string drag = "-";
        if (g.drags) {
            if (std::string(g.program) == "Ganzet") {
                // The icon selected, inspected through its menu, Ctrl pressed and released: a group drag can begin.
                bench.move(ox + g.grip_x, oy + g.grip_y);
                bench.button(1, true);
                bench.button(1, false);
                std::this_thread::sleep_for(200ms);
                bench.button(3, true);
                bench.button(3, false);
                std::this_thread::sleep_for(400ms);
                bench.key(XK_Down);
                bench.key(XK_Down);
                bench.key(XK_Return);
                std::this_thread::sleep_for(500ms);
                bench.key(XK_Escape);
                std::this_thread::sleep_for(300ms);
                bench.session->xdotool({ "windowfocus", "--sync", std::to_string(window) });
                bench.key(XK_Control_L);
                std::this_thread::sleep_for(100ms);
            }
            // Circles of the pointer at 60 moves a second, first with no button
            // held (what the toolkit's events cost alone), then dragging.
            auto circles = [&] {
                auto t0 = Clock::now();
                for (int n = 0; Clock::now() - t0 < std::chrono::seconds(seconds); ++n) {
                    double a = n * 2 * M_PI / 120;
                    bench.move(ox + g.circle_x + int(g.radius * std::cos(a)), oy + g.circle_y + int(g.radius * std::sin(a)));
                    std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667) * (n + 1));
                }
            };
            auto hover = bench.cpu_during(game.pid(), circles);
            bench.move(ox + g.grip_x, oy + g.grip_y);
            std::this_thread::sleep_for(100ms);
            bench.button(1, true);
            auto cpu = bench.cpu_during(game.pid(), circles);
            // For a person to look at: the dragged thing under the pointer.
            bench.session->screenshot(bench.folder + g.program + "-drag.png");
            bench.button(1, false);
            char text[96];
            std::snprintf(text, sizeof text, "%5.2f %% (%5.2f %%); no button held %5.2f %%", cpu.first, cpu.second,
                hover.first);
            drag = text;
        }
        char first[96];
        std::snprintf(first, sizeof first, "median %5.1f, min %5.1f, max %5.1f (CPU %3.0f)", times[times.size() / 2],
            times.front(), times.back(), cpus[cpus.size() / 2]);
        std::printf("%-7s %-42s %6.1f MB %8.2f %%  %s\n", g.program, first, rss, idle.first, drag.c_str());
        std::fflush(stdout);
        game.kill();
        std::this_thread::sleep_for(300ms);
    }
    std::printf("(%d runs for the first frame, %d seconds a CPU measure; Click's \"idle\" is its play: the targets drive)\n",
        runs, seconds);
    std::printf("screens at the end of each drag: %s*-drag.png\n", bench.folder.c_str());
    XCloseDisplay(bench.display);
    return 0;
}
