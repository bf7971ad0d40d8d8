// The IT person's morvane-sites on a real installation: sites made through
// the site service, then listed, given a new administrator password that
// logs in, removed whole (and, while the database is away, not at all).

#include "admin/morvane-siteservice/tests/ServiceStack.h"

#include "platform/db/Database.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/service/Services.h"
#include "site/modSiteDatabase.h"
#include "tests/support/ChildProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace servicetest;
using namespace std::chrono_literals;
using modSiteService::Message;

namespace {

testsupport::RunResult sites(std::vector<std::string> args)
{
    args.insert(args.begin(), MORVANE_SITES);
    return testsupport::run(args, {}, 60s);
}

// The pupil runs a copy in the installation folder: the build tree may lie
// where only root can read (a clone in /root).
std::string pupils_copy;
std::string sites_as_pupil() { return testsupport::run({ pupils_copy, "list" }, {}, 60s).output; }

std::size_t count(std::string const& text, std::string const& what)
{
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++n;
    return n;
}

// Logs in to the site's WordPress as admin with this password: true when it let in.
bool logs_in(testsupport::WebStack const& stack, std::string const& host, std::string const& password)
{
    return stack.request("POST", "/wp-login.php", host, "log=admin&pwd=" + password).status == 302;
}

}

TEST(MorvaneSites, ListsGivesANewPasswordAndRemovesAllOrNothing)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "the web stack and the tool need root";
    if (!ids_unused_on_machine())
        GTEST_SKIP() << "the test's account numbers are in use on this machine";
    ServiceStack service;
    ASSERT_TRUE(service.ok()) << service.error();
    auto& stack = service.stack();
    std::map<std::string, std::string> admin;
    for (char const* name : { "alpha", "beta" }) {
        auto client = RawClient::open();
        client.send(Message { { "op", "create" }, { "user", name }, { "admin_password", "" } });
        ASSERT_EQ(client.until_not_progress()["kind"], "host");
        auto result = client.until_not_progress();
        ASSERT_EQ(result["status"], "0") << result["detail"];
        admin[name] = result["admin_password"];
    }

    auto listed = sites({ "list" });
    ASSERT_EQ(listed.status, 0) << listed.output;
    for (char const* name : { "alpha", "beta" })
        EXPECT_TRUE(std::regex_search(listed.output,
            std::regex(std::string("\n") + name + "\troot \\(0\\)\t20[0-9-]+ [0-9:]+\t[0-9]+\\.[0-9] MB\n")))
            << listed.output;

    // A new administrator password: it logs in, the old one no longer does.
    auto reset = sites({ "password", "alpha" });
    ASSERT_EQ(reset.status, 0) << reset.output;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(reset.output, match, std::regex(": ([A-Za-z0-9]+)\n")));
    std::string const host = "alpha." + stack.domain();
    EXPECT_TRUE(logs_in(stack, host, match[1].str()));
    EXPECT_FALSE(logs_in(stack, host, admin["alpha"]));

    // With the database away, nothing of the site goes.
    std::string const vhosts = service.read(service.vhosts_file()), hosts = service.read(service.hosts_file());
    ASSERT_FALSE(platform::service::stop_service(testsupport::WebStack::kMysqlService).is_error());
    auto refused = sites({ "remove", "beta" });
    EXPECT_EQ(refused.status, 1) << refused.output;
    ASSERT_FALSE(platform::service::start_service(testsupport::WebStack::kMysqlService).is_error());
    EXPECT_TRUE(fs::exists(stack.apache_folder() + "vhosts/beta/htdocs/index.php"));
    EXPECT_EQ(service.read(service.vhosts_file()), vhosts);
    EXPECT_EQ(service.read(service.hosts_file()), hosts);

    // The whole site goes: folder, block, hosts line, database, account.
    auto removed = sites({ "remove", "alpha" });
    ASSERT_EQ(removed.status, 0) << removed.output;
    EXPECT_FALSE(fs::exists(stack.apache_folder() + "vhosts/alpha"));
    EXPECT_EQ(count(service.read(service.vhosts_file()), "ServerName " + host), 0u);
    EXPECT_EQ(count(service.read(service.vhosts_file()), "ServerName beta." + stack.domain()), 1u);
    EXPECT_EQ(count(service.read(service.hosts_file()), "\t" + host + "\t"), 0u);
    auto root = platform::db::Connection::open(modSiteDatabase::fConnectionString(stack.root_password()));
    ASSERT_FALSE(root.is_error());
    for (auto const& [sql, value] : { std::pair { "SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", "alpha_joomla" },
             std::pair { "SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?", "alpha_joomla" },
             std::pair { "SELECT 1 FROM mysql.user WHERE User = ?", "alpha" } })
        EXPECT_FALSE(root.value()->has_row(sql, { value }).value_or(true)) << value;
    EXPECT_TRUE(root.value()->has_row("SELECT 1 FROM mysql.user WHERE User = ?", { "beta" }).value_or(false));
    EXPECT_EQ(stack.request("GET", "/", host).body.find("Καλώς ήρθες στη σελίδα " + host), std::string::npos)
        << "alpha still answers";
    EXPECT_TRUE(fs::exists("/usr/share/wordpress/wp-settings.php")) << "the shared code stays";
    EXPECT_EQ(stack.request("GET", "/", "beta." + stack.domain()).status, 200);
    EXPECT_EQ(service.read(stack.apache_folder() + "htdocs/domains.txt").find("alpha"), std::string::npos);
    listed = sites({ "list" });
    EXPECT_EQ(listed.output.find("alpha"), std::string::npos) << listed.output;

    // Root only, and only names of sites.
    pupils_copy = stack.install_folder() + "morvane-sites";
    fs::copy_file(MORVANE_SITES, pupils_copy, fs::copy_options::overwrite_existing);
    fs::permissions(pupils_copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_NE(run_as(kPupilLogin, sites_as_pupil).find("μόνο ο διαχειριστής (root)"), std::string::npos);
    EXPECT_EQ(sites({}).status, 2);
    EXPECT_EQ(sites({ "remove", "../etc" }).status, 1);
    EXPECT_EQ(sites({ "remove", "gamma" }).status, 1);
}
