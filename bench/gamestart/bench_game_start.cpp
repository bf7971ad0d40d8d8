// The nine games in play, each beside Debian's tuxtype in play (Fish Cascade,
// Easy, Short Words; windowed, no sound), in one run on the display the bench
// is given (--display :N or DISPLAY; 1024x768 with openbox, as
// scripts/with-display makes one). The games run as installed, tutorial first.
// The programs take turns round after round (tuxtype, then each game), so a
// busy shared machine weighs on all alike; the table gives the medians and
// each game's figure as a multiple of tuxtype's:
//   - first paint: process start to the first change of the screen over its
//     first window (maptime; a game's first window is its black tutorial
//     window, Letters' its no-sound box on a machine without sound),
//   - resident memory 5 s into play (a game: 5 s after its tutorial closed),
//   - CPU in percent of one core in play with no input,
//   - CPU while the pointer circles over the field at 60 moves a second,
//   - for Puzzle, Velloc and Ganzet, CPU while dragging in the same circles
//     (set beside tuxtype's pointer-moving figure).
//
//   bench_game_start [--display :N] [rounds] [seconds] [game...]
//     (default 5 rounds, 5 seconds a CPU measure, all nine games)
//
// CPU time is the sum of every thread's run time (/proc/<pid>/task/*/schedstat,
// in nanoseconds), so that a small load reads true over a short while.
// tuxtype comes from Debian's package of that name (apt-get install tuxtype);
// without it only the games are measured.

#include "games/keyboard/Letters/StartMenu.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/TestFolder.h"
#include "tests/support/XKeys.h"
#include "tests/support/XSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::eventually;

namespace {

char const* const tuxtype = "/usr/games/tuxtype";

enum class Kind { Pointer, Drag, Ganzet, Letters, TuxType };

struct Subject {
    std::string name;
    std::string caption; // the window in play
    Kind kind;
    int grip_x = 0, grip_y = 0;                 // drag games: where the drag grips (field pixels)
    int circle_x = -1, circle_y = -1, radius = 0; // the pointer's circle; -1: the field's middle
};

std::vector<Subject> const games = {
    { "Click", "Απλό κλικ", Kind::Pointer },
    { "Tambor", "Μετακίνηση και Απλό κλικ", Kind::Pointer },
    { "Sorrel", "Διπλό κλικ", Kind::Pointer },
    { "Mouse", "Μετακίνηση Δείκτη", Kind::Pointer },
    { "Puzzle", "Μεταφορά και απόθεση (Drag & Drop)", Kind::Drag, 458, 68, 470, 200, 120 },
    { "Velloc", "Δεξί κλικ", Kind::Drag, 176, 318, 330, 170, 120 },
    { "Ganzet", "Δεξί κλικ & Επιλογή", Kind::Ganzet, 507, 142, 330, 180, 120 },
    { "Murrel", "Backspace/Delete", Kind::Pointer },
    { "Letters", "Πληκτρολόγιο", Kind::Letters },
};

Subject const tux { "tuxtype", "Tux Typing", Kind::TuxType };

// "key=value key=value ..." of maptime's line.
std::map<std::string, std::string> fields_of(std::string const& line)
{
    std::map<std::string, std::string> fields;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        auto eq = word.find('=');
        if (eq != std::string::npos)
            fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return fields;
}

// Ends a program that is not our child (maptime started it) and waits until
// it has gone, so that the next one starts on a quiet display.
void end_program(int pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (!eventually([&] { return !testsupport::is_alive(pid); }, 3s)) {
        ::kill(pid, SIGKILL);
        eventually([&] { return !testsupport::is_alive(pid); }, 3s);
    }
}

// Nanoseconds on a CPU, summed over the threads of the process.
double cpu_ns_of(int pid)
{
    double sum = 0;
    std::error_code error;
    for (auto const& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns)
            sum += ns;
    }
    return sum;
}

double cpu_percent_during(int pid, std::function<void()> const& work)
{
    double before = cpu_ns_of(pid);
    auto t0 = Clock::now();
    work();
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return 100.0 * (cpu_ns_of(pid) - before) / 1e9 / wall;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// One subject's figures in one round; -1 where not measured.
struct Figures {
    double paint = -1, rss = -1, idle = -1, pointer = -1, drag = -1;
};

struct Bench {
    std::unique_ptr<testsupport::XSession> session;
    std::unique_ptr<testsupport::XKeys> input;
    std::string folder;
    std::string games_folder;
    int seconds = 5;

    std::map<std::string, std::string> environment() const
    {
        auto env = session->environment();
        env["XDG_RUNTIME_DIR"] = folder;
        env["HOME"] = folder; // tuxtype keeps its settings there
        return env;
    }

    std::string visible(std::string const& name) const { return session->visible(name); }

    Geometry geometry(std::string const& window) const
    {
        Geometry g;
        auto text = session->xdotool({ "getwindowgeometry", window }).output;
        if (auto at = text.find("Position: "); at != std::string::npos)
            std::sscanf(text.c_str() + at, "Position: %d,%d", &g.x, &g.y);
        if (auto at = text.find("Geometry: "); at != std::string::npos)
            std::sscanf(text.c_str() + at, "Geometry: %dx%d", &g.width, &g.height);
        return g;
    }

    void press(std::string const& window, std::string const& key) const
    {
        session->xdotool({ "windowfocus", "--sync", window });
        session->xdotool({ "key", key });
    }

    void click(std::string const& window, int x, int y) const
    {
        session->xdotool({ "mousemove", "--window", window, std::to_string(x), std::to_string(y) });
        session->xdotool({ "click", "1" });
    }

    // Process start to the first paint of its first window; the program's pid
    // (it keeps running).
    std::pair<int, double> first_paint(std::vector<std::string> const& program) const
    {
        std::vector<std::string> argv { MAPTIME_EXE, "-p", "1", "-q", "300", "-l", "1500", "-r", "100", "--" };
        argv.insert(argv.end(), program.begin(), program.end());
        auto fields = fields_of(testsupport::run(argv, environment(), 30s).output);
        int pid = std::atoi(fields["pid"].c_str());
        double paint = fields["paint_ms"].empty() ? -1 : std::atof(fields["paint_ms"].c_str());
        return { pid, paint };
    }

    // From the first window into play; the window in play, or empty.
    std::string into_play(Subject const& s) const
    {
        std::string window;
        if (s.kind == Kind::TuxType) {
            if ((window = session->wait_for_window(s.caption)).empty())
                return {};
            std::this_thread::sleep_for(6s); // its title animation, then the main menu
            click(window, 315, 128);         // Fish Cascade
            std::this_thread::sleep_for(1500ms);
            click(window, 298, 128);         // Easy
            std::this_thread::sleep_for(2s);
            session->xdotool({ "key", "Return" }); // Short Words
            std::this_thread::sleep_for(1s);
            session->screenshot(folder + "tuxtype-playing.png"); // for a person to check it plays
            return window;
        }
        if (s.kind == Kind::Letters) {
            eventually([&] {
                if (auto box = visible(std::string(letters::no_sound_title)); !box.empty()) {
                    press(box, "Return");
                    return false;
                }
                return !(window = visible(s.caption)).empty();
            }, 20s);
            if (window.empty())
                return {};
            std::this_thread::sleep_for(300ms);
            auto const& greek_small = letters::letter_set_choices[3].area;
            auto const& slow = letters::speed_choices[0].area;
            click(window, greek_small.left + 10, greek_small.top + 10);
            std::this_thread::sleep_for(300ms);
            click(window, slow.left + 10, slow.top + 10);
            std::this_thread::sleep_for(500ms);
            return visible(s.caption);
        }
        // Esc on the tutorial window once it shows (once: a second Esc on
        // the game would end it), until the game window is there.
        auto pressed = Clock::now() - 1s;
        eventually([&] {
            if (auto videos = visible("Videos"); !videos.empty()) {
                if (Clock::now() - pressed > 700ms) {
                    press(videos, "Escape");
                    pressed = Clock::now();
                }
                return false;
            }
            return !(window = visible(s.caption)).empty();
        }, 20s);
        return window;
    }

    // Circles of the pointer at 60 moves a second for the bench's seconds.
    void circles(int cx, int cy, int radius) const
    {
        auto t0 = Clock::now();
        for (int n = 0; Clock::now() - t0 < std::chrono::seconds(seconds); ++n) {
            double a = n * 2 * M_PI / 120;
            input->move(cx + int(radius * std::cos(a)), cy + int(radius * std::sin(a)));
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667) * (n + 1));
        }
    }

    // Ganzet's group drag: an icon selected and inspected through its menu,
    // Ctrl pressed and released.
    void prepare_group_drag(std::string const& window, Geometry const& g, Subject const& s) const
    {
        input->move(g.x + s.grip_x, g.y + s.grip_y);
        input->click(1);
        std::this_thread::sleep_for(200ms);
        input->click(3);
        std::this_thread::sleep_for(400ms);
        input->tap(testsupport::xkey::Down);
        input->tap(testsupport::xkey::Down);
        input->tap(testsupport::xkey::Return);
        std::this_thread::sleep_for(500ms);
        input->tap(testsupport::xkey::Escape);
        std::this_thread::sleep_for(300ms);
        session->xdotool({ "windowfocus", "--sync", window });
        input->tap(testsupport::xkey::ControlLeft);
        std::this_thread::sleep_for(100ms);
    }

    Figures measure(Subject const& s) const
    {
        Figures f;
        std::vector<std::string> program;
        if (s.kind == Kind::TuxType)
            program = { tuxtype, "-w", "-ns" };
        else
            program = { games_folder + s.name };
        auto [pid, paint] = first_paint(program);
        if (pid <= 0)
            return f;
        f.paint = paint;
        auto window = into_play(s);
        if (window.empty() || !testsupport::is_alive(pid)) {
            std::fprintf(stderr, "%s: did not come into play\n", s.name.c_str());
            end_program(pid);
            return f;
        }
        auto in_play = Clock::now();
        auto g = geometry(window);
        // Off the field while idle: a pointer resting over it is no input either.
        input->move(0, 0);
        std::this_thread::sleep_until(in_play + 5s);
        f.rss = testsupport::resident_mb(pid);
        f.idle = cpu_percent_during(pid, [&] { std::this_thread::sleep_for(std::chrono::seconds(seconds)); });
        int cx = s.circle_x >= 0 ? g.x + s.circle_x : g.x + g.width / 2;
        int cy = s.circle_y >= 0 ? g.y + s.circle_y : g.y + g.height / 2;
        int radius = s.radius > 0 ? s.radius : std::min(g.width, g.height) / 3;
        if (s.kind == Kind::Ganzet)
            prepare_group_drag(window, g, s);
        f.pointer = cpu_percent_during(pid, [&] { circles(cx, cy, radius); });
        if (s.kind == Kind::Drag || s.kind == Kind::Ganzet) {
            input->move(g.x + s.grip_x, g.y + s.grip_y);
            std::this_thread::sleep_for(100ms);
            input->button(1, true);
            f.drag = cpu_percent_during(pid, [&] { circles(cx, cy, radius); });
            session->screenshot(folder + s.name + "-drag.png");
            input->button(1, false);
        }
        end_program(pid);
        std::this_thread::sleep_for(300ms);
        return f;
    }
};

double median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string cell(double value, double peer, char const* format)
{
    char text[64];
    if (value < 0)
        return "-";
    if (peer > 0)
        std::snprintf(text, sizeof text, "%s (%.2f ×)", format, value / peer);
    else
        std::snprintf(text, sizeof text, "%s", format);
    char out[64];
    std::snprintf(out, sizeof out, text, value);
    return out;
}

}

int main(int argc, char** argv)
{
    // The display it is given (--display :N, or DISPLAY), never the first free one.
    auto given = testsupport::XSession::given(argc, argv);
    if (!given)
        return 1;
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Bench bench;
    bench.seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<std::string> chosen(argv + std::min(argc, 3), argv + argc);
    bench.session = std::move(given);
    bench.input = testsupport::XKeys::open(bench.session->display());
    if (!bench.input)
        return 1;
    bench.folder = testsupport::make_test_folder("bench-game-start");
    bench.games_folder = GAMES_DIR "/";

    std::vector<Subject> subjects;
    bool const with_tuxtype = fs::exists(tuxtype);
    if (with_tuxtype)
        subjects.push_back(tux);
    else
        std::printf("tuxtype is not installed (apt-get install tuxtype): the games alone are measured\n");
    for (auto const& game : games)
        if (chosen.empty() || std::find(chosen.begin(), chosen.end(), game.name) != chosen.end())
            subjects.push_back(game);

    std::map<std::string, std::vector<Figures>> all;
    for (int round = 1; round <= rounds; ++round) {
        for (auto const& s : subjects) {
            auto f = bench.measure(s);
            all[s.name].push_back(f);
            std::printf("round %d %-8s paint %6.1f ms, resident %5.1f MB, idle %5.2f %%, pointer %5.2f %%, drag %5.2f %%\n",
                round, s.name.c_str(), f.paint, f.rss, f.idle, f.pointer, f.drag);
            std::fflush(stdout);
        }
    }

    auto medians = [&](std::string const& name) {
        Figures m;
        std::vector<double> paint, rss, idle, pointer, drag;
        for (auto const& f : all[name]) {
            paint.push_back(f.paint);
            rss.push_back(f.rss);
            idle.push_back(f.idle);
            pointer.push_back(f.pointer);
            drag.push_back(f.drag);
        }
        return Figures { median(paint), median(rss), median(idle), median(pointer), median(drag) };
    };
    Figures peer = with_tuxtype ? medians(tux.name) : Figures {};
    std::printf("\nmedians of %d rounds, %d s a CPU measure (× tuxtype; dragging × tuxtype's pointer figure)\n", rounds,
        bench.seconds);
    std::printf("| %-8s | %-20s | %-20s | %-20s | %-20s | %-20s |\n", "program", "first paint", "RSS at 5 s in play",
        "CPU idle in play", "CPU, pointer moving", "CPU, dragging");
    for (auto const& s : subjects) {
        auto m = medians(s.name);
        bool is_peer = s.kind == Kind::TuxType;
        std::printf("| %-8s | %-20s | %-20s | %-20s | %-20s | %-20s |\n", s.name.c_str(),
            cell(m.paint, is_peer ? 0 : peer.paint, "%.1f ms").c_str(),
            cell(m.rss, is_peer ? 0 : peer.rss, "%.1f MB").c_str(),
            cell(m.idle, is_peer ? 0 : peer.idle, "%.2f %%").c_str(),
            cell(m.pointer, is_peer ? 0 : peer.pointer, "%.2f %%").c_str(),
            cell(m.drag, is_peer ? 0 : peer.pointer, "%.2f %%").c_str());
    }
    std::printf("screens at the end of each drag: %s*-drag.png; tuxtype in play: %stuxtype-playing.png\n",
        bench.folder.c_str(), bench.folder.c_str());
    return 0;
}
