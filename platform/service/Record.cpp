#include "platform/service/Record.h"

#include "platform/sys/Process.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace platform::service {

namespace {

std::string endpoint_text(Endpoint const& endpoint)
{
    bool v6 = endpoint.address.find(':') != std::string::npos;
    return (v6 ? "[" + endpoint.address + "]" : endpoint.address) + ":" + std::to_string(endpoint.port);
}

std::optional<Endpoint> parse_endpoint(std::string const& text)
{
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return std::nullopt;
    std::string address = text.substr(0, colon);
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    int port = 0;
    for (char c : text.substr(colon + 1)) {
        if (c < '0' || c > '9' || port > 65535)
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port <= 0 || port > 65535)
        return std::nullopt;
    return Endpoint { address, port };
}

std::string text_of(std::vector<registry::NamedValue> const& values, std::string const& name)
{
    for (auto const& value : values) {
        if (value.name.size() == name.size()
            && std::equal(name.begin(), name.end(), value.name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return value.value.type == registry::ValueType::Dword ? std::to_string(value.value.dword) : value.value.text;
    }
    return {};
}

}

bool valid_service_name(std::string const& name)
{
    if (name.empty() || name.size() > 64 || name[0] == '.' || name[0] == '-')
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

std::string join_command_line(std::vector<std::string> const& argv)
{
    std::string line;
    for (auto const& argument : argv) {
        if (!line.empty())
            line += ' ';
        line += '"';
        for (char c : argument) {
            line += c;
            if (c == '"')
                line += '"';
        }
        line += '"';
    }
    return line;
}

std::vector<RecordValue> record_values(ServiceConfig const& config)
{
    std::string ready;
    for (auto const& endpoint : config.ready)
        ready += (ready.empty() ? "" : " ") + endpoint_text(endpoint);
    std::vector<RecordValue> values {
        { "", "ImagePath", registry::Value::string(join_command_line(config.command)) },
        { "", "DisplayName", registry::Value::string(config.display_name) },
        { "", "Start", registry::Value::number(static_cast<std::uint32_t>(config.start_type)) },
        { "", "ReloadCommand", registry::Value::string(join_command_line(config.reload_command)) },
        { "", "Ready", registry::Value::string(ready) },
        { "", "WorkingDirectory", registry::Value::string(config.working_directory) },
    };
    for (auto const& [name, value] : config.environment)
        values.push_back({ "\\Environment", name, registry::Value::string(value) });
    return values;
}

ServiceConfig config_from_record(std::string const& name, std::vector<registry::NamedValue> const& values,
    std::vector<registry::NamedValue> const& environment)
{
    ServiceConfig config;
    config.name = name;
    config.command = sys::split_command_line(text_of(values, "ImagePath"));
    config.display_name = text_of(values, "DisplayName");
    auto start = text_of(values, "Start");
    config.start_type = start == "2" ? StartType::Automatic : start == "4" ? StartType::Disabled : StartType::Manual;
    config.reload_command = sys::split_command_line(text_of(values, "ReloadCommand"));
    std::istringstream ready(text_of(values, "Ready"));
    for (std::string item; ready >> item;) {
        if (auto endpoint = parse_endpoint(item))
            config.ready.push_back(*endpoint);
    }
    config.working_directory = text_of(values, "WorkingDirectory");
    for (auto const& variable : environment) {
        if (!variable.name.empty())
            config.environment[variable.name] = variable.value.text;
    }
    return config;
}

}
