// apache/bin/httpd: Debian's Apache with this package's configuration.
//   httpd -k install -n NAME [-f CONF]   registers the service NAME, which runs
//                                        Apache in the foreground; graceful
//                                        restart is its reload
//   httpd -k uninstall -n NAME           removes it (stopping it first)
//   httpd -k start|stop|restart -n NAME  the service, through the service layer
//   httpd [-f CONF] [Apache's options]   Apache itself (-k graceful, -t, -D FOREGROUND ...)
// CONF defaults to conf/httpd.conf of the package; a relative one is taken
// from the package folder.

#include "packages/launchers/Launcher.h"

#include "platform/sys/Files.h"
#include "platform/sys/Process.h"

#include <algorithm>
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
    auto error = platform::sys::replace_process(command, { { "PHP_INI_SCAN_DIR", "" } });
    return launcher::fail(error.message);
}
