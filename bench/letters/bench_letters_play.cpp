// Letters in play, side by side with Debian's tuxtype ("Tux Typing") on the
// same private 1024x768 display with a window manager:
//   - Letters: process start to the menu on screen, and the speed click to
//     the game's first frame on screen (medians of several runs),
//   - CPU (percent of one core) and resident memory while playing at the
//     30 ms speed (all Greek small letters), and the same for tuxtype playing
//     its first game (Fish Cascade, Easy, Short Words), sound off in both.
// tuxtype is not part of the kit: install it by hand for this comparison
// (apt-get install tuxtype); without it only Letters is measured.
//
//   bench_letters_play [runs] [seconds]     (default 5 runs, 10 seconds of play)

#include "games/keyboard/Letters/StartMenu.h"
#include "tests/support/XKeys.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/XSession.h"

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
using testsupport::eventually;

namespace {

std::string const tuxtype = "/usr/games/tuxtype";

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Bench {
    std::unique_ptr<testsupport::XSession> session;
    std::unique_ptr<testsupport::XKeys> keys;
    std::string folder;

    std::map<std::string, std::string> environment() const
    {
        auto env = session->environment();
        env["XDG_RUNTIME_DIR"] = folder;
        env["HOME"] = folder; // tuxtype keeps its settings there
        return env;
    }

    std::string visible(std::string const& name) const
    {
        auto r = session->xdotool({ "search", "--onlyvisible", "--name", "^" + name + "$" });
        return r.status == 0 ? r.output.substr(0, r.output.find('\n')) : std::string();
    }

    void click(std::string const& window, int x, int y) const
    {
        session->xdotool({ "mousemove", "--window", window, std::to_string(x), std::to_string(y) });
        session->xdotool({ "click", "1" });
    }

    // The middle of the centred 480 x 640 field shows the background (not black).
    bool field_painted() const
    {
        auto p = keys->pixels(512, 384, 1, 1);
        return !p.empty() && p[0] != 0;
    }

    bool screen_pixel_changes(int x, int y, uint32_t from) const
    {
        auto p = keys->pixels(x, y, 1, 1);
        return !p.empty() && p[0] != from;
    }

    void measure(ChildProcess& game, int seconds, char const* label) const
    {
        std::this_thread::sleep_for(1s);
        long t0 = testsupport::cpu_clock_ticks(game.pid());
        auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        double cpu = 100.0 * double(testsupport::cpu_clock_ticks(game.pid()) - t0) / double(sysconf(_SC_CLK_TCK)) / wall;
        std::printf("%-44s CPU %5.2f %% of one core, resident %5.1f MB\n", label, cpu, testsupport::resident_mb(game.pid()));
    }

    // Starts Letters and returns the menu window (passing the sound box of a
    // machine without a sound device); `menu_ms` is process start to the menu.
    std::string start_letters(std::unique_ptr<ChildProcess>& game, double& menu_ms, double& box_ms) const
    {
        box_ms = -1;
        ChildProcess::Options options;
        options.environment = environment();
        auto t0 = Clock::now();
        game = std::make_unique<ChildProcess>(ChildProcess::start({ LETTERS_EXE }, options));
        std::string menu;
        menu_ms = -1;
        eventually([&] {
            if (auto box = visible(std::string(letters::no_sound_title)); !box.empty()) {
                box_ms = ms_since(t0);
                session->xdotool({ "windowfocus", "--sync", box });
                session->xdotool({ "key", "Return" });
                t0 = Clock::now(); // the box waited for the person, not the program
                return false;
            }
            menu = visible("Πληκτρολόγιο");
            return !menu.empty();
        }, 15s);
        if (!menu.empty())
            menu_ms = ms_since(t0);
        return menu;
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
    int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    Bench bench;
    bench.session = std::move(given);
    if (!bench.session)
        return 1;
    bench.keys = testsupport::XKeys::open(bench.session->display());
    if (!bench.keys)
        return 1;
    bench.folder = testsupport::make_test_folder("bench-letters");

    auto const& greek_small = letters::letter_set_choices[3].area;
    auto const& slow = letters::speed_choices[0].area;
    std::vector<double> menus, boxes, first_frames;
    for (int run = 0; run <= runs; ++run) {
        std::unique_ptr<ChildProcess> game;
        double menu_ms, box_ms;
        auto menu = bench.start_letters(game, menu_ms, box_ms);
        if (menu.empty())
            return 1;
        std::this_thread::sleep_for(300ms);
        bench.click(menu, greek_small.left + 10, greek_small.top + 10);
        std::this_thread::sleep_for(300ms);
        bench.session->xdotool({ "mousemove", "--window", menu, std::to_string(slow.left + 10), std::to_string(slow.top + 10) });
        // The field's middle is the menu's picture now; the game paints its background there.
        auto before = bench.keys->pixels(512, 384, 1, 1);
        auto t0 = Clock::now();
        bench.keys->click();
        // Polled every millisecond (the tests' 20 ms polling would round the figure up).
        bool painted = false;
        while (!painted && Clock::now() - t0 < 5s) {
            painted = bench.screen_pixel_changes(512, 384, before.at(0)) && bench.field_painted();
            if (!painted)
                std::this_thread::sleep_for(1ms);
        }
        double frame_ms = painted ? ms_since(t0) : -1;
        if (run > 0) {
            menus.push_back(menu_ms);
            boxes.push_back(box_ms);
            first_frames.push_back(frame_ms);
        }
        if (run == runs)
            bench.measure(*game, seconds, "Letters, Greek small letters, 30 ms:");
        bench.keys->tap(testsupport::xkey::Escape);
        game->wait_for(5s);
        std::this_thread::sleep_for(200ms);
    }
    std::sort(menus.begin(), menus.end());
    std::sort(boxes.begin(), boxes.end());
    if (boxes.back() >= 0)
        std::printf("Letters: start to the no-sound box on screen: median %.1f ms (this machine has no sound device; "
                    "the menu below is timed from the box's Return)\n", boxes[boxes.size() / 2]);
    std::sort(first_frames.begin(), first_frames.end());
    std::printf("Letters: start to menu on screen: median %.1f ms (min %.1f, max %.1f); speed click to the game's first "
                "frame: median %.1f ms (min %.1f, max %.1f) over %d runs (from the button's release)\n",
        menus[menus.size() / 2], menus.front(), menus.back(), first_frames[first_frames.size() / 2], first_frames.front(),
        first_frames.back(), runs);

    if (!fs::exists(tuxtype)) {
        std::printf("tuxtype is not installed (apt-get install tuxtype): no comparison\n");
        return 0;
    }
    ChildProcess::Options options;
    options.environment = bench.environment();
    auto tux = ChildProcess::start({ tuxtype, "-w", "-ns" }, options);
    std::string window;
    eventually([&] { return !(window = bench.visible("Tux Typing")).empty(); }, 20s);
    if (window.empty()) {
        std::printf("tuxtype did not open its window\n");
        return 0;
    }
    std::this_thread::sleep_for(6s); // its title animation, then the main menu
    bench.click(window, 315, 128);    // Fish Cascade
    std::this_thread::sleep_for(1500ms);
    bench.click(window, 298, 128);    // Easy
    std::this_thread::sleep_for(2s);
    bench.session->xdotool({ "key", "Return" }); // Short Words
    std::this_thread::sleep_for(2s);
    bench.session->screenshot(bench.folder + "tuxtype-playing.png");
    bench.measure(tux, seconds, "tuxtype, Fish Cascade, Easy, Short Words:");
    std::printf("(screenshot of tuxtype in play: %stuxtype-playing.png)\n", bench.folder.c_str());
    return 0;
}
