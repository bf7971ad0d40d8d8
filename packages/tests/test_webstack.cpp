// The built packages as the installer lays them out, with real servers:
// Apache with PHP on port 80 of a loopback address, MariaDB on 7066, the ODBC
// driver under the system root, and the service layer driving them.

#include "platform/service/Services.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/TestFolder.h"
#include "tests/support/WebStack.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::WebStack;
namespace sys = platform::sys;
namespace service = platform::service;

namespace {

// A value in an option file's double quotes: backslash and quote escaped.
std::string option_text(std::string const& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The database client of the package, with root's password in a 0600 option file.
sys::RunOutput sql(WebStack const& stack, std::string const& password, std::string const& query,
    std::string const& host = "localhost")
{
    auto option_file = stack.system_root() + "/tmp/client.cnf";
    (void)sys::replace_file_atomically(option_file, "[client]\npassword=\"" + option_text(password) + "\"\n", sys::Durability::NoSync, 0600);
    auto result = sys::run_and_capture({ stack.mysql_folder() + "bin/mysql", "--defaults-extra-file=" + option_file,
        "--user=root", "--host=" + host, "--port=7066", "-N", "-B", "-e", query }, 30s);
    (void)sys::remove_file(option_file);
    return result.value_or({});
}

int recorded_pid(WebStack const& stack, std::string const& name)
{
    std::istringstream in(sys::read_file(stack.system_root() + "/run/morvane/" + name + ".pid").value_or(""));
    int pid = 0;
    in >> pid;
    return pid;
}

}

TEST(WebStack, ServesPingPhpWithDatabaseAndOdbc)
{
    WebStack stack;
    ASSERT_TRUE(stack.ok()) << stack.error();

    auto ping = stack.request("POST", "/ping.php", {}, "t=1");
    EXPECT_EQ(ping.status, 200);
    EXPECT_EQ(ping.body, "OK");
    EXPECT_NE(stack.request("GET", "/ping.php").body, "OK");
    EXPECT_NE(stack.request("POST", "/ping.php", {}, "t=2").body, "OK");

    // PHP inside Apache reaches MariaDB on 7066 with root's password.
    ASSERT_FALSE(sys::write_file(stack.apache_folder() + "htdocs/dbcheck.php",
        "<?php $db = new mysqli('127.0.0.1', 'root', '4682', '', 7066); $db->set_charset('utf8mb4');"
        " echo $db->query(\"SELECT CONCAT('Καλημέρα ', 6 * 7)\")->fetch_row()[0];").is_error());
    auto check = stack.request("GET", "/dbcheck.php");
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(check.body, "Καλημέρα 42");

    // The school's home page lists the pupils' sites of domains.txt.
    ASSERT_FALSE(sys::write_file(stack.apache_folder() + "htdocs/domains.txt", "OK\r\n\r\nbeta.example.gr\r\ngamma.example.gr").is_error());
    auto home = stack.request("GET", "/");
    EXPECT_EQ(home.status, 200);
    EXPECT_NE(home.body.find("<a href=\"http://beta.example.gr/\">beta.example.gr</a>"), std::string::npos) << home.body;
    EXPECT_NE(home.body.find("gamma.example.gr"), std::string::npos);
    EXPECT_EQ(home.body.find(">OK<"), std::string::npos);

    // The school domain's virtual host (tld.txt, as the installer fills it)
    // serves the school site under both names after a restart.
    auto tld = sys::read_file(stack.apache_folder() + "conf/tld.txt").value_or("");
    for (auto [from, to] : { std::pair<std::string, std::string> { "%PATH%", stack.apache_folder().substr(0, stack.apache_folder().size() - 1) },
             { "%DOMAIN%", "example.gr" } })
        for (size_t at; (at = tld.find(from)) != std::string::npos;)
            tld.replace(at, from.size(), to);
    ASSERT_FALSE(sys::append_file(stack.apache_folder() + "conf/extra/httpd-vhosts.conf", tld + "\r\n").is_error());
    auto restart = service::restart_service(WebStack::kApacheService, 30s);
    ASSERT_FALSE(restart.is_error()) << restart.error().message;
    EXPECT_EQ(restart.value(), service::RestartKind::Reloaded);   // the filled block parses
    EXPECT_EQ(stack.request("POST", "/ping.php", "example.gr", "t=1").body, "OK");
    EXPECT_EQ(stack.request("POST", "/ping.php", "www.example.gr", "t=1").body, "OK");

    // The ODBC driver is registered under the system root, and connects.
    auto odbcinst = sys::read_file(stack.odbc_sys_ini() + "/odbcinst.ini").value_or("");
    EXPECT_NE(odbcinst.find("[MySQL ODBC 3.51 Driver]"), std::string::npos);
    EXPECT_NE(odbcinst.find("libmaodbc.so"), std::string::npos);
    ASSERT_FALSE(sys::replace_file_atomically(stack.odbc_sys_ini() + "/odbc.ini",
        "[kit]\nDriver = MySQL ODBC 3.51 Driver\nSERVER = localhost\nPort = 7066\nUID = root\nPWD = 4682\nCHARSET = greek\n",
        sys::Durability::NoSync, 0600).is_error());
    sys::SpawnOptions odbc;
    odbc.input_file = stack.system_root() + "/tmp/odbc-query.sql";
    ASSERT_FALSE(sys::write_file(odbc.input_file, "SELECT 6 * 7\n").is_error());
    auto isql = sys::run_and_capture({ "isql", "-b", "-v", "kit" }, 30s, odbc);
    ASSERT_FALSE(isql.is_error());
    EXPECT_EQ(isql.value().exit_code, 0) << isql.value().output;
    EXPECT_NE(isql.value().output.find("42"), std::string::npos) << isql.value().output;
}

TEST(WebStack, ServicesRunDetachedRestartGracefullyAndStopCompletely)
{
    WebStack stack;
    ASSERT_TRUE(stack.ok()) << stack.error();
    // Apache's parent and its workers share the service's process group.
    int apache_group = recorded_pid(stack, WebStack::kApacheService);
    for (int i = 0; i < 200 && testsupport::live_processes_in_group(apache_group) < 3; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(testsupport::live_processes_in_group(apache_group), 3);
    for (auto const* name : { WebStack::kApacheService, WebStack::kMysqlService }) {
        EXPECT_EQ(service::service_state(name).value(), service::State::Running) << name;
        int pid = recorded_pid(stack, name);
        ASSERT_GT(pid, 1);
        EXPECT_NE(testsupport::parent_of(pid), getpid()) << name << " is a child of the test";
        EXPECT_EQ(getsid(pid), pid) << name;
    }
    auto config = service::read_service(WebStack::kApacheService).value();
    ASSERT_TRUE(config.has_value());
    EXPECT_FALSE(config->reload_command.empty());
    ASSERT_EQ(config->ready.size(), 1u);
    EXPECT_EQ(config->ready[0], (service::Endpoint { stack.address(), 80 }));

    // A graceful reload picks up a new virtual host while requests go on.
    int apache = recorded_pid(stack, WebStack::kApacheService);
    ASSERT_FALSE(sys::append_file(stack.apache_folder() + "conf/extra/httpd-vhosts.conf",
        "\n<VirtualHost " + stack.address() + ":80>\n    ServerName fresh.example.gr\n    DocumentRoot \""
            + stack.system_root() + "/fresh\"\n    <Directory \"" + stack.system_root() + "/fresh\">\n        Require all granted\n"
            "    </Directory>\n</VirtualHost>\n").is_error());
    ASSERT_FALSE(sys::create_folder(stack.system_root() + "/fresh").is_error());
    ASSERT_FALSE(sys::write_file(stack.system_root() + "/fresh/index.html", "fresh site").is_error());
    std::atomic<bool> done { false };
    std::atomic<int> answered { 0 }, failed { 0 };
    std::thread client([&] {
        while (!done) {
            auto answer = stack.request("POST", "/ping.php", {}, "t=1");
            (answer.body == "OK" ? answered : failed)++;
        }
    });
    auto wait_for_answers = [&](int count) {
        for (int i = 0; i < 10000 && answered + failed < count; ++i)
            std::this_thread::sleep_for(1ms);
    };
    wait_for_answers(20);
    auto restart = service::restart_service(WebStack::kApacheService, 30s);
    // The restart returns once the new configuration serves.
    auto fresh = stack.request("GET", "/", "fresh.example.gr");
    wait_for_answers(answered + failed + 20);
    done = true;
    client.join();
    ASSERT_FALSE(restart.is_error()) << restart.error().message;
    EXPECT_EQ(restart.value(), service::RestartKind::Reloaded);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(recorded_pid(stack, WebStack::kApacheService), apache);
    EXPECT_EQ(fresh.body, "fresh site");

    // The database server has no reload: restart is stop and start, and it answers again.
    auto db_restart = service::restart_service(WebStack::kMysqlService, 60s);
    ASSERT_FALSE(db_restart.is_error()) << db_restart.error().message;
    EXPECT_EQ(db_restart.value(), service::RestartKind::StoppedAndStarted);
    EXPECT_EQ(sql(stack, "4682", "SELECT 1").output, "1\n");

    // Stop leaves no process of either server.
    for (auto const* name : { WebStack::kApacheService, WebStack::kMysqlService }) {
        int pid = recorded_pid(stack, name);
        EXPECT_GE(testsupport::live_processes_in_group(pid), 1) << name;
        ASSERT_FALSE(service::stop_service(name, 30s).is_error()) << name;
        EXPECT_EQ(service::service_state(name).value(), service::State::Stopped);
        EXPECT_FALSE(sys::is_running(pid)) << name;
        EXPECT_EQ(testsupport::live_processes_in_group(pid), 0) << name << ": a process of the server is left";
    }
    EXPECT_EQ(stack.request("POST", "/ping.php", {}, "t=1").status, 0);

    // A configuration that does not parse: the reload refuses it, the fallback
    // start fails, and the restart says why in Apache's own words.
    auto vhosts = stack.apache_folder() + "conf/extra/httpd-vhosts.conf";
    auto good = sys::read_file(vhosts).value_or("");
    ASSERT_FALSE(service::start_service(WebStack::kApacheService, 30s).is_error());
    ASSERT_FALSE(sys::append_file(vhosts, "\nNoSuchDirective here\n").is_error());
    auto broken = service::restart_service(WebStack::kApacheService, 10s);
    ASSERT_TRUE(broken.is_error());
    EXPECT_NE(broken.error().message.find("NoSuchDirective"), std::string::npos) << broken.error().message;
    EXPECT_EQ(service::service_state(WebStack::kApacheService).value(), service::State::Stopped);
    ASSERT_FALSE(sys::write_file(vhosts, good).is_error());

    // The launchers drive the same services.
    auto started = sys::run_and_capture({ stack.apache_folder() + "bin/httpd", "-k", "start", "-n", WebStack::kApacheService }, 30s);
    EXPECT_EQ(started.value_or({}).exit_code, 0);
    EXPECT_EQ(stack.request("POST", "/ping.php", {}, "t=1").body, "OK");
    auto removed = sys::run_and_capture({ stack.apache_folder() + "bin/httpd", "-k", "uninstall", "-n", WebStack::kApacheService }, 30s);
    EXPECT_EQ(removed.value_or({}).exit_code, 0);
    EXPECT_EQ(service::service_state(WebStack::kApacheService).value(), service::State::NotFound);
    EXPECT_EQ(stack.request("POST", "/ping.php", {}, "t=1").status, 0);
    removed = sys::run_and_capture({ stack.mysql_folder() + "bin/mysqld", "--remove", WebStack::kMysqlService }, 30s);
    EXPECT_EQ(removed.value_or({}).exit_code, 0);
    EXPECT_EQ(service::service_state(WebStack::kMysqlService).value(), service::State::NotFound);
}

TEST(WebStack, FirstStartSetsTheRootPasswordOfTheSetting)
{
    testsupport::WebStackOptions options;
    options.root_password = "an'other\\one";
    WebStack stack(options);
    ASSERT_TRUE(stack.ok()) << stack.error();
    EXPECT_EQ(sql(stack, "an'other\\one", "SELECT 1").output, "1\n");
    EXPECT_EQ(sql(stack, "an'other\\one", "SELECT 1", "127.0.0.1").output, "1\n");
    EXPECT_NE(sql(stack, "4682", "SELECT 1").exit_code, 0);
    auto accounts = sql(stack, "an'other\\one",
        "SELECT CONCAT(User, '@', Host) FROM mysql.user WHERE User IN ('root', '') ORDER BY Host");
    EXPECT_EQ(accounts.output, "root@127.0.0.1\nroot@::1\nroot@localhost\n");
    // Nothing of the password is left in the package's folder.
    EXPECT_EQ(sys::entry_info(stack.mysql_folder() + "first-start.sql").kind, sys::EntryKind::Missing);
    auto log = sys::read_file(stack.system_root() + "/var/log/morvane/jmorvanemysql.log").value_or("");
    EXPECT_EQ(log.find("an'other"), std::string::npos);

    // A data folder without the mark of a finished first start is moved
    // aside whole (nothing deleted) and the first start is done again.
    EXPECT_EQ(sql(stack, "an'other\\one", "CREATE DATABASE keepme").exit_code, 0);
    ASSERT_FALSE(service::stop_service(WebStack::kMysqlService, 30s).is_error());
    ASSERT_FALSE(sys::remove_file(stack.mysql_folder() + "data/morvane-initialised").is_error());
    auto restarted = service::start_service(WebStack::kMysqlService, 60s);
    ASSERT_FALSE(restarted.is_error()) << restarted.error().message;
    EXPECT_EQ(sql(stack, "an'other\\one", "SHOW DATABASES LIKE 'keepme'").output, "");
    std::string aside;
    for (auto const& name : sys::list_folder(stack.mysql_folder()).value_or({}))
        if (name.starts_with("data.unfinished-"))
            aside = stack.mysql_folder() + name;
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(sys::entry_info(aside + "/keepme").kind, sys::EntryKind::Folder);
}

TEST(WebStack, GuardRemovesTheServicesWhenTheTestIsKilled)
{
    std::string const folder = "WebStack_GuardRemovesTheServicesWhenTheTestIsKilled";
    pid_t child = ::fork();
    if (child == 0) {
        testsupport::WebStackOptions options;
        options.folder_name = folder;
        WebStack stack(options);
        ::kill(::getpid(), SIGKILL); // no destructor runs
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string root = testsupport::test_output_folder() + folder;
    std::vector<int> groups;
    for (auto const* name : { WebStack::kApacheService, WebStack::kMysqlService }) {
        std::istringstream in(sys::read_file(root + "/run/morvane/" + name + ".pid").value_or(""));
        int pid = 0;
        in >> pid;
        if (pid > 1)
            groups.push_back(pid);
    }
    ASSERT_EQ(groups.size(), 2u) << "the stack did not start in the child";
    auto left = [&] {
        int count = 0;
        for (int group : groups)
            count += testsupport::live_processes_in_group(group);
        return count;
    };
    for (int i = 0; i < 3000 && left() > 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(left(), 0) << "a server outlived the killed test";
    // The guard removes the records once each server has ended.
    ::setenv("KIT_SYSROOT", root.c_str(), 1);
    for (auto const* name : { WebStack::kApacheService, WebStack::kMysqlService }) {
        auto state = [&] { return service::service_state(name).value_or(service::State::Running); };
        for (int i = 0; i < 500 && state() != service::State::NotFound; ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(state(), service::State::NotFound) << name;
    }
    ::unsetenv("KIT_SYSROOT");
}

// The server hands its files to the account of my.ini's "user": a machine
// without it gets the reason and the way forward, before anything is made.
TEST(WebStack, MissingDatabaseAccountStopsTheFirstStartWithTheWayForward)
{
    testsupport::WebStackOptions options;
    options.start = false;
    WebStack stack(options);
    ASSERT_TRUE(stack.ok()) << stack.error();
    auto ini = stack.mysql_folder() + "my.ini";
    auto text = sys::read_file(ini).value_or("");
    auto user = text.find("user = mysql\n");
    ASSERT_NE(user, std::string::npos);
    text.replace(user, 12, "user = morvane-no-such-account");
    ASSERT_FALSE(sys::write_file(ini, text).is_error());

    auto run = sys::run_and_capture(
        { "sh", "-c", "exec \"$0\" --defaults-file=\"$1\" 2>&1", stack.mysql_folder() + "bin/mysqld", ini }, 60s);
    ASSERT_FALSE(run.is_error()) << run.error().message;
    EXPECT_NE(run.value().exit_code, 0);
    EXPECT_NE(run.value().output.find("no account morvane-no-such-account"), std::string::npos) << run.value().output;
    EXPECT_NE(run.value().output.find("scripts/install-deps"), std::string::npos) << run.value().output;
    EXPECT_EQ(sys::entry_info(stack.mysql_folder() + "data").kind, sys::EntryKind::Missing);
}

// The servers run as their own accounts and read the test's system root
// wherever the checkout lies: also from a clone in root's own 0700 folder.
TEST(WebStack, ServersAccountsReachTheTestFolders)
{
    testsupport::TestFolder folder;
    folder.write("opt/morvane/apache/htdocs/index.php", "reached");
    for (std::string account : { "www-data", "mysql" }) {
        auto read = sys::run_and_capture({ "setpriv", "--reuid=" + account, "--regid=" + account, "--clear-groups", "cat",
                                             folder / "opt/morvane/apache/htdocs/index.php" },
            30s);
        ASSERT_FALSE(read.is_error()) << read.error().message;
        EXPECT_EQ(read.value().output, "reached") << account << " cannot read " << folder.path();
    }
}
