#include "tests/support/ProcessTable.h"

#include <filesystem>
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

}

int live_processes_in_group(int group)
{
    int count = 0;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc", error)) {
        auto name = entry.path().filename().string();
        Stat stat;
        if (name.find_first_not_of("0123456789") == std::string::npos && read_stat(name, stat) && stat.group == group
            && stat.state != 'Z')
            ++count;
    }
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

}
