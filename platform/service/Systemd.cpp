#include "platform/service/Systemd.h"

#include "platform/service/Record.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"

#include <chrono>

namespace platform::service {

namespace {

using namespace std::chrono_literals;

std::string unit_path(std::string const& name)
{
    return "/etc/systemd/system/" + name + ".service";
}

// One word of a unit file line: double-quoted, with C escapes for "\" and
// the quote, and "%" doubled (systemd's specifiers).
std::string unit_word(std::string const& text)
{
    std::string word = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            word += '\\';
        if (c == '%')
            word += '%';
        if (c == '\n')
            word += "\\n";
        else
            word += c;
    }
    return word + "\"";
}

std::string unit_command(std::vector<std::string> const& argv)
{
    std::string line;
    for (auto const& argument : argv)
        line += (line.empty() ? "" : " ") + unit_word(argument);
    return line;
}

ErrorOr<void> systemctl(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "systemctl");
    sys::SpawnOptions options;
    options.output = sys::SpawnOptions::Output::Null;
    auto run = TRY(sys::run_and_capture(arguments, 120s, options));
    if (run.exit_code != 0)
        return Error { ECHILD, "systemctl " + arguments[1] + " failed (" + std::to_string(run.exit_code) + ")" };
    return {};
}

}

bool systemd_manages_services()
{
    return sys::system_root().empty() && sys::entry_info("/run/systemd/system").kind == sys::EntryKind::Folder;
}

std::string systemd_unit_text(ServiceConfig const& config, std::map<std::string, std::string> const& environment)
{
    std::string text = "# A service of the Morvane kit, written by its service layer.\n"
                       "[Unit]\n"
                       "Description="
        + (config.display_name.empty() ? config.name : config.display_name)
        + "\nAfter=network.target\n\n[Service]\nType=simple\nExecStart=" + unit_command(config.command) + "\n";
    if (!config.reload_command.empty())
        text += "ExecReload=" + unit_command(config.reload_command) + "\n";
    for (auto const& [name, value] : environment)
        text += "Environment=" + unit_word(name + "=" + value) + "\n";
    text += "WorkingDirectory=" + unit_word(config.working_directory.empty() ? "/" : config.working_directory) + "\n";
    text += "KillMode=control-group\nTimeoutStopSec=30\nRestart=no\n\n[Install]\nWantedBy=multi-user.target\n";
    return text;
}

ErrorOr<void> systemd_install(ServiceConfig const& config, std::map<std::string, std::string> const& environment)
{
    TRY(sys::replace_file_atomically(unit_path(config.name), systemd_unit_text(config, environment)));
    TRY(systemctl({ "daemon-reload" }));
    if (config.start_type == StartType::Automatic)
        return systemctl({ "enable", config.name + ".service" });
    return systemctl({ "disable", config.name + ".service" });
}

ErrorOr<void> systemd_remove(std::string const& name)
{
    (void)systemctl({ "disable", "--now", name + ".service" });
    if (sys::entry_info(unit_path(name)).kind != sys::EntryKind::Missing)
        TRY(sys::remove_file(unit_path(name)));
    return systemctl({ "daemon-reload" });
}

ErrorOr<void> systemd_start(std::string const& name)
{
    return systemctl({ "start", name + ".service" });
}

ErrorOr<void> systemd_stop(std::string const& name)
{
    return systemctl({ "stop", name + ".service" });
}

bool systemd_active(std::string const& name)
{
    return !systemctl({ "is-active", "--quiet", name + ".service" }).is_error();
}

bool systemd_reload(std::string const& name)
{
    return !systemctl({ "reload", name + ".service" }).is_error();
}

}
