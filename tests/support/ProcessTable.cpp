#include "tests/support/ProcessTable.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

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

int parent_of(int pid)
{
    Stat stat;
    return read_stat(std::to_string(pid), stat) ? stat.parent : 0;
}

}
