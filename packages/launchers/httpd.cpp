// apache/bin/httpd: Debian's Apache with this package's configuration.
//   httpd -k install -n NAME [-f CONF]   registers the service NAME, which runs
//                                        Apache in the foreground; graceful
//                                        restart is its reload
//   httpd -k uninstall -n NAME           removes it (stopping it first)
//   httpd -k start|stop|restart -n NAME  the service, through the service layer
//   httpd [-f CONF] -k graceful          Apache's graceful restart; returns once the
//                                        server runs the new configuration
//   httpd [-f CONF] [Apache's options]   Apache itself (-t, -D FOREGROUND ...)
// CONF defaults to conf/httpd.conf of the package; a relative one is taken
// from the package folder.

#include "packages/launchers/Launcher.h"

#include "platform/sys/Files.h"
#include "platform/sys/Process.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <sstream>

namespace {

constexpr char const* kApache = "/usr/sbin/apache2";

// Where the configuration listens: its Listen lines ("80", "1.2.3.4:80", "[::1]:80").
std::vector<platform::service::Endpoint> listen_endpoints(std::string const& conf)
{
    std::vector<platform::service::Endpoint> endpoints;
    for (auto const& line : launcher::setting_lines(conf)) {
        std::istringstream words(line);
        std::string directive, where;
        words >> directive >> where;
        if (directive.size() != 6 || !std::equal(directive.begin(), directive.end(), "listen",
                [](char a, char b) { return std::tolower(a) == b; }))
            continue;
        auto colon = where.rfind(':');
        std::string address = colon == std::string::npos ? "127.0.0.1" : where.substr(0, colon);
        std::string port = colon == std::string::npos ? where : where.substr(colon + 1);
        if (address.size() > 2 && address.front() == '[')
            address = address.substr(1, address.size() - 2);
        if (address == "*" || address == "0.0.0.0")
            address = "127.0.0.1";
        endpoints.push_back({ address, std::atoi(port.c_str()) });
    }
    return endpoints;
}

// The server's error log: ErrorLog of CONF, relative ones from the package folder.
std::string error_log(std::string const& conf, std::string const& folder)
{
    for (auto const& line : launcher::setting_lines(conf)) {
        if (line.rfind("ErrorLog", 0) != 0 || line.size() < 10 || (line[8] != ' ' && line[8] != '\t'))
            continue;
        auto path = line.substr(line.find_first_not_of(" \t", 8));
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        return launcher::absolute(path, folder);
    }
    return folder + "logs/error_log";
}

// "-k graceful" returns once the server runs the new configuration, not when
// the signal is sent: a caller that restarts after adding a site may ask for
// that site at once. Apache says so in its error log ("resuming normal
// operations", AH00163, written at every start and restart).
int graceful(std::vector<std::string> const& command, std::string const& log)
{
    auto seen = platform::sys::entry_info(log).size;
    auto pid = platform::sys::spawn(command);
    if (!pid)
        return launcher::fail(pid.error().message);
    auto code = platform::sys::wait_for(pid.value(), std::chrono::seconds(60));
    if (!code || !code.value()) {
        (void)platform::sys::kill(pid.value(), platform::sys::Force::Yes);
        return launcher::fail("apache2 -k graceful did not end");
    }
    if (*code.value() != 0)
        return *code.value(); // Apache has said why on standard error
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        auto text = platform::sys::read_file(log).value_or("");
        if (text.size() < seen)
            seen = 0; // the log was started anew
        if (text.find("AH00163", seen) != std::string::npos)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return launcher::fail("the server did not confirm the graceful restart");
}

int install(std::string const& name, std::string const& conf)
{
    if (platform::sys::entry_info(conf).kind != platform::sys::EntryKind::File)
        return launcher::fail("no configuration " + conf);
    auto self = platform::sys::program_path();
    platform::service::ServiceConfig config;
    config.name = name;
    config.display_name = "Morvane Joomla Apache";
    config.command = { self, "-f", conf, "-D", "FOREGROUND" };
    config.reload_command = { self, "-f", conf, "-k", "graceful" };
    config.ready = listen_endpoints(conf);
    config.working_directory = launcher::package_folder();
    config.start_type = platform::service::StartType::Automatic;
    auto registered = platform::service::register_service(config);
    return registered ? 0 : launcher::fail(registered.error().message);
}

}

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto folder = launcher::package_folder();
    auto verb = launcher::option(arguments, "-k");
    auto name = launcher::option(arguments, "-n");
    auto conf = launcher::absolute(launcher::option(arguments, "-f").value_or("conf/httpd.conf"), folder);

    if (verb && *verb == "install") {
        if (!name || name->empty())
            return launcher::fail("-k install needs -n NAME");
        return install(*name, conf);
    }
    if (verb && name && *verb != "graceful")
        return launcher::run_service_verb(*verb, *name);

    // Apache itself, with this configuration and only PHP's own php.ini.
    (void)platform::sys::create_folder(folder + "logs");
    std::vector<std::string> command { kApache, "-f", conf };
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "-f" && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        if (!arguments[i].starts_with("-f"))
            command.push_back(arguments[i]);
    }
    if (verb && *verb == "graceful")
        return graceful(command, error_log(conf, folder));
    auto error = platform::sys::replace_process(command, { { "PHP_INI_SCAN_DIR", "" } });
    return launcher::fail(error.message);
}
