// Parvik's page beside its floor, on a private 1024x768 display against a test
// installation (loopback school server, two sites, the kit's own theme). The
// floor, parvik_floor, is a bare WebKitGTK window with the settings Parvik's
// view uses, showing the same page from the same theme folder. The two run
// alternately, one at a time, and each run is measured the same way:
//   - page shown: process start until the screen shows the page's first game
//     tile in its colour (painted pixels, read back from the X server),
//   - CPU of the program's own process until then,
//   - PSS summed over the program's whole process tree (the browser's page and
//     network processes, the sandbox and its D-Bus proxy) one second later.
//     PSS divides shared pages among every process that maps them, so it is
//     only taken while no other process on the machine runs WebKit (its page
//     or network process, or any program that maps the engine's library);
//     the bench waits for that and says how often it had to.
// After the reading, Parvik's page must answer a click on the tile (it starts
// the Games/Click stand-in, which leaves a mark). The first round warms the
// caches and is not counted.
//
//   scripts/with-display build/bench/parvik/bench_parvik [rounds]     (default 5)

#include "frontend/modThemes.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/SchoolServer.h"
#include "tests/support/XKeys.h"
#include "tests/support/XSession.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;

namespace {

// A point of the first game tile ("Απλό κλικ", #f28c28) clear of its picture
// and caption, in screen pixels of the full-screen page.
constexpr int kTileX = 60, kTileY = 300;
constexpr uint32_t kTileColour = 0xf28c28;

void write_text(std::string const& path, std::string const& text, bool executable = false)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        fs::permissions(path, fs::perms::owner_all);
}

double ms_since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// A process's start time in clock ticks since boot ("" when it is gone), so
// that a pid used again by another process is not taken for the old one.
std::string start_time(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return {};
    auto close_paren = line.rfind(')');
    if (close_paren == std::string::npos)
        return {};
    std::istringstream rest(line.substr(close_paren + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) { } // field 22: starttime
    return field;
}

// Ends a run's whole tree and waits until every process of it is gone (the
// page and network processes outlive their parent for a moment).
void end_tree(ChildProcess& program)
{
    std::vector<std::pair<int, std::string>> tree;
    for (int pid : testsupport::process_tree(program.pid()))
        tree.emplace_back(pid, start_time(pid));
    program.kill();
    program.wait_for(5s);
    auto deadline = Clock::now() + 10s;
    for (;;) {
        bool left = false;
        for (auto const& [pid, started] : tree)
            if (start_time(pid) == started) {
                left = true;
                if (Clock::now() > deadline)
                    ::kill(pid, SIGKILL);
            }
        if (!left)
            return;
        std::this_thread::sleep_for(10ms);
    }
}

// Processes on the machine, outside `tree`, that share WebKit's pages: its
// page and network processes and every program with a browser view.
std::vector<int> other_webkit_processes(std::vector<int> const& tree)
{
    std::set<int> sharing;
    for (int pid : testsupport::processes_named("WebKit"))
        sharing.insert(pid);
    for (int pid : testsupport::processes_mapping("libwebkit2gtk-4.1"))
        sharing.insert(pid);
    std::vector<int> others;
    for (int pid : sharing)
        if (std::find(tree.begin(), tree.end(), pid) == tree.end())
            others.push_back(pid);
    return others;
}

struct Run {
    double shown_ms = 0;
    double cpu_ms = 0;     // the program's own process until the page showed
    double pss_mb = 0;
    int processes = 0;
    std::string names;
};

struct Program {
    std::string name;
    std::vector<std::string> argv;
    bool clickable = false;
    std::vector<Run> runs;
    int waited_for_others = 0; // memory readings that had to wait for other WebKit processes
    int not_alone = 0;         // readings taken with them still running (left out)
};

bool measure(Program& program, ChildProcess::Options const& options, testsupport::XSession const& x,
    testsupport::XKeys& screen, std::string const& clicked_marker, bool counted)
{
    fs::remove(clicked_marker);
    auto start = Clock::now();
    auto child = ChildProcess::start(program.argv, options);
    Run run;
    bool shown = false;
    while (!shown && ms_since(start) < 20000) {
        auto pixel = screen.pixels(kTileX, kTileY, 1, 1);
        shown = !pixel.empty() && pixel[0] == kTileColour;
        if (!shown)
            std::this_thread::sleep_for(1ms);
    }
    run.shown_ms = ms_since(start);
    run.cpu_ms = testsupport::cpu_clock_ticks(child.pid()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    if (!shown) {
        std::string picture = fs::path(clicked_marker).parent_path() / "not-shown.png";
        x.screenshot(picture);
        std::fprintf(stderr, "bench_parvik: %s: the page did not show (the screen: %s)\n", program.name.c_str(),
            picture.c_str());
        return false;
    }
    std::this_thread::sleep_for(1s); // the page processes settle
    auto tree = testsupport::process_tree(child.pid());
    bool alone = other_webkit_processes(tree).empty();
    if (counted && !alone)
        ++program.waited_for_others;
    // A warm-up run's reading is not kept: it does not wait.
    for (int wait = 0; counted && !alone && wait < 600; ++wait) {
        std::this_thread::sleep_for(100ms);
        tree = testsupport::process_tree(child.pid());
        alone = other_webkit_processes(tree).empty();
    }
    if (counted && !alone)
        ++program.not_alone;
    for (int pid : tree) {
        long pss = testsupport::pss_kb(pid);
        if (pss <= 0)
            continue;
        run.pss_mb += pss / 1024.0;
        ++run.processes;
        char figure[64];
        std::snprintf(figure, sizeof figure, "%s %.0f", testsupport::command_name(pid).c_str(), pss / 1024.0);
        run.names += (run.names.empty() ? "" : ", ") + std::string(figure);
    }
    // Parvik's page must also answer: a click on the tile starts the game.
    if (program.clickable) {
        bool clicked = false;
        auto clicking = Clock::now();
        while (!clicked && ms_since(clicking) < 20000) {
            x.xdotool({ "mousemove", std::to_string(kTileX), std::to_string(kTileY), "click", "1" });
            clicked = fs::exists(clicked_marker);
            if (!clicked)
                std::this_thread::sleep_for(10ms);
        }
        if (!clicked) {
            std::fprintf(stderr, "bench_parvik: %s: the page did not answer\n", program.name.c_str());
            return false;
        }
    }

    end_tree(child);
    if (counted) {
        if (!alone)
            run.pss_mb = -1;
        program.runs.push_back(run);
    }
    return true;
}

double median(std::vector<double> v)
{
    std::erase_if(v, [](double d) { return d < 0; });
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

template<typename Field>
std::vector<double> column(Program const& p, Field field)
{
    std::vector<double> v;
    for (auto const& r : p.runs)
        v.push_back(r.*field);
    return v;
}

}

int main(int argc, char** argv)
{
    // The display it is given (--display :N, or DISPLAY), never the first free one.
    auto given = testsupport::XSession::given(argc, argv);
    if (!given)
        return 1;
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string build = MORVANE_BUILD_DIR;
    std::string folder = testsupport::make_test_folder("bench_parvik");
    std::string root = folder + "root", install = folder + "install/", kit = folder + "kit/";
    if (!fs::exists(build + "/kit/Parvik") || !fs::exists(build + "/kit/morvane-http") || !fs::exists(build + "/kit/data.dat")) {
        std::fprintf(stderr, "bench_parvik: build Parvik and theme_bundle first\n");
        return 1;
    }
    fs::create_directories(kit + "Games");
    fs::copy_file(build + "/kit/Parvik", kit + "Parvik");
    fs::copy_file(build + "/kit/morvane-http", kit + "morvane-http"); // its requests' helper
    fs::copy_file(build + "/kit/data.dat", kit + "data.dat");
    write_text(kit + "Games/Click", "#!/bin/sh\n: > '" + folder + "clicked'\n", true);
    for (auto site : { "alpha", "beta" }) {
        fs::create_directories(install + "apache/vhosts/" + site);
        std::ofstream(install + "apache/vhosts/" + site + "/site.finished") << "1\n"; // a finished site
    }
    fs::create_directories(install + "apache/htdocs");
    std::string address = "127.77." + std::to_string(getpid() % 250) + ".9";
    testsupport::SchoolServer server(address);
    if (!server.listening()) {
        std::fprintf(stderr, "bench_parvik: cannot listen on %s:80\n", address.c_str());
        return 1;
    }
    write_text(root + "/etc/hosts", "127.0.0.1 localhost\n" + address + " school.example.gr\n");
    write_text(root + "/var/lib/morvane/registry/hklm-32.reg",
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrano\\MorvaneJoomla]\r\n\"Domain\"=\"school.example.gr\"\r\n"
        "\"Installation\"=\"" + folder + "install\"\r\n\"IP\"=\"" + address + "\"\r\n\"ContentServer\"=\"http://" + address
            + "\"\r\n\r\n");

    auto x = std::move(given);
    auto screen = x ? testsupport::XKeys::open(x->display()) : nullptr;
    if (!x || !screen) {
        std::fprintf(stderr, "bench_parvik: no virtual display\n");
        return 1;
    }
    ChildProcess::Options options;
    options.environment = x->environment();
    options.environment["KIT_SYSROOT"] = root;
    options.environment["HOME"] = folder + "home";
    options.environment["XDG_DATA_HOME"] = folder + "data";
    options.environment["XDG_CACHE_HOME"] = folder + "cache";
    options.output_file = folder + "run.log";

    Program parvik { "Parvik", { kit + "Parvik" }, true, {} };
    std::string clicked = folder + "clicked";
    // The first run also unpacks the theme that the floor's page is built from.
    if (!measure(parvik, options, *x, *screen, clicked, false))
        return 1;
    std::string theme = folder + "data/Veltrano/MorvaneJoomla/theme";
    std::string page = modThemes::FinishPage(modThemes::LoadTemplate("main.tpl", theme), "", theme, 1024, 768);
    write_text(folder + "page.html", page);
    Program floor { "floor", { build + "/bench/parvik/parvik_floor", folder + "page.html", theme }, false, {} };
    if (!measure(floor, options, *x, *screen, clicked, false))
        return 1;

    for (int round = 0; round < rounds; ++round) {
        // Alternating which goes first keeps a drift of the machine off both.
        Program& first = round % 2 ? parvik : floor;
        Program& second = round % 2 ? floor : parvik;
        if (!measure(first, options, *x, *screen, clicked, true) || !measure(second, options, *x, *screen, clicked, true))
            return 1;
        std::printf("round %d: Parvik %.0f ms (CPU %.0f ms), floor %.0f ms (CPU %.0f ms)\n", round + 1,
            parvik.runs.back().shown_ms, parvik.runs.back().cpu_ms, floor.runs.back().shown_ms, floor.runs.back().cpu_ms);
        std::fflush(stdout);
    }

    std::printf("\n%d rounds, alternating, 1024x768, kit theme, two sites (medians)\n", rounds);
    for (Program const* p : { &parvik, &floor }) {
        auto const& last = p->runs.back();
        auto shown = column(*p, &Run::shown_ms);
        std::printf("  %-6s page shown %.0f ms (min %.0f, max %.0f), own process CPU by then %.0f ms", p->name.c_str(),
            median(shown), *std::ranges::min_element(shown), *std::ranges::max_element(shown),
            median(column(*p, &Run::cpu_ms)));
        std::printf("\n         PSS of the tree %.1f MiB (last run: %d processes, MiB: %s)\n", median(column(*p, &Run::pss_mb)),
            last.processes, last.names.c_str());
    }
    double shown = median(column(parvik, &Run::shown_ms)) / median(column(floor, &Run::shown_ms));
    double pss = median(column(parvik, &Run::pss_mb)) / median(column(floor, &Run::pss_mb));
    std::printf("  Parvik / floor: page shown %.2f x (goal <= 1.10), PSS %.2f x (goal <= 1.05)\n", shown, pss);
    int not_alone = parvik.not_alone + floor.not_alone;
    if (int waited = parvik.waited_for_others + floor.waited_for_others)
        std::printf("  %d PSS reading(s) waited for other programs running WebKit on the machine to end\n", waited);
    if (not_alone)
        std::printf("  %d PSS reading(s) left out: other programs ran WebKit on the machine for a minute\n", not_alone);
    else
        std::printf("  every PSS reading was taken with no other program running WebKit on the machine\n");
    return 0;
}
