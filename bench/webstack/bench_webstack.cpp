// Requests to an existing pupil's site (a PHP page that asks the database)
// while the web server restarts, once as the platform's restart (a graceful
// reload) and once as a plain stop and start. Prints the failed requests of
// each. The requests start at a steady pace (one every 2 ms, as from a class
// of browsers), so that failed ones count the time the site was away rather
// than how fast a refused connection returns.
// Run as root: bench_webstack [requests per round] [rounds]

#include "platform/service/Services.h"
#include "platform/sys/Files.h"
#include "tests/support/WebStack.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::WebStack;
namespace service = platform::service;
namespace sys = platform::sys;

namespace {

constexpr char const* kHost = "alpha.example.gr";

bool make_site(WebStack const& stack)
{
    auto root = stack.apache_folder() + "vhosts/alpha";
    for (auto const& folder : { "vhosts", "vhosts/alpha", "vhosts/alpha/htdocs" })
        (void)sys::create_folder(stack.apache_folder() + folder);
    auto page = sys::write_file(root + "/htdocs/index.php",
        "<?php $db = new mysqli('127.0.0.1', 'root', '4682', '', 7066);"
        " echo $db->query('SELECT 6 * 7')->fetch_row()[0] == 42 ? 'site OK' : 'wrong';");
    auto block = "\n<VirtualHost " + stack.address() + ":80>\n    ServerName " + kHost + "\n    DocumentRoot \"" + root
        + "/htdocs\"\n    <Directory \"" + root + "/htdocs\">\n        Require all granted\n    </Directory>\n</VirtualHost>\n";
    auto appended = sys::append_file(stack.apache_folder() + "conf/extra/httpd-vhosts.conf", block);
    return page && appended && service::restart_service(WebStack::kApacheService);
}

struct Round {
    int requests = 0;
    int failed = 0;
    double restart_ms = 0;
};

// `requests` requests one after another; the restart happens after a quarter of them.
template<typename Restart>
Round measure(WebStack const& stack, int requests, Restart restart)
{
    Round round;
    std::atomic<int> done { 0 };
    std::thread client([&] {
        auto next = Clock::now();
        for (int i = 0; i < requests; ++i) {
            std::this_thread::sleep_until(next);
            next += 2ms;
            auto answer = stack.request("GET", "/", kHost);
            if (answer.status != 200 || answer.body != "site OK")
                ++round.failed;
            ++done;
        }
    });
    while (done < requests / 4)
        std::this_thread::sleep_for(100us);
    auto start = Clock::now();
    if (!restart())
        std::fprintf(stderr, "the restart failed\n");
    round.restart_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    client.join();
    round.requests = requests;
    return round;
}

}

int main(int argc, char** argv)
{
    int requests = argc > 1 ? std::max(200, std::atoi(argv[1])) : 400;
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    testsupport::WebStackOptions options;
    options.folder_name = "bench-webstack";
    WebStack stack(options);
    if (!stack.ok()) {
        std::fprintf(stderr, "the web stack did not start: %s\n", stack.error().c_str());
        return 1;
    }
    if (!make_site(stack)) {
        std::fprintf(stderr, "the site could not be made\n");
        return 1;
    }
    std::printf("%d requests per round to http://%s/ (PHP asking MariaDB), one every 2 ms, restart after %d\n", requests, kHost, requests / 4);
    int reload_failed = 0, plain_failed = 0;
    for (int r = 1; r <= rounds; ++r) {
        auto reload = measure(stack, requests, [] {
            auto kind = service::restart_service(WebStack::kApacheService);
            return kind && kind.value() == service::RestartKind::Reloaded;
        });
        auto plain = measure(stack, requests, [] {
            return !service::stop_service(WebStack::kApacheService).is_error()
                && !service::start_service(WebStack::kApacheService).is_error();
        });
        reload_failed += reload.failed;
        plain_failed += plain.failed;
        std::printf("round %d: graceful reload %3d of %d failed (restart %6.1f ms) | stop and start %3d of %d failed (restart %6.1f ms)\n",
            r, reload.failed, reload.requests, reload.restart_ms, plain.failed, plain.requests, plain.restart_ms);
    }
    std::printf("total: graceful reload %d of %d failed; stop and start %d of %d failed\n", reload_failed, requests * rounds,
        plain_failed, requests * rounds);
    return 0;
}
