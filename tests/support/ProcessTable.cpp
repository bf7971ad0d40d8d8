#include "tests/support/ProcessTable.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace testsupport {

bool maps_library(int pid, std::string const& name_part)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(in, line))
        if (line.find(name_part) != std::string::npos)
            return true;
    return false;
}

namespace {

struct Stat {
    char state = '?';
    int parent = 0;
    int group = 0;
};

bool read_stat(std::string const& pid, Stat& stat)
{
    std::ifstream file("/proc/" + pid + "/stat");
    std::string content;
    if (!std::getline(file, content))
        return false;
    auto close = content.rfind(')');
    if (close == std::string::npos || close + 2 >= content.size())
        return false;
    std::istringstream fields(content.substr(close + 2));
    return static_cast<bool>(fields >> stat.state >> stat.parent >> stat.group);
}

template<typename Visit>
void for_each_process(Visit visit)
{
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc", error)) {
        auto name = entry.path().filename().string();
        Stat stat;
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && read_stat(name, stat))
            visit(std::stoi(name), stat);
    }
}

}

int live_processes_in_group(int group)
{
    int count = 0;
    for_each_process([&](int, Stat const& stat) { count += stat.group == group && stat.state != 'Z'; });
    return count;
}

bool is_alive(int pid)
{
    Stat stat;
    return read_stat(std::to_string(pid), stat) && stat.state != 'Z';
}

int parent_of(int pid)
{
    Stat stat;
    return read_stat(std::to_string(pid), stat) ? stat.parent : 0;
}

long cpu_clock_ticks(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

double resident_mb(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

int own_child_named(std::string const& program) { return child_named(getpid(), program); }

int child_named(int parent_pid, std::string const& program)
{
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc", error)) {
        auto name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        auto open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || text.substr(open + 1, close - open - 1) != program)
            continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        int parent = 0;
        rest >> state >> parent;
        if (parent == parent_pid && state != "Z")
            return std::stoi(name);
    }
    return 0;
}

long pss_kb(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pss:", 0) == 0)
            return std::stol(line.substr(4));
    return 0;
}

std::vector<int> process_tree(int root)
{
    std::map<int, std::vector<int>> children;
    for_each_process([&](int pid, Stat const& stat) { children[stat.parent].push_back(pid); });
    std::vector<int> all { root };
    for (size_t i = 0; i < all.size(); ++i)
        for (int child : children[all[i]])
            all.push_back(child);
    return all;
}

std::string command_name(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

std::vector<int> processes_named(std::string const& prefix)
{
    std::vector<int> found;
    for_each_process([&](int pid, Stat const& stat) {
        if (stat.state != 'Z' && command_name(pid).rfind(prefix, 0) == 0)
            found.push_back(pid);
    });
    return found;
}

std::vector<int> processes_mapping(std::string const& fragment)
{
    std::vector<int> found;
    for_each_process([&](int pid, Stat const& stat) {
        if (stat.state == 'Z')
            return;
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.find(fragment) != std::string::npos) {
                found.push_back(pid);
                return;
            }
    });
    return found;
}

}
