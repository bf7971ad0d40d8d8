#include "platform/service/Instance.h"

#include "platform/sys/Files.h"
#include "platform/sys/SystemRoot.h"

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace platform::service {

namespace {

struct ProcStat {
    char state = '?';
    int group = 0;
    std::uint64_t start_time = 0;
};

std::optional<ProcStat> read_proc_stat(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string content;
    if (!std::getline(file, content))
        return std::nullopt;
    auto close = content.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // After the name: state(3) ppid(4) pgrp(5) ... starttime(22).
    std::istringstream fields(content.substr(close + 1));
    ProcStat stat;
    std::string field;
    for (int index = 3; index <= 22 && (fields >> field); ++index) {
        if (index == 3)
            stat.state = field[0];
        else if (index == 5)
            stat.group = std::stoi(field);
        else if (index == 22)
            stat.start_time = std::stoull(field);
    }
    return stat;
}

bool live(ProcStat const& stat) { return stat.state != 'Z' && stat.state != 'X'; }

}

std::string pid_file_path(std::string const& name)
{
    return sys::system_root() + "/run/morvane/" + name + ".pid";
}

std::string log_file_path(std::string const& name)
{
    return sys::system_root() + "/var/log/morvane/" + name + ".log";
}

ErrorOr<void> ensure_runtime_folders()
{
    for (std::string folder : { "/run", "/run/morvane", "/var", "/var/log", "/var/log/morvane" }) {
        auto path = sys::system_root() + folder;
        if (sys::entry_info(path).kind != sys::EntryKind::Folder)
            TRY(sys::create_folder(path));
    }
    return {};
}

std::optional<std::uint64_t> process_start_time(int pid)
{
    auto stat = read_proc_stat(pid);
    if (!stat || !live(*stat))
        return std::nullopt;
    return stat->start_time;
}

bool instance_alive(Instance const& instance)
{
    if (instance.pid <= 1)
        return false;
    auto start = process_start_time(instance.pid);
    return start && *start == instance.start_time;
}

std::optional<Instance> read_instance(std::string const& name)
{
    auto text = sys::read_file(pid_file_path(name));
    if (!text)
        return std::nullopt;
    std::istringstream fields(text.value());
    Instance instance;
    if (!(fields >> instance.pid >> instance.start_time))
        return std::nullopt;
    if (!instance_alive(instance))
        return std::nullopt;
    return instance;
}

ErrorOr<void> write_instance(std::string const& name, Instance const& instance)
{
    return sys::replace_file_atomically(pid_file_path(name),
        std::to_string(instance.pid) + "\n" + std::to_string(instance.start_time) + "\n");
}

void signal_instance(Instance const& instance, Signal signal)
{
    if (instance.pid <= 1)
        return;
    if (signal == Signal::Terminate) {
        if (instance_alive(instance))
            ::kill(instance.pid, SIGTERM);
        return;
    }
    ::kill(-instance.pid, SIGKILL);
}

bool group_has_processes(int group)
{
    if (group <= 1)
        return false;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (auto* entry = ::readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        auto stat = read_proc_stat(static_cast<int>(pid));
        if (stat && stat->group == group && live(*stat)) {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

std::string log_tail(std::string const& name)
{
    auto text = sys::read_file(log_file_path(name));
    if (!text || text.value().empty())
        return {};
    auto const& log = text.value();
    size_t start = log.size() - 1; // a final line break ends the last line
    for (int lines = 0; start > 0; --start) {
        if (log[start - 1] == '\n' && ++lines == 6)
            break;
    }
    return "\n" + log.substr(start);
}

}
