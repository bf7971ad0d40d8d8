#include "tests/support/WebStack.h"

#include "platform/registry/Registry.h"
#include "platform/service/Services.h"
#include "platform/sys/Files.h"
#include "platform/sys/PrivateStore.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"
#include "platform/zip/Unzip.h"
#include "site/modSiteService.h"

#include <filesystem>
#include "tests/support/LocalNetwork.h"
#include "tests/support/TestFolder.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

using namespace std::chrono_literals;
namespace sys = platform::sys;

constexpr char const* kInstallationKey = "SOFTWARE\\Veltrano\\MorvaneJoomla";
constexpr char const* kEnvironmentKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// Every occurrence of %NAME% (any case) replaced, as the installer fills templates.
std::string fill(std::string text, std::string const& placeholder, std::string const& value)
{
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string needle = lower(placeholder);
    std::string result;
    std::string haystack = lower(text);
    size_t from = 0;
    for (size_t at; (at = haystack.find(needle, from)) != std::string::npos; from = at + needle.size())
        result += text.substr(from, at - from) + value;
    return result + text.substr(from);
}

std::string fill_file(std::string const& path, std::vector<std::pair<std::string, std::string>> const& values)
{
    auto text = sys::read_file(path);
    if (!text)
        return "cannot read " + path;
    std::string filled = text.value();
    for (auto const& [placeholder, value] : values)
        filled = fill(filled, placeholder, value);
    auto written = sys::write_file(path, filled);
    return written ? "" : written.error().message;
}

std::string without_slash(std::string folder)
{
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string own_loopback_address()
{
    int pid = ::getpid();
    return "127." + std::to_string(100 + (pid >> 16) % 100) + "." + std::to_string((pid >> 8) % 256) + "."
        + std::to_string(1 + pid % 250);
}

extern "C" char** environ;

// A guard outside the test process: it waits on a pipe that only the test
// holds open, and once that closes (the stack's end, or the test killed or
// crashed before its destructor ran) it removes both services with the
// launchers, so no server outlives a failed test. In a session of its own, so
// that whatever kills the test's process group leaves it running. Returns
// the pipe's write end.
int start_guard(std::string const& apache, std::string const& mysql)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    std::string script = "read line; \"$0\" -k uninstall -n jmorvaneapache; \"$1\" --remove jmorvanemysql";
    std::vector<std::string> argv { "/bin/sh", "-c", script, apache + "bin/httpd", mysql + "bin/mysqld" };
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    int result = posix_spawn(&pid, "/bin/sh", &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[0]);
    if (result != 0) {
        ::close(fds[1]);
        return -1;
    }
    return fds[1];
}

// Unpacks with the kit's own extractor, as the installer does (the launchers
// must come out executable).
std::string unpack(std::string const& archive, std::string const& folder)
{
    platform::zip::Options options;
    options.zip_file_name = archive;
    options.extract_dir = folder;
    platform::zip::UserFunctions functions;
    int32_t result = platform::zip::Wiz_SingleEntryUnzip({}, {}, options, functions);
    return result == platform::zip::Ok ? "" : "cannot unpack " + archive + " (" + std::to_string(result) + ")";
}

std::string run(std::vector<std::string> const& command, std::map<std::string, std::string> environment = {})
{
    sys::SpawnOptions options;
    options.extra_environment = std::move(environment);
    auto result = sys::run_and_capture(command, 120s, options);
    if (!result)
        return result.error().message;
    if (result.value().exit_code != 0)
        return command[0] + " " + (command.size() > 1 ? command[1] : "") + " failed (" + std::to_string(result.value().exit_code)
            + "): " + result.value().output;
    return {};
}

}

std::string WebStack::kit_folder()
{
    return std::string(MORVANE_BUILD_DIR) + "/kit/";
}

std::string WebStack::dist_data_folder()
{
    return std::string(MORVANE_BUILD_DIR) + "/dist/data/";
}

WebStack::WebStack(WebStackOptions options)
    : m_options(std::move(options))
{
    m_error = build();
}

WebStack::~WebStack()
{
    tear_down();
}

std::string WebStack::build()
{
    auto folder = m_options.folder_name.empty() ? make_current_test_folder() : make_test_folder(m_options.folder_name);
    m_root = without_slash(folder);
    m_install = m_root + "/opt/morvane/";
    if (auto error = enter_own_network(); !error.empty())
        return error;
    m_address = own_loopback_address();

    auto remember = [](char const* name, std::string& old, bool& had) {
        if (char const* value = std::getenv(name)) {
            old = value;
            had = true;
        }
    };
    remember("KIT_SYSROOT", m_old_sysroot, m_had_sysroot);
    remember("ODBCSYSINI", m_old_odbcsysini, m_had_odbcsysini);
    ::setenv("KIT_SYSROOT", m_root.c_str(), 1);
    ::setenv("ODBCSYSINI", odbc_sys_ini().c_str(), 1);
    m_environment_set = true;

    for (std::string sub : { "/etc", "/opt", "/opt/morvane", "/tmp" })
        (void)sys::create_folder(m_root + sub);
    if (auto written = sys::write_file(m_root + "/etc/hosts", "127.0.0.1\tlocalhost\n"); !written)
        return written.error().message;

    // The three packages, unpacked and filled as the installer does.
    for (std::string package : { "apache", "php", "mysql" }) {
        if (auto error = unpack(dist_data_folder() + package + ".zip", m_install + package); !error.empty())
            return error;
    }
    auto apache = apache_folder();
    auto serverpath = without_slash(apache);
    for (std::string file : { "conf/httpd.conf", "conf/extra/httpd-vhosts.conf", "conf/tld.txt", "conf/vhosts.txt" }) {
        if (auto error = fill_file(apache + file, { { "%SERVERPATH%", serverpath }, { "%IP%", m_address }, { "%OWNIP%", "127.0.0.1" } }); !error.empty())
            return error;
    }
    auto phppath = without_slash(php_folder());
    if (auto error = fill_file(php_folder() + "php.ini", { { "%PHPPATH%", phppath } }); !error.empty())
        return error;
    std::string const sessions = php_folder() + "sessions";
    if (auto made = sys::create_folder(sessions, 0700); !made)
        return made.error().message;
    if (auto mode = sys::change_mode(sessions, 01733); !mode)
        return mode.error().message;
    auto snippet = fill(sys::read_file(php_folder() + "php.conf").value_or(""), "%PHPPATH%", phppath);
    if (auto appended = sys::append_file(apache + "conf/httpd.conf", "\n\n" + snippet); !appended)
        return appended.error().message;
    if (auto error = fill_file(mysql_folder() + "my.ini", { { "%SQLPATH%", without_slash(mysql_folder()) } }); !error.empty())
        return error;

    // The installation key and the system environment.
    auto registry = platform::registry::Registry::open(platform::registry::Root::LocalMachine, platform::registry::View::Bits32);
    if (!registry)
        return registry.error().message;
    using platform::registry::Value;
    auto create = platform::registry::Registry::CreateKey::Yes;
    std::vector<std::pair<std::string, std::string>> values {
        { "Installation", m_install }, { "Domain", m_options.domain }, { "IP", m_address },
    };
    for (auto const& [name, value] : values) {
        if (auto set = registry.value().set_value(kInstallationKey, name, Value::string(value), create); !set)
            return set.error().message;
    }
    // The passwords where the installer keeps them: root's secrets file.
    std::vector<std::pair<std::string, std::string>> secrets {
        { "DbRootPassword", m_options.root_password }, { "SiteDbPassword", m_options.site_db_password },
        { "SiteAdminPassword", m_options.site_admin_password },
    };
    auto store = sys::PrivateStore::at(sys::secrets_file());
    for (auto const& [name, value] : secrets) {
        if (value.empty())
            continue;
        if (auto set = store.set(name, value); !set)
            return set.error().message;
    }
    if (auto set = registry.value().set_value(kEnvironmentKey, "PHPRC", Value::string(phppath), create); !set)
        return set.error().message;

    // The ODBC package registers its driver under this root.
    if (auto error = unpack(dist_data_folder() + "odbc.zip", m_root + "/tmp/odbc"); !error.empty())
        return error;
    if (auto error = run({ m_root + "/tmp/odbc/install" }, { { "KIT_SYSROOT", m_root } }); !error.empty())
        return error;

    // The two services, registered through the launchers as the installer does.
    if (auto error = run({ apache + "bin/httpd", "-k", "install", "-n", kApacheService, "-f", apache + "conf/httpd.conf" });
        !error.empty())
        return error;
    if (auto error = run({ mysql_folder() + "bin/mysqld", "--install", kMysqlService, "--defaults-file=" + mysql_folder() + "my.ini" });
        !error.empty())
        return error;
    m_registered = true;
    m_guard_fd = start_guard(apache, mysql_folder());
    if (m_guard_fd < 0)
        return "cannot start the guard that removes the services after a failed test";
    if (!m_options.start)
        return {};
    for (auto const* service : { kMysqlService, kApacheService }) {
        auto started = platform::service::start_service(service, 60s);
        if (!started)
            return started.error().message;
    }
    return {};
}

std::string WebStack::install_site_service()
{
    for (char const* file : { modSiteService::kProgramName, "base.zip" }) {
        std::error_code error;
        std::filesystem::copy_file(kit_folder() + "/" + file, m_install + file,
            std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            return std::string(file) + ": " + error.message();
    }
    m_site_service = true;
    auto installed = modSiteService::InstallSiteService(m_install);
    return installed.is_error() ? installed.error().message : std::string();
}

void WebStack::tear_down()
{
    if (m_site_service)
        modSiteService::RemoveSiteService();
    m_site_service = false;
    if (m_registered) {
        for (auto const* service : { kApacheService, kMysqlService })
            (void)platform::service::remove_service(service);
    }
    if (m_guard_fd >= 0)
        ::close(m_guard_fd); // the guard finds nothing left to remove and ends
    if (!m_environment_set)
        return;
    auto restore = [](char const* name, std::string const& old, bool had) {
        if (had)
            ::setenv(name, old.c_str(), 1);
        else
            ::unsetenv(name);
    };
    restore("KIT_SYSROOT", m_old_sysroot, m_had_sysroot);
    restore("ODBCSYSINI", m_old_odbcsysini, m_had_odbcsysini);
}

WebStack::Answer WebStack::request(std::string const& method, std::string const& path, std::string const& host,
    std::string const& form_body, std::string const& headers) const
{
    auto answer = http_request(m_address, 80, method, path, host.empty() ? m_address : host, form_body, headers);
    return { answer.status, answer.headers, answer.body };
}

}
