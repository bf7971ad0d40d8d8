#include "packages/launchers/Launcher.h"

#include "platform/sys/Files.h"
#include "platform/sys/Process.h"

#include <filesystem>
#include <iostream>
#include <sstream>

namespace launcher {

std::string package_folder()
{
    auto bin = std::filesystem::path(platform::sys::program_path()).parent_path();
    return bin.parent_path().string() + "/";
}

std::string absolute(std::string const& path, std::string const& base)
{
    if (!path.empty() && path[0] == '/')
        return path;
    return base + path;
}

std::optional<std::string> option(std::vector<std::string> const& arguments, std::string const& name)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].starts_with(name + "="))
            return arguments[i].substr(name.size() + 1);
        if (arguments[i] == name && i + 1 < arguments.size())
            return arguments[i + 1];
    }
    return std::nullopt;
}

std::vector<std::string> setting_lines(std::string const& path)
{
    std::vector<std::string> lines;
    std::istringstream text(platform::sys::read_file(path).value_or(""));
    for (std::string line; std::getline(text, line);) {
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#' || line[first] == ';')
            continue;
        auto last = line.find_last_not_of(" \t\r");
        lines.push_back(line.substr(first, last - first + 1));
    }
    return lines;
}

int fail(std::string const& message)
{
    auto program = std::filesystem::path(platform::sys::program_path()).filename().string();
    std::cerr << program << ": " << message << "\n";
    return 1;
}

int run_service_verb(std::string const& verb, std::string const& name)
{
    using namespace platform::service;
    if (verb == "start") {
        auto result = start_service(name);
        return result ? 0 : fail(result.error().message);
    }
    if (verb == "stop") {
        auto result = stop_service(name);
        return result ? 0 : fail(result.error().message);
    }
    if (verb == "restart") {
        auto result = restart_service(name);
        return result ? 0 : fail(result.error().message);
    }
    if (verb == "uninstall" || verb == "remove") {
        auto result = remove_service(name);
        return result ? 0 : fail(result.error().message);
    }
    return fail("unknown service command \"" + verb + "\"");
}

}
