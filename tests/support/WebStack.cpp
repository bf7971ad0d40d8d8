#include "tests/support/WebStack.h"

#include "platform/registry/Registry.h"
#include "platform/service/Services.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "tests/support/LocalNetwork.h"
#include "tests/support/TestFolder.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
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
        if (auto error = run({ "unzip", "-q", "-o", dist_data_folder() + package + ".zip", "-d", m_install + package });
            !error.empty())
            return error;
    }
    auto apache = apache_folder();
    auto serverpath = without_slash(apache);
    for (std::string file : { "conf/httpd.conf", "conf/extra/httpd-vhosts.conf", "conf/tld.txt", "conf/vhosts.txt" }) {
        if (auto error = fill_file(apache + file, { { "%SERVERPATH%", serverpath }, { "%IP%", m_address } }); !error.empty())
            return error;
    }
    auto phppath = without_slash(php_folder());
    if (auto error = fill_file(php_folder() + "php.ini", { { "%PHPPATH%", phppath } }); !error.empty())
        return error;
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
        { "DbRootPassword", m_options.root_password }, { "SiteDbPassword", m_options.site_db_password },
        { "SiteAdminPassword", m_options.site_admin_password },
    };
    for (auto const& [name, value] : values) {
        if (value.empty())
            continue;
        if (auto set = registry.value().set_value(kInstallationKey, name, Value::string(value), create); !set)
            return set.error().message;
    }
    if (auto set = registry.value().set_value(kEnvironmentKey, "PHPRC", Value::string(phppath), create); !set)
        return set.error().message;

    // The ODBC package registers its driver under this root.
    if (auto error = run({ "unzip", "-q", "-o", dist_data_folder() + "odbc.zip", "-d", m_root + "/tmp/odbc" }); !error.empty())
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
    if (!m_options.start)
        return {};
    for (auto const* service : { kMysqlService, kApacheService }) {
        auto started = platform::service::start_service(service, 60s);
        if (!started)
            return started.error().message;
    }
    return {};
}

void WebStack::tear_down()
{
    if (m_registered) {
        for (auto const* service : { kApacheService, kMysqlService })
            (void)platform::service::remove_service(service);
    }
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
    std::string const& form_body) const
{
    auto answer = http_request(m_address, 80, method, path, host.empty() ? m_address : host, form_body);
    return { answer.status, answer.body };
}

}
