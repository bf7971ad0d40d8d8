// A game's start and its load while it runs, side by side with Debian's
// tuxtype, in one run on one private display (1024x768, openbox):
//   - process start to the first frame of the first window: maptime's
//     paint_ms, the first change of the screen over the first window's area
//     after that window was mapped (map_ms beside it). For Click that is its
//     black tutorial window. The programs take turns; the first run of each
//     is not counted (cold caches); median, min and max of the rest.
//   - CPU in percent of one core while running: Click playing (its tutorial
//     closed by Esc, as a player would) and tuxtype at its first screen, one
//     after the other over the same number of seconds.
//
//   bench_game_start [runs] [seconds] [game]
//     (default 11 runs, 30 seconds, the Click of this build; another build's
//     Click may be named to compare)
//
// CPU time is the sum of every thread's run time (/proc/<pid>/task/*/schedstat,
// in nanoseconds), so that a small load reads true over a short while.
//
// tuxtype comes from Debian's package of that name (apt-get install tuxtype);
// without it only the game is measured.

#include "tests/support/TestFolder.h"
#include "tests/support/XSession.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;

namespace {

char const* const tuxtype = "/usr/games/tuxtype";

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

bool gone(int pid)
{
    if (::kill(pid, 0) != 0)
        return true;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto close = text.rfind(')');
    return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

// Ends a program that is not our child (maptime started it) and waits until
// it has gone, so that the next run starts on a quiet display.
void end_program(int pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    if (!testsupport::eventually([&] { return gone(pid); }, 2s)) {
        ::kill(pid, SIGKILL);
        testsupport::eventually([&] { return gone(pid); }, 2s);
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

double cpu_percent(int pid, int seconds)
{
    double before = cpu_ns_of(pid);
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return 100.0 * (cpu_ns_of(pid) - before) / 1e9 / wall;
}

struct Times {
    std::vector<double> map, paint;
};

void print(char const* name, Times times)
{
    auto show = [](char const* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        if (v.empty() || v.front() < 0) {
            std::printf("  %s: not seen in every run\n", what);
            return;
        }
        std::printf(" %s median %5.1f ms (min %5.1f, max %5.1f)", what, v[v.size() / 2], v.front(), v.back());
    };
    std::printf("%-8s first frame:", name);
    show("paint", times.paint);
    std::printf(";");
    show("map", times.map);
    std::printf("  [%zu runs]\n", times.paint.size());
}

struct Bench {
    std::unique_ptr<testsupport::XSession> session;
    std::string folder;

    std::map<std::string, std::string> environment() const
    {
        auto env = session->environment();
        env["XDG_RUNTIME_DIR"] = folder;
        return env;
    }

    // One start under maptime: the program's first window, then the program ended.
    std::pair<double, double> first_frame(std::string const& program) const
    {
        auto result = testsupport::run({ MAPTIME_EXE, "-p", "1", "-q", "300", "-l", "1500", "-r", "100", "--", program },
            environment(), 30s);
        auto fields = fields_of(result.output);
        end_program(std::atoi(fields["pid"].c_str()));
        std::this_thread::sleep_for(300ms);
        if (fields["paint_ms"].empty())
            return { -1, -1 };
        return { std::atof(fields["map_ms"].c_str()), std::atof(fields["paint_ms"].c_str()) };
    }

    void close_tutorial() const
    {
        testsupport::eventually([&] {
            auto r = session->xdotool({ "search", "--onlyvisible", "--name", "^Videos$" });
            if (r.status != 0)
                return false;
            auto id = r.output.substr(0, r.output.find('\n'));
            session->xdotool({ "windowfocus", "--sync", id });
            session->xdotool({ "key", "Escape" });
            return true;
        });
    }
};

}

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    std::string const game = argc > 3 ? argv[3] : CLICK_EXE;
    bool const with_tuxtype = fs::exists(tuxtype);

    Bench bench;
    bench.session = testsupport::XSession::start(1024, 768);
    if (!bench.session) {
        std::fprintf(stderr, "cannot start the virtual display\n");
        return 1;
    }
    bench.folder = testsupport::make_test_folder("bench-game-start");
    if (!with_tuxtype)
        std::printf("tuxtype is not installed (apt-get install tuxtype): the game alone is measured\n");

    Times click, tux;
    for (int run = 0; run <= runs; ++run) {
        auto [map, paint] = bench.first_frame(game);
        if (run > 0) {
            click.map.push_back(map);
            click.paint.push_back(paint);
        }
        if (with_tuxtype) {
            auto [tmap, tpaint] = bench.first_frame(tuxtype);
            if (run > 0) {
                tux.map.push_back(tmap);
                tux.paint.push_back(tpaint);
            }
        }
    }
    print("Click", click);
    if (with_tuxtype)
        print("tuxtype", tux);

    {
        ChildProcess::Options options;
        options.environment = bench.environment();
        auto playing = ChildProcess::start({ game }, options);
        bench.close_tutorial();
        std::this_thread::sleep_for(1s);
        std::printf("Click    CPU while playing:           %5.2f %% of one core over %d s\n", cpu_percent(playing.pid(), seconds),
            seconds);
    }
    if (with_tuxtype) {
        std::this_thread::sleep_for(300ms);
        ChildProcess::Options options;
        options.environment = bench.environment();
        auto tux_running = ChildProcess::start({ tuxtype }, options);
        std::this_thread::sleep_for(3s);
        std::printf("tuxtype  CPU at its first screen:     %5.2f %% of one core over %d s\n",
            cpu_percent(tux_running.pid(), seconds), seconds);
        tux_running.kill();
    }
    return 0;
}
