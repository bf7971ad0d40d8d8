// The games side by side in one run (Click, Tambor, Sorrel, Mouse, Murrel),
// as installed (with their tutorial), each on the display the bench is given
// (--display :N or DISPLAY; 1024x768 with a window manager, as
// scripts/with-display makes one):
//   - start to first frame: process start until the game window is there and
//     its field's pixels are on screen, the tutorial closed by Esc as soon as
//     it shows (median of several runs, the first one not counted),
//   - CPU of one core while playing (the game process, and the X server beside
//     it), over a few seconds: Click's targets drive by themselves, as do
//     Tambor's clouds and target and Sorrel's figures; in Mouse
//     the pointer sweeps to and fro over the field 64 times a second; in
//     Murrel the cursor blinks and an arrow key is pressed twice a second,
//   - resident memory while playing, and while the tutorial plays (the game
//     and its tutorial program).
//
//   bench_click [--display :N] [runs] [seconds] [game...]   (default 5 runs, 10 seconds of
//                                              play, every game of the table)
//
// Before and after, side by side: only the CPU while playing, the entries
// taking turns round after round on the same display (a shared, noisy machine
// is then as busy for each), and the medians at the end. An entry is a game
// of the table, or a game with another build of it:
//
//   bench_click --play rounds seconds Tambor=/tmp/old/Tambor Tambor ...
//
// (another build's game is run where it lies, so that its own tutorial
// program beside it is used).

#include "tests/support/ProcessTable.h"
#include "tests/support/XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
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

// How the bench plays a game while it measures.
enum class Play { ByItself, PointerSweeps, ArrowKeys };

struct Game {
    std::string name;    // as named on the command line
    std::string program; // the built program
    std::string caption; // its window's name
    int field_width, field_height;
    int probe_x, probe_y; // a field pixel that is not black once the frame is there
    Play play;
};

std::vector<Game> const games = {
    { "Click", CLICK_EXE, "Απλό κλικ", 700, 546, 350, 273, Play::ByItself },
    { "Tambor", TAMBOR_EXE, "Μετακίνηση και Απλό κλικ", 679, 564, 340, 100, Play::ByItself },
    { "Sorrel", SORREL_EXE, "Διπλό κλικ", 473, 473, 250, 150, Play::ByItself },
    { "Mouse", MOUSE_EXE, "Μετακίνηση Δείκτη", 640, 545, 320, 272, Play::PointerSweeps },
    { "Murrel", MURREL_EXE, "Backspace/Delete", 418, 556, 209, 20, Play::ArrowKeys },
};

// Plays the game through XTest on a connection of its own until stopped.
class Player {
public:
    Player(std::string const& display, Game const& game)
    {
        if (game.play == Play::ByItself)
            return;
        m_thread = std::thread([this, display, game] {
            Display* x = XOpenDisplay(display.c_str());
            if (!x)
                return;
            int left = (1024 - game.field_width) / 2, top = (768 - game.field_height) / 2;
            KeyCode right = XKeysymToKeycode(x, XStringToKeysym("Right"));
            for (int n = 0; !m_stop; ++n) {
                if (game.play == Play::PointerSweeps) {
                    int along = n % 600, pos = along < 300 ? along : 600 - along;
                    XTestFakeMotionEvent(x, -1, left + 30 + 2 * pos, top + 270, 0);
                } else if (n % 32 == 0) {
                    XTestFakeKeyEvent(x, right, True, 0);
                    XTestFakeKeyEvent(x, right, False, 0);
                }
                XFlush(x);
                std::this_thread::sleep_for(std::chrono::microseconds(15625));
            }
            XCloseDisplay(x);
        });
    }
    ~Player()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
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

// Whether the game's probe pixel shows something other than black.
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

std::string lower(std::string text)
{
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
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

    // Closes the tutorial window, once the game's window is there or the
    // tutorial is: without the video both come up at once, the black window
    // on top, and it must be gone before the game can be played.
    void close_tutorial(Game const& game) const
    {
        // Esc once, then give the window time to go: a second Esc that
        // arrived after it would reach the game and end it.
        auto pressed = Clock::now() - 1s;
        testsupport::eventually([&] {
            auto r = session->xdotool({ "search", "--onlyvisible", "--name", "^Videos$" });
            if (r.status == 0) {
                if (Clock::now() - pressed > 700ms) {
                    auto id = r.output.substr(0, r.output.find('\n'));
                    session->xdotool({ "windowfocus", "--sync", id });
                    session->xdotool({ "key", "Escape" });
                    pressed = Clock::now();
                }
                return false;
            }
            return find_window(display, game.caption) != 0;
        });
    }

    // Milliseconds from the start of the process to the game window on
    // screen (the tutorial closed by Esc as soon as it shows), and to the
    // field's pixels in it.
    std::pair<double, double> first_frame(std::string const& program, Game const& about) const
    {
        auto t0 = Clock::now();
        auto game = start(program);
        auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
        close_tutorial(about);
        Window window = find_window(display, about.caption);
        if (!window)
            return { -1, -1 };
        double shown = ms();
        auto t1 = Clock::now();
        while (Clock::now() - t1 < 5s) {
            if (field_painted(display, window, about))
                return { shown, ms() };
            std::this_thread::sleep_for(200us);
        }
        return { shown, -1 };
    }

    // CPU in percent of one core of the game and of the X server, and the game's RSS.
    std::pair<double, double> measure_play(ChildProcess& game, Game const& about, int seconds, char const* label) const
    {
        Player player(session->display(), about);
        std::this_thread::sleep_for(1s);
        int server = session->server_pid();
        long game0 = testsupport::cpu_clock_ticks(game.pid()), server0 = server ? testsupport::cpu_clock_ticks(server) : 0;
        auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        double hz = double(sysconf(_SC_CLK_TCK));
        double game_cpu = 100.0 * double(testsupport::cpu_clock_ticks(game.pid()) - game0) / hz / wall;
        double server_cpu = server ? 100.0 * double(testsupport::cpu_clock_ticks(server) - server0) / hz / wall : 0;
        std::printf("%-28s CPU %5.2f %% of one core (X server %5.2f %%), resident %5.1f MB\n", label, game_cpu,
            server_cpu, testsupport::resident_mb(game.pid()));
        return { game_cpu, server_cpu };
    }
};

// One game: its start, its play without the video and after it.
void measure(Bench const& bench, Game const& game, int runs, int seconds)
{
    std::printf("== %s\n", game.name.c_str());
    std::vector<double> shown, painted;
    for (int run = 0; run <= runs; ++run) {
        auto [window, field] = bench.first_frame(game.program, game);
        if (run > 0) {
            shown.push_back(window);
            painted.push_back(field);
        }
        std::this_thread::sleep_for(200ms);
    }
    std::sort(shown.begin(), shown.end());
    std::sort(painted.begin(), painted.end());
    std::printf("start to game window, tutorial closed by Esc through xdotool as it shows: median %.1f ms, min %.1f, "
                "max %.1f over %d runs; its field painted: median %.1f ms\n",
        shown[shown.size() / 2], shown.front(), shown.back(), runs, painted[painted.size() / 2]);

    std::string video = fs::path(game.program).parent_path() / "videos" / (lower(game.name) + ".avi");
    if (!fs::exists(video))
        std::printf("no tutorial video in this build: %s\n", video.c_str());
    {
        auto process = bench.start(game.program);
        std::this_thread::sleep_for(3s); // the tutorial plays
        int player = testsupport::child_named(process.pid(), "tutorial");
        std::printf("%-28s resident %5.1f MB (its tutorial program %5.1f MB)\n", "tutorial playing:",
            testsupport::resident_mb(process.pid()), player ? testsupport::resident_mb(player) : 0.0);
        bench.close_tutorial(game);
        if (game.play == Play::PointerSweeps) {
            Game still = game;
            still.play = Play::ByItself;
            bench.measure_play(process, still, seconds, "pointer still:");
        }
        bench.measure_play(process, game, seconds, "playing, after the video:");
    }
    std::this_thread::sleep_for(300ms);
}

}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The entries of --play in turns, `rounds` times.
int compare_play(Bench const& bench, int rounds, int seconds, std::vector<std::string> const& entries)
{
    struct Entry {
        std::string label;
        Game game;
        std::vector<double> cpu, server;
    };
    std::vector<Entry> chosen;
    for (auto const& text : entries) {
        auto equals = text.find('=');
        std::string name = text.substr(0, equals);
        auto row = std::find_if(games.begin(), games.end(), [&](Game const& g) { return g.name == name; });
        if (row == games.end()) {
            std::fprintf(stderr, "no game %s\n", name.c_str());
            return 2;
        }
        Entry entry { text, *row, {}, {} };
        if (equals != std::string::npos)
            entry.game.program = text.substr(equals + 1);
        chosen.push_back(std::move(entry));
    }
    for (int round = 1; round <= rounds; ++round)
        for (auto& entry : chosen) {
            auto process = bench.start(entry.game.program);
            bench.close_tutorial(entry.game);
            std::string label = "round " + std::to_string(round) + " " + entry.label + ":";
            auto [cpu, server] = bench.measure_play(process, entry.game, seconds, label.c_str());
            entry.cpu.push_back(cpu);
            entry.server.push_back(server);
            std::this_thread::sleep_for(300ms);
        }
    std::printf("== medians over %d rounds of %d s\n", rounds, seconds);
    for (auto const& entry : chosen)
        std::printf("%-40s CPU %5.2f %% of one core (X server %5.2f %%)\n", entry.label.c_str(), median(entry.cpu),
            median(entry.server));
    return 0;
}

int main(int argc, char** argv)
{
    // The display it is given (--display :N, or DISPLAY), never the first free one.
    auto given = testsupport::XSession::given(argc, argv);
    if (!given)
        return 1;
    bool compare = argc > 1 && std::string(argv[1]) == "--play";
    if (compare) {
        ++argv;
        --argc;
    }
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    std::vector<std::string> chosen(argv + std::min(argc, 3), argv + argc);

    Bench bench;
    bench.session = std::move(given);
    if (!bench.session) {
        std::fprintf(stderr, "cannot start the virtual display\n");
        return 1;
    }
    bench.display = XOpenDisplay(bench.session->display().c_str());
    if (!bench.display)
        return 1;
    bench.folder = testsupport::make_test_folder("bench-click");
    if (compare) {
        int status = compare_play(bench, runs, seconds, chosen);
        XCloseDisplay(bench.display);
        return status;
    }
    for (auto const& game : games)
        if (chosen.empty() || std::find(chosen.begin(), chosen.end(), game.name) != chosen.end())
            measure(bench, game, runs, seconds);
    XCloseDisplay(bench.display);
    return 0;
}
