#include "platform/sys/SystemRoot.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

extern char** environ;

namespace platform::sys {

std::string environment_variable(std::string const& name)
{
    char const* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

std::optional<std::string> find_environment_variable(std::string const& name)
{
    if (name.empty())
        return std::nullopt;
    if (char const* value = std::getenv(name.c_str()))
        return std::string(value);
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string item = *entry;
        auto equals = item.find('=');
        if (equals == std::string::npos || equals != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < equals && same; ++i)
            same = std::tolower(static_cast<unsigned char>(item[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same)
            return item.substr(equals + 1);
    }
    return std::nullopt;
}

std::string system_root()
{
    std::string root = environment_variable("KIT_SYSROOT");
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root;
}

std::string system_folder() { return system_root() + "/etc"; }
std::string system_folder_32() { return system_root() + "/usr/local/lib"; }
std::string program_files_folder() { return system_root() + "/opt/"; }
std::string hosts_file() { return system_root() + "/etc/hosts"; }
std::string registry_folder() { return system_root() + "/var/lib/morvane/registry/"; }
std::string wordpress_folder() { return "/usr/share/wordpress"; }

std::string home_folder()
{
    std::string home = environment_variable("HOME");
    if (home.empty()) {
        if (passwd const* entry = getpwuid(getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

static std::string without_trailing_slash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string app_data_folder()
{
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    std::string data = environment_variable("XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/')
        return without_trailing_slash(data);
    return home_folder() + "/.local/share";
}

std::string cache_folder()
{
    std::string cache = without_trailing_slash(environment_variable("XDG_CACHE_HOME"));
    if (!cache.empty() && cache.front() == '/')
        return cache;
    return home_folder() + "/.cache";
}

// ~/.config/user-dirs.dirs holds shell-style lines such as
//   XDG_DESKTOP_DIR="$HOME/Επιφάνεια εργασίας"
// Only "$HOME/..." and absolute paths are valid there; nothing is executed.
static std::string desktop_from_user_dirs(std::string const& home)
{
    std::string config = environment_variable("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/')
        config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::string const key = "XDG_DESKTOP_DIR=";
        if (line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            unescaped += value[i];
        }
        if (unescaped.rfind("$HOME", 0) == 0)
            unescaped = home + unescaped.substr(5);
        else if (unescaped.empty() || unescaped.front() != '/')
            continue;
        found = without_trailing_slash(unescaped); // the last valid line wins, as the shell would
    }
    return found;
}

std::string desktop_folder()
{
    std::string home = home_folder();
    std::string desktop = desktop_from_user_dirs(home);
    // "$HOME/" alone means the desktop is disabled; the XDG rule then uses $HOME.
    return desktop.empty() ? home + "/Desktop" : desktop;
}

void set_environment_variable(std::string const& name, std::optional<std::string> const& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

}
