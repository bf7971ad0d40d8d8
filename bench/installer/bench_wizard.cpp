// The installer as a school's IT person sees it, timed on a private display
// with openbox, in a network of its own, under a scratch system root (needs
// root):
//   first frame: start of Quintral until its window shows with the banner
//                painted (goal <= 200 ms)
//   install:     the click on page 1 until page 6 (goal <= 30 s)
//   uninstall:   "/force" until its closing box (goal <= 10 s)
// Run: bench_wizard [rounds] (default 3); prints each round and the medians.

#include "tests/support/ChildProcess.h"
#include "tests/support/LocalNetwork.h"
#include "tests/support/XSession.h"

#include <algorithm>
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
    if (!session)
        return 1;
    std::string const installer = std::string(MORVANE_BUILD_DIR) + "/dist/Quintral";
    std::vector<double> frames, installs, uninstalls;
    for (int round = 0; round < rounds; ++round) {
        char scratch[] = "/tmp/bench-wizard-XXXXXX";
        if (!mkdtemp(scratch))
            return 1;
        std::string root = scratch;
        chmod(scratch, 0755);
        for (auto folder : { "/etc", "/opt", "/home/teacher/Desktop" })
            testsupport::run({ "mkdir", "-p", root + folder });
        auto environment = session->environment();
        environment["KIT_SYSROOT"] = root;
        environment["HOME"] = root + "/home/teacher";
        environment["XDG_DATA_HOME"] = root + "/home/teacher/.local/share";
        std::string const target = root + "/opt/MORVANE_WEB/";

        auto start = Clock::now();
        auto wizard = testsupport::ChildProcess::start({ installer }, { environment, root + "/quintral.log", {} });
        std::string id;
        // The banner's blue at its top left is the first frame.
        while (seconds_since(start) < 20) {
            auto r = session->xdotool({ "search", "--onlyvisible", "--name", "^Morvane Quintral Installer$" });
            if (r.status == 0) {
                id = r.output.substr(0, r.output.find('\n'));
                auto geometry = session->xdotool({ "getwindowgeometry", "--shell", id }).output;
                int x = std::atoi(geometry.substr(geometry.find("X=") + 2).c_str());
                int y = std::atoi(geometry.substr(geometry.find("Y=") + 2).c_str());
                auto pixel = session->run_on_display({ "import", "-window", "root", "-crop",
                    "1x1+" + std::to_string(x + 10) + "+" + std::to_string(y + 10), "-depth", "8", "txt:-" });
                if (pixel.output.find("#FFFFFF") == std::string::npos && pixel.output.find("#000000") == std::string::npos
                    && pixel.output.find('#') != std::string::npos)
                    break;
            }
            std::this_thread::sleep_for(2ms);
        }
        frames.push_back(seconds_since(start) * 1000);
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
        std::printf("round %d: first frame %.0f ms, install %.1f s, uninstall %.1f s\n", round, frames.back(), installs.back(),
            uninstalls.back());
        testsupport::run({ "rm", "-rf", root });
    }
    std::printf("median: first frame %.0f ms (goal <= 200), install %.1f s (goal <= 30), uninstall %.1f s (goal <= 10)\n",
        median(frames), median(installs), median(uninstalls));
    return 0;
}
