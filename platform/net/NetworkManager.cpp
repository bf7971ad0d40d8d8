#include "platform/net/Network.h"
#include "platform/sys/Process.h"

namespace platform::net {

static sys::SpawnOptions quiet()
{
    sys::SpawnOptions options;
    options.output = sys::SpawnOptions::Output::Null;
    return options;
}

static std::optional<std::string> nmcli_value(std::vector<std::string> argv)
{
    argv.insert(argv.begin(), "nmcli");
    auto run = sys::run_and_capture(argv, std::chrono::seconds(5), quiet());
    if (run.is_error() || run.value().exit_code != 0)
        return std::nullopt;
    std::string value = run.value().output;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return value;
}

std::optional<ManagedConnection> network_manager_connection(std::string const& interface)
{
    auto name = nmcli_value({ "-g", "GENERAL.CONNECTION", "device", "show", interface });
    if (!name || name->empty())
        return std::nullopt;
    auto method = nmcli_value({ "-g", "ipv4.method", "connection", "show", *name });
    return ManagedConnection { *name, method.value_or("") };
}

}
