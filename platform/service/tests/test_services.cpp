// The service layer against a small program that plays a service, under a
// system root of the test's own.

#include "platform/service/Services.h"
#include "platform/service/Systemd.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "tests/support/ProcessTable.h"
#include "tests/support/TestFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::service;
using namespace std::chrono_literals;

namespace {

// A loopback address no other test process uses at the same moment.
std::string own_address()
{
    int pid = getpid();
    return "127." + std::to_string(30 + (pid >> 16) % 50) + "." + std::to_string((pid >> 8) % 256) + "."
        + std::to_string(1 + pid % 250);
}

std::string read_text(std::string const& path)
{
    return platform::sys::read_file(path).value_or("");
}

int recorded_pid(std::string const& root, std::string const& name)
{
    std::istringstream in(read_text(root + "/run/morvane/" + name + ".pid"));
    int pid = 0;
    in >> pid;
    return pid;
}

ServiceConfig plain(std::string name, std::vector<std::string> command)
{
    ServiceConfig config;
    config.name = std::move(name);
    config.command = std::move(command);
    return config;
}

class Services : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = testsupport::make_current_test_folder();
        m_root.pop_back();
        setenv("KIT_SYSROOT", m_root.c_str(), 1);
        m_address = own_address();
        m_log = m_root + "/probe.log";
    }
    void TearDown() override
    {
        for (auto const& name : { "probe", "quitter" })
            (void)remove_service(name);
        unsetenv("KIT_SYSROOT");
    }

    ServiceConfig probe(bool with_reload = true)
    {
        ServiceConfig config;
        config.name = "probe";
        config.display_name = "Probe \"quoted\" service";
        config.command = { SERVICE_PROBE, "serve", m_address, "7999", m_log };
        config.environment = { { "PROBE_SETTING", "a value with blanks" } };
        config.start_type = StartType::Manual;
        if (with_reload)
            config.reload_command = { SERVICE_PROBE, "reload", m_root + "/run/morvane/probe.pid" };
        config.ready = { { m_address, 7999 } };
        return config;
    }

    std::string m_root, m_address, m_log;
};

}

TEST_F(Services, RecordKeepsEverythingAndStateFollowsIt)
{
    EXPECT_EQ(service_state("probe").value(), State::NotFound);
    auto config = probe();
    config.command.push_back("");
    config.command.push_back("two \"words\"");
    config.ready.push_back({ "::1", 80 });
    ASSERT_FALSE(register_service(config).is_error());
    auto read = read_service("probe");
    ASSERT_FALSE(read.is_error());
    ASSERT_TRUE(read.value().has_value());
    EXPECT_EQ(*read.value(), config);
    EXPECT_EQ(service_state("probe").value(), State::Stopped);

    EXPECT_EQ(register_service(plain("bad name", { "/bin/true" })).error().code, EINVAL);
    EXPECT_EQ(register_service(plain("empty", {})).error().code, EINVAL);
    EXPECT_EQ(start_service("nothing").error().code, ENOENT);
    EXPECT_EQ(remove_service("nothing").error().code, ENOENT);
}

TEST_F(Services, StartedServiceAnswersRunsDetachedAndStopLeavesNothing)
{
    ASSERT_FALSE(register_service(probe()).is_error());
    auto started = start_service("probe", 5s);
    ASSERT_FALSE(started.is_error()) << started.error().message;
    EXPECT_EQ(service_state("probe").value(), State::Running);
    int pid = recorded_pid(m_root, "probe");
    ASSERT_GT(pid, 1);
    EXPECT_NE(testsupport::parent_of(pid), getpid());             // not our child
    EXPECT_EQ(getsid(pid), pid);                     // a session of its own
    EXPECT_EQ(testsupport::live_processes_in_group(pid), 2);                 // with its helper child
    EXPECT_NE(read_text(m_log).find("started"), std::string::npos);

    EXPECT_FALSE(start_service("probe", 5s).is_error());   // already running: left as it is
    EXPECT_EQ(recorded_pid(m_root, "probe"), pid);

    ASSERT_FALSE(stop_service("probe", 5s).is_error());
    EXPECT_EQ(service_state("probe").value(), State::Stopped);
    EXPECT_FALSE(platform::sys::is_running(pid));
    EXPECT_EQ(testsupport::live_processes_in_group(pid), 0) << "the helper child of the service is left";
    EXPECT_FALSE(stop_service("probe", 5s).is_error());    // stopped: nothing to do
}

TEST_F(Services, ServiceOutlivesTheProgramThatStartedIt)
{
    ASSERT_FALSE(register_service(probe()).is_error());
    auto run = platform::sys::run_and_capture({ SERVICE_PROBE, "start", "probe" }, 10s);
    ASSERT_FALSE(run.is_error());
    EXPECT_EQ(run.value().exit_code, 0);
    EXPECT_EQ(service_state("probe").value(), State::Running);
    EXPECT_FALSE(stop_service("probe", 5s).is_error());
}

TEST_F(Services, RestartReloadsInPlaceWhereDeclaredElseStopsAndStarts)
{
    ASSERT_FALSE(register_service(probe()).is_error());
    ASSERT_FALSE(start_service("probe", 5s).is_error());
    int pid = recorded_pid(m_root, "probe");

    auto restart = restart_service("probe", 5s);
    ASSERT_FALSE(restart.is_error()) << restart.error().message;
    EXPECT_EQ(restart.value(), RestartKind::Reloaded);
    EXPECT_EQ(recorded_pid(m_root, "probe"), pid);
    for (int i = 0; i < 100 && read_text(m_log).find("reloaded") == std::string::npos; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_NE(read_text(m_log).find("reloaded"), std::string::npos);

    // A reload that fails falls back to stop and start.
    auto failing = probe();
    failing.reload_command = { SERVICE_PROBE, "fail" };
    ASSERT_FALSE(register_service(failing).is_error());
    restart = restart_service("probe", 5s);
    ASSERT_FALSE(restart.is_error()) << restart.error().message;
    EXPECT_EQ(restart.value(), RestartKind::StoppedAndStarted);
    EXPECT_NE(recorded_pid(m_root, "probe"), pid);
    EXPECT_FALSE(platform::sys::is_running(pid));

    // No reload declared, and a stopped service: stop and start.
    ASSERT_FALSE(register_service(probe(false)).is_error());
    ASSERT_FALSE(stop_service("probe", 5s).is_error());
    restart = restart_service("probe", 5s);
    ASSERT_FALSE(restart.is_error());
    EXPECT_EQ(restart.value(), RestartKind::StoppedAndStarted);
    EXPECT_EQ(service_state("probe").value(), State::Running);
}

TEST_F(Services, FailedStartsAreReportedWithTheLog)
{
    auto quitter = plain("quitter", { "/bin/sh", "-c", "echo cannot bind >&2; exit 3" });
    quitter.ready = { { m_address, 7998 } };
    ASSERT_FALSE(register_service(quitter).is_error());
    auto started = start_service("quitter", 3s);
    ASSERT_TRUE(started.is_error());
    EXPECT_NE(started.error().message.find("cannot bind"), std::string::npos) << started.error().message;
    EXPECT_EQ(service_state("quitter").value(), State::Stopped);

    quitter.command = { m_root + "/no/such/program" };
    ASSERT_FALSE(register_service(quitter).is_error());
    EXPECT_EQ(start_service("quitter", 3s).error().code, ENOENT);

    quitter.command = { "/bin/sleep", "30" };   // lives, never answers
    ASSERT_FALSE(register_service(quitter).is_error());
    started = start_service("quitter", 500ms);
    ASSERT_TRUE(started.is_error());
    EXPECT_EQ(started.error().code, ETIMEDOUT);
    EXPECT_EQ(service_state("quitter").value(), State::Stopped);

    quitter.start_type = StartType::Disabled;
    ASSERT_FALSE(register_service(quitter).is_error());
    EXPECT_EQ(start_service("quitter").error().code, EPERM);
}

TEST_F(Services, RemoveStopsTheServiceAndDropsItsRecord)
{
    ASSERT_FALSE(register_service(probe()).is_error());
    ASSERT_FALSE(start_service("probe", 5s).is_error());
    int pid = recorded_pid(m_root, "probe");
    ASSERT_FALSE(remove_service("probe").is_error());
    EXPECT_EQ(service_state("probe").value(), State::NotFound);
    EXPECT_FALSE(platform::sys::is_running(pid));
}

TEST(SystemdUnit, CarriesTheCommandReloadAndEnvironmentQuoted)
{
    ServiceConfig config;
    config.name = "jmorvaneapache";
    config.display_name = "Morvane Joomla Apache";
    config.command = { "/opt/morvane/apache/bin/httpd", "-f", "/opt/a \"b\"/httpd.conf", "-D", "FOREGROUND" };
    config.reload_command = { "/opt/morvane/apache/bin/httpd", "-k", "graceful" };
    config.working_directory = "/opt/morvane/apache/";
    auto text = platform::service::systemd_unit_text(config, { { "PHPRC", "/opt/morvane/php" }, { "X", "50% \\ off" } });
    EXPECT_NE(text.find("Description=Morvane Joomla Apache\n"), std::string::npos);
    EXPECT_NE(text.find("ExecStart=\"/opt/morvane/apache/bin/httpd\" \"-f\" \"/opt/a \\\"b\\\"/httpd.conf\" \"-D\" \"FOREGROUND\"\n"),
        std::string::npos) << text;
    EXPECT_NE(text.find("ExecReload=\"/opt/morvane/apache/bin/httpd\" \"-k\" \"graceful\"\n"), std::string::npos);
    EXPECT_NE(text.find("Environment=\"PHPRC=/opt/morvane/php\"\n"), std::string::npos);
    EXPECT_NE(text.find("Environment=\"X=50%% \\\\ off\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("KillMode=control-group\n"), std::string::npos);
    EXPECT_NE(text.find("WantedBy=multi-user.target\n"), std::string::npos);
    // Never under a system root of a test's own.
    setenv("KIT_SYSROOT", "/tmp", 1);
    EXPECT_FALSE(platform::service::systemd_manages_services());
    unsetenv("KIT_SYSROOT");
}

// A service's own log, kept below its cap by the service itself: rotated only
// when standard error is that file and it has reached the cap.
TEST_F(Services, AServicesOwnLogIsRotatedAtItsCap)
{
    std::string const log = m_root + "/var/log/morvane/talker.log";
    for (auto folder : { "/var", "/var/log", "/var/log/morvane" })
        ASSERT_FALSE(platform::sys::create_folder(m_root + folder).is_error());
    struct Case {
        char const* what;
        std::string before;
        bool to_log; // standard error is the log
        std::string log_after, older_after;
    } const cases[] = {
        { "below the cap", "12345\n", true, "12345\nnext\n", "" },
        { "at the cap", "0123456789\n", true, "next\n", "0123456789\n" },
        { "not its standard error", "0123456789\n", false, "0123456789\n", "" },
    };
    for (auto const& c : cases) {
        (void)platform::sys::remove_file(log + ".1");
        ASSERT_FALSE(platform::sys::write_file(log, c.before).is_error());
        pid_t child = ::fork();
        if (child == 0) {
            int fd = ::open(c.to_log ? log.c_str() : "/dev/null", O_WRONLY | O_APPEND);
            ::dup2(fd, 2);
            keep_own_log_below("talker", 10);
            (void)!::write(2, "next\n", 5);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(read_text(log), c.log_after) << c.what;
        EXPECT_EQ(read_text(log + ".1"), c.older_after) << c.what;
    }
}
