// Parvik's start and memory, measured on a private display against a test
// installation (loopback school server, two sites, the kit's own theme):
//   - process start -> window on screen,
//   - process start -> page answers a click (a click on the game "click" starts
//     the Games/Click stand-in, which records the moment),
//   - memory of Parvik and every process below it (the browser's page and
//     network processes) once the page is shown: RSS and PSS.
// The first run warms the caches and is not counted. Each run starts only
// once every process of the run before it has ended.
//
//   bench_parvik [runs]     (default 5)

#include "tests/support/SchoolServer.h"
#include "tests/support/XSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <csignal>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;

namespace {

void write_text(std::string const& path, std::string const& text, bool executable = false)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        fs::permissions(path, fs::perms::owner_all);
}

// Processes below `root` (children, grandchildren ...), root included.
std::vector<int> process_tree(int root)
{
    std::map<int, std::vector<int>> children;
    for (auto const& entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        auto close_paren = line.rfind(')');
        if (close_paren == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close_paren + 2));
        char state;
        int parent;
        rest >> state >> parent;
        children[parent].push_back(std::stoi(name));
    }
    std::vector<int> all { root };
    for (size_t i = 0; i < all.size(); ++i)
        for (int c : children[all[i]])
            all.push_back(c);
    return all;
}

struct Memory {
    long rss_kb = 0;
    long pss_kb = 0;
    long private_kb = 0; // pages no other process shares
    int processes = 0;
    std::string names;
};

Memory memory_of(int root)
{
    Memory m;
    for (int pid : process_tree(root)) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string key;
        long value;
        std::string unit;
        bool counted = false;
        long pss = 0;
        while (rollup >> key) {
            if (key == "Rss:" || key == "Pss:" || key == "Private_Clean:" || key == "Private_Dirty:") {
                rollup >> value >> unit;
                (key == "Rss:" ? m.rss_kb : key == "Pss:" ? m.pss_kb : m.private_kb) += value;
                if (key == "Pss:")
                    pss = value;
                counted = true;
            } else {
                rollup.ignore(1 << 20, '\n');
            }
        }
        if (counted) {
            ++m.processes;
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            std::getline(comm, name);
            char figure[32];
            std::snprintf(figure, sizeof figure, " %.0f", pss / 1024.0);
            m.names += (m.names.empty() ? "" : ", ") + name + figure;
        }
    }
    return m;
}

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

// Waits until every process of a run's tree has ended (the page and network
// processes outlive Parvik for a moment, and a new run would share their
// memory figures); after `patience` the stragglers of our own run are killed.
// Returns how many had to be killed.
int wait_for_tree_to_end(std::vector<std::pair<int, std::string>> const& tree, std::chrono::milliseconds patience)
{
    auto deadline = Clock::now() + patience;
    auto alive = [&] {
        std::vector<int> left;
        for (auto const& [pid, started] : tree)
            if (start_time(pid) == started)
                left.push_back(pid);
        return left;
    };
    while (!alive().empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    auto left = alive();
    for (int pid : left)
        ::kill(pid, SIGKILL);
    while (!alive().empty())
        std::this_thread::sleep_for(10ms);
    return static_cast<int>(left.size());
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}

int main(int argc, char** argv)
{
    // The display it is given (--display :N, or DISPLAY), never the first free one.
    auto given = testsupport::XSession::given(argc, argv);
    if (!given)
        return 1;
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string build = MORVANE_BUILD_DIR;
    std::string folder = testsupport::make_test_folder("bench_parvik");
    std::string root = folder + "root", install = folder + "install/", kit = folder + "kit/";
    if (!fs::exists(build + "/kit/Parvik") || !fs::exists(build + "/kit/data.dat")) {
        std::fprintf(stderr, "bench_parvik: build Parvik and theme_bundle first\n");
        return 1;
    }
    fs::create_directories(kit + "Games");
    fs::copy_file(build + "/kit/Parvik", kit + "Parvik");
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
    if (!x) {
        std::fprintf(stderr, "bench_parvik: no virtual display\n");
        return 1;
    }
    ChildProcess::Options options;
    options.environment = x->environment();
    options.environment["KIT_SYSROOT"] = root;
    options.environment["HOME"] = folder + "home";
    options.environment["XDG_DATA_HOME"] = folder + "data";
    options.environment["XDG_CACHE_HOME"] = folder + "cache";
    options.output_file = folder + "parvik.log";

    std::vector<double> shown_ms, clickable_ms;
    Memory last;
    int stragglers = 0;
    for (int run = 0; run <= runs; ++run) {
        fs::remove(folder + "clicked");
        auto start = Clock::now();
        auto parvik = ChildProcess::start({ kit + "Parvik" }, options);
        std::string window;
        while (Clock::now() - start < 20s) {
            auto found = x->xdotool({ "search", "--onlyvisible", "--pid", std::to_string(parvik.pid()) });
            if (found.status == 0 && !found.output.empty()) {
                window = found.output;
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        double shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The game tile "Απλό κλικ" of the kit's theme.
        bool clicked = false;
        while (!window.empty() && Clock::now() - start < 20s) {
            x->xdotool({ "mousemove", "130", "250", "click", "1" });
            if (fs::exists(folder + "clicked")) {
                clicked = true;
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        double clickable = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (window.empty() || !clicked) {
            std::fprintf(stderr, "bench_parvik: run %d: the page did not %s\n", run, window.empty() ? "show" : "answer");
            return 1;
        }
        if (run > 0) {
            shown_ms.push_back(shown);
            clickable_ms.push_back(clickable);
        }
        if (run == runs) {
            std::this_thread::sleep_for(1s); // let the page processes settle
            last = memory_of(parvik.pid());
        }
        std::vector<std::pair<int, std::string>> tree;
        for (int pid : process_tree(parvik.pid()))
            tree.emplace_back(pid, start_time(pid));
        parvik.kill();
        parvik.wait_for(5s);
        stragglers += wait_for_tree_to_end(tree, 10s);
    }

    std::printf("Parvik, %d warm runs (1024x768, kit theme, two sites)\n", runs);
    std::printf("  start -> window shown:     median %.0f ms (min %.0f, max %.0f)\n", median(shown_ms),
        *std::min_element(shown_ms.begin(), shown_ms.end()), *std::max_element(shown_ms.begin(), shown_ms.end()));
    std::printf("  start -> click answered:   median %.0f ms (min %.0f, max %.0f)\n", median(clickable_ms),
        *std::min_element(clickable_ms.begin(), clickable_ms.end()),
        *std::max_element(clickable_ms.begin(), clickable_ms.end()));
    std::printf("  memory, %d processes (PSS MB: %s): PSS %.1f MB, private %.1f MB, RSS summed %.1f MB\n", last.processes,
        last.names.c_str(), last.pss_kb / 1024.0, last.private_kb / 1024.0, last.rss_kb / 1024.0);
    if (stragglers)
        std::printf("  %d process(es) of earlier runs had to be killed after 10 s\n", stragglers);
    return 0;
}
