// A pupil's site, made by the create command on a test installation, read by
// a class at once: 20 readers (by default) each asking for its home page in a
// loop, every request its own connection as a browser's first visit; once as
// visitors, whom the site's page cache answers, once with a WordPress cookie,
// so that WordPress builds every page. Prints the median and the 90th
// percentile of the answers' times (goal: median under 100 ms) and the failed
// ones (goal 0), with PHP's opcache state.
//
//   bench_site_reads [readers] [requests each]   (root: the stack listens on port 80)

#include "frontend/tests/stack/SiteStack.h"
#include "platform/sys/Files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv)
{
    int const readers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    int const each = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;
    if (::getuid() != 0) {
        std::fprintf(stderr, "bench_site_reads needs root (Apache on port 80 of a loopback address)\n");
        return 1;
    }
    testsupport::WebStackOptions options;
    options.folder_name = "bench_site_reads";
    stacktest::SiteStack site(options);
    if (!site.ok()) {
        std::fprintf(stderr, "the web stack did not start: %s\n", site.stack().error().c_str());
        return 1;
    }
    site.create("reader");
    if (site.boxes.size() != 1 || site.boxes[0].title != "Στοιχεία σύνδεσης") {
        std::fprintf(stderr, "the site was not made\n");
        return 1;
    }
    std::string const host = "reader." + site.stack().domain();

    // Whether PHP compiles the shared code once (a probe beside the site, removed after).
    std::string const probe = site.apache() + "vhosts/reader/htdocs/opcache-probe.php";
    (void)platform::sys::write_file(probe, "<?php echo !empty(opcache_get_status(false)['opcache_enabled']) ? 'on' : 'off';");
    std::string const opcache = site.stack().request("GET", "/opcache-probe.php", host).body;
    (void)platform::sys::remove_file(probe);

    // The class as visitors (answered from the page cache), then as browsers
    // that carry a WordPress cookie (each page built by WordPress itself).
    for (std::string const cookie : { "", "Cookie: wordpress_test_cookie=WP%20Cookie%20check\r\n" }) {
        // Warm: the first answers compile the code and start Apache's children.
        for (int i = 0; i < 2 * readers; ++i)
            site.stack().request("GET", "/", host, {}, cookie);

        std::vector<double> times;
        std::mutex lock;
        std::atomic<int> failed { 0 };
        std::vector<std::thread> threads;
        for (int r = 0; r < readers; ++r) {
            threads.emplace_back([&] {
                std::vector<double> mine;
                for (int i = 0; i < each; ++i) {
                    auto start = Clock::now();
                    auto answer = site.stack().request("GET", "/", host, {}, cookie);
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    if (answer.status != 200 || answer.body.find("Καλώς ήρθες") == std::string::npos)
                        ++failed;
                }
                std::lock_guard guard(lock);
                times.insert(times.end(), mine.begin(), mine.end());
            });
        }
        for (auto& thread : threads)
            thread.join();
        std::sort(times.begin(), times.end());
        std::printf("home page of %s %s, %d readers at once, %zu requests (opcache %s):\n", host.c_str(),
            cookie.empty() ? "to visitors (page cache)" : "built by WordPress (a cookie of its own)", readers,
            times.size(), opcache.c_str());
        std::printf("median %.1f ms (goal < 100 ms), 90th percentile %.1f ms, failed %d (goal 0)\n",
            times[times.size() / 2], times[times.size() * 9 / 10], failed.load());
    }
    return 0;
}
