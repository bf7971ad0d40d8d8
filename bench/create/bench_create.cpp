// One pupil's site made by the create command, from the click (the command's
// entry) to its success box, on a test installation with its servers
// running; side by side in the same run with the raw floor of the same work:
// `unzip -q` of base.zip, db.sql loaded with the MariaDB client, the grants,
// and one graceful reload of Apache by the service's own reload command.
// Prints the median of each, their ratio (goal <= 1.3), the create time (goal
// <= 2 s) and what one site adds on disk, its folder and its database (goal
// <= 2 MB).
// Then requests to the first pupil's site (its WordPress home page), started
// every 2 ms, while more sites are created: the failed
// ones (goal 0; bench_webstack gives the figure of a plain stop and start).
// Each round also makes one site through the site service (the front end's
// command over CServiceSiteInstaller, the service installed into the test
// installation as the installer installs it): its median beside the
// in-process one (goal: within 10 %).
//
//   bench_create [rounds]      (root: the stack listens on port 80)

#include "site/modSiteService.h"
#include "frontend/CServiceSiteInstaller.h"
#include "frontend/modMain.h"
#include "site/modSite.h"
#include "frontend/tests/stack/SiteStack.h"
#include "platform/db/MysqlClient.h"
#include "platform/service/Services.h"
#include "platform/sys/Files.h"
#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

static double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (::getuid() != 0) {
        std::fprintf(stderr, "bench_create needs root (Apache on port 80 of a loopback address)\n");
        return 1;
    }
    testsupport::WebStackOptions options;
    options.folder_name = "bench_create";
    stacktest::SiteStack site(options);
    if (!site.ok()) {
        std::fprintf(stderr, "the web stack did not start: %s\n", site.stack().error().c_str());
        return 1;
    }
    auto apache = platform::service::read_service(testsupport::WebStack::kApacheService);
    if (apache.is_error() || !apache.value() || apache.value()->reload_command.empty()) {
        std::fprintf(stderr, "the Apache service has no reload command\n");
        return 1;
    }
    std::vector<std::string> const reload = apache.value()->reload_command;
    std::string const base_zip = testsupport::WebStack::kit_folder() + "/base.zip";
    std::string const scratch = fs::temp_directory_path() / ("morvane-bench-create-" + std::to_string(::getpid()));

    // The site service, as the installer installs it beside base.zip.
    if (auto error = site.stack().install_site_service(); !error.empty()) {
        std::fprintf(stderr, "the site service did not start: %s\n", error.c_str());
        return 1;
    }

    std::vector<double> creates, floors, serviced;
    for (int round = 0; round < rounds; ++round) {
        // The same command through the site service.
        {
            CServiceSiteInstaller service;
            site.boxes.clear();
            auto start = Clock::now();
            site.create("svc" + std::to_string(round), service);
            double ms = ms_since(start);
            if (site.boxes.size() != 1 || site.boxes[0].title != "Στοιχεία σύνδεσης") {
                std::fprintf(stderr, "round %d: no success box through the service:\n", round);
                for (auto const& box : site.boxes)
                    std::fprintf(stderr, "  [%s] %s\n", box.title.c_str(), box.text.c_str());
                return 1;
            }
            serviced.push_back(ms);
        }

        // The command, as the page's click starts it.
        std::string user = "bench" + std::to_string(round);
        site.boxes.clear();
        auto start = Clock::now();
        site.create(user);
        double create_ms = ms_since(start);
        if (site.boxes.size() != 1 || site.boxes[0].title != "Στοιχεία σύνδεσης") {
            std::fprintf(stderr, "round %d: no success box:\n", round);
            for (auto const& box : site.boxes)
                std::fprintf(stderr, "  [%s] %s\n", box.title.c_str(), box.text.c_str());
            return 1;
        }
        creates.push_back(create_ms);

        // The floor: the same archive, script and reload by the raw tools.
        std::string folder = scratch + "/floor" + std::to_string(round) + "/";
        fs::create_directories(folder);
        modSite::SiteValues values { folder, "7066", "floor" + std::to_string(round),
            "floor" + std::to_string(round) + "_joomla", "flr", "floor.example.gr" };
        start = Clock::now();
        auto unzip = testsupport::run({ "unzip", "-q", "-o", base_zip, "-d", folder });
        auto script = platform::sys::read_file(folder + "db.sql");
        (void)platform::sys::write_file(folder + "db.sql", modSite::fFillDbScript(script.value_or(""), values));
        auto loaded = platform::db::run_script({ site.stack().mysql_folder() + "bin/mysql", "root",
                                                   site.stack().root_password(), "localhost", 7066 },
            folder + "db.sql");
        bool granted = true;
        for (std::string const& grant : {
                 "GRANT USAGE ON *.* TO '" + values.dbAccount + "'@'%' IDENTIFIED BY '4682'",
                 "GRANT USAGE ON *.* TO '" + values.dbAccount + "'@'localhost' IDENTIFIED BY '4682'",
                 "GRANT ALL PRIVILEGES ON `" + values.dbName + "`.* TO '" + values.dbAccount + "'@'%'",
                 "GRANT ALL PRIVILEGES ON `" + values.dbName + "`.* TO '" + values.dbAccount + "'@'localhost'" })
            granted = !site.root().execute(grant).is_error() && granted;
        auto reloaded = testsupport::run(reload);
        double floor_ms = ms_since(start);
        if (unzip.status != 0 || loaded.is_error() || !granted || reloaded.status != 0) {
            std::fprintf(stderr, "round %d: the floor failed (unzip %d, load %s, reload %d)\n", round, unzip.status,
                loaded.is_error() ? loaded.error().message.c_str() : "ok", reloaded.status);
            return 1;
        }
        floors.push_back(floor_ms);
    }
    fs::remove_all(scratch);

    // Requests to bench0's site while others are made.
    std::string const existing = "bench0." + site.stack().domain();
    std::atomic<bool> stop { false };
    int sent = 0, failed = 0;
    std::thread requests([&] {
        auto next = Clock::now();
        while (!stop) {
            auto answer = site.stack().request("GET", "/", existing);
            ++sent;
            failed += answer.status != 200;
            next += std::chrono::milliseconds(2);
            std::this_thread::sleep_until(next);
        }
    });
    int made = 0;
    auto loaded_start = Clock::now();
    while (made < 3 || sent < 100) {
        site.boxes.clear();
        site.create("busy" + std::to_string(made++));
        if (site.boxes.size() != 1 || site.boxes[0].title != "Στοιχεία σύνδεσης")
            std::fprintf(stderr, "busy%d: no success box\n", made - 1);
        if (ms_since(loaded_start) > 30000)
            break;
    }
    stop = true;
    requests.join();

    // What one site adds on disk: its folder (the shared code's links, not the
    // code) and its database's folder, in allocated blocks.
    auto disk_kb = [](std::string const& folder) {
        auto ran = testsupport::run({ "du", "-sk", folder });
        return ran.status == 0 ? std::atol(ran.output.c_str()) : -1L;
    };
    long const folder_kb = disk_kb(site.apache() + "vhosts/bench0");
    long const database_kb = disk_kb(site.stack().mysql_folder() + "data/bench0_joomla");

    double c = median(creates), f = median(floors);
    std::printf("create command, click to success box: median %.1f ms over %d rounds (goal <= 2000 ms)\n", c, rounds);
    std::printf("raw floor (unzip + client load + grants + graceful reload): median %.1f ms\n", f);
    std::printf("ratio %.2f (goal <= 1.3)\n", c / f);
    double s = median(serviced);
    std::printf("create command through the site service: median %.1f ms, %.2f x the in-process one (goal <= 1.10)\n",
        s, s / c);
    std::printf("requests to %s while %d other sites were created: %d of %d failed (goal 0)\n", existing.c_str(), made,
        failed, sent);
    std::printf("one site on disk: folder %ld KB + database %ld KB = %.2f MB (goal <= 2 MB)\n", folder_kb, database_kb,
        (folder_kb + database_kb) / 1024.0);
    return 0;
}
