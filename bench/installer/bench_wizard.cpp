// The installer as a school's IT person sees it, timed on a private display
// with openbox, in a network of its own, under a scratch system root (needs
// root):
//   first frame: start of Quintral until its window shows with the banner
//                painted (the banner's pixel read back from the X server),
//                alternating with the floor, wizard_floor: a bare GTK window
//                of the same size and caption painting the same banner
//                (goals: <= 200 ms and <= 1.2 x the floor)
//   install:     the click on page 1 until page 6 (goal <= 30 s)
//   uninstall:   "/force" until its closing box (goal <= 10 s)
// Run: bench_wizard [install rounds] [first-frame rounds] (default 3 and 9);
// prints each round and the medians. The first first-frame round of each
// program warms the caches and is not counted.

#include "tests/support/ChildProcess.h"
#include "art/installer/InstallerArt.h"
#include "tests/support/LocalNetwork.h"
#include "tests/support/XKeys.h"
#include "tests/support/XSession.h"

#include <algorithm>
#include <map>
#include <optional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

static double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A scratch system root with the folders the installer writes to.
static std::string make_root(std::string const& name)
{
    std::string root = "/tmp/" + name + "-XXXXXX";
    if (!mkdtemp(root.data()))
        return {};
    chmod(root.c_str(), 0755);
    for (auto folder : { "/etc", "/opt", "/home/teacher/Desktop" })
        testsupport::run({ "mkdir", "-p", root + folder });
    return root;
}

static std::map<std::string, std::string> environment_for(testsupport::XSession const& session, std::string const& root)
{
    auto environment = session.environment();
    environment["KIT_SYSROOT"] = root;
    environment["HOME"] = root + "/home/teacher";
    environment["XDG_DATA_HOME"] = root + "/home/teacher/.local/share";
    return environment;
}

constexpr int kProbe = 10;

// Waits until the wizard's window (or the floor's) is on screen with its
// banner painted; its id, or "" after the time-out. Window and pixel are
// asked in this process every millisecond: a helper program per poll (each
// waited for in 20 ms steps) made every figure a multiple of about 21 ms.
static std::string wait_for_banner(testsupport::XKeys& screen, Clock::time_point start)
{
    uint32_t const banner = art::installer::picBanner.pixels[kProbe * art::installer::picBanner.width + kProbe];
    std::optional<testsupport::XKeys::ShownWindow> window;
    while (seconds_since(start) < 20) {
        if (!window)
            window = screen.shown_window("Morvane Quintral Installer");
        if (window) {
            auto pixel = screen.pixels(window->x + kProbe, window->y + kProbe, 1, 1);
            if (!pixel.empty() && pixel[0] == banner)
                return std::to_string(window->id);
        }
        std::this_thread::sleep_for(1ms);
    }
    return {};
}

// Start of the program until its first frame, -1 when it never came.
static double first_frame_ms(testsupport::XSession const& session, testsupport::XKeys& screen,
    std::vector<std::string> const& argv, std::string const& root)
{
    // The last round's window gone from the screen first.
    testsupport::eventually([&] { return !screen.shown_window("Morvane Quintral Installer"); }, 5s);
    auto start = Clock::now();
    auto program = testsupport::ChildProcess::start(argv, { environment_for(session, root), root + "/frame.log", {} });
    double shown = wait_for_banner(screen, start).empty() ? -1 : seconds_since(start) * 1000;
    program.kill();
    program.wait_for(5s);
    return shown;
}

int main(int argc, char** argv)
{
    // The display it is given (--display :N, or DISPLAY), never the first free one.
    auto given = testsupport::XSession::given(argc, argv);
    if (!given)
        return 1;
    int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    if (auto error = testsupport::enter_own_network(); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto session = std::move(given);
    auto screen = session ? testsupport::XKeys::open(session->display()) : nullptr;
    if (!session || !screen)
        return 1;
    std::string const installer = std::string(MORVANE_BUILD_DIR) + "/dist/Quintral";
    std::string const floor = std::string(MORVANE_BUILD_DIR) + "/bench/installer/wizard_floor";

    // The first frame beside the floor, alternating which goes first.
    int frame_rounds = argc > 2 ? std::atoi(argv[2]) : 9;
    std::vector<double> wizard_frames, floor_frames;
    for (int round = 0; round <= frame_rounds; ++round) {
        std::string root = make_root("bench-wizard-frame");
        double wizard = 0, bare = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (round % 2 == 0))
                wizard = first_frame_ms(*session, *screen, { installer }, root);
            else
                bare = first_frame_ms(*session, *screen, { floor }, root);
        }
        testsupport::run({ "rm", "-rf", root });
        if (wizard < 0 || bare < 0) {
            std::fprintf(stderr, "bench_wizard: the %s did not show its banner\n", wizard < 0 ? "wizard" : "floor");
            return 1;
        }
        if (round == 0)
            continue;
        wizard_frames.push_back(wizard);
        floor_frames.push_back(bare);
        std::printf("first frame, round %d: wizard %.0f ms, floor %.0f ms\n", round, wizard, bare);
        std::fflush(stdout);
    }
    std::printf("first frame, median of %d: wizard %.0f ms (goal <= 200), floor %.0f ms, wizard / floor %.2f x (goal <= 1.2)\n\n",
        frame_rounds, median(wizard_frames), median(floor_frames), median(wizard_frames) / median(floor_frames));
    std::fflush(stdout);

    std::vector<double> installs, uninstalls;
    for (int round = 0; round < rounds; ++round) {
        std::string root = make_root("bench-wizard");
        if (root.empty())
            return 1;
        auto environment = environment_for(*session, root);
        std::string const target = root + "/opt/MORVANE_WEB/";

        auto wizard = testsupport::ChildProcess::start({ installer }, { environment, root + "/quintral.log", {} });
        std::string id = wait_for_banner(*screen, Clock::now());
        session->xdotool({ "mousemove", "--window", id, "644", "550" });
        auto clicked = Clock::now();
        session->xdotool({ "click", "1" });
        while (access((target + "uninstall").c_str(), F_OK) != 0 && seconds_since(clicked) < 120)
            std::this_thread::sleep_for(20ms);
        installs.push_back(seconds_since(clicked));
        wizard.kill();

        auto removing = Clock::now();
        auto removal = testsupport::ChildProcess::start({ installer, "/force" }, { environment, root + "/uninstall.log", {} });
        while (seconds_since(removing) < 60
            && session->xdotool({ "search", "--onlyvisible", "--name", "^Morvane$" }).status != 0)
            std::this_thread::sleep_for(20ms);
        uninstalls.push_back(seconds_since(removing));
        removal.kill();
        std::printf("round %d: install %.1f s, uninstall %.1f s\n", round, installs.back(), uninstalls.back());
        testsupport::run({ "rm", "-rf", root });
    }
    if (rounds > 0)
        std::printf("median: install %.1f s (goal <= 30), uninstall %.1f s (goal <= 10)\n", median(installs), median(uninstalls));
    return 0;
}
