#pragma once

// A running service instance as the layer keeps it: the process id and the
// process's start time (so that a reused process id never counts as the
// service) in <root>/run/morvane/NAME.pid. The service runs as the leader of
// a process group of its own, whose id is its process id.

#include "platform/core/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::service {

struct Instance {
    int pid = 0;
    std::uint64_t start_time = 0; // clock ticks since boot, from /proc
};

std::string pid_file_path(std::string const& name);   // <root>/run/morvane/NAME.pid
std::string log_file_path(std::string const& name);   // <root>/var/log/morvane/NAME.log
ErrorOr<void> ensure_runtime_folders();

// The recorded instance when it still runs, else nullopt.
std::optional<Instance> read_instance(std::string const& name);
ErrorOr<void> write_instance(std::string const& name, Instance const&);

std::optional<std::uint64_t> process_start_time(int pid);
bool instance_alive(Instance const&);

enum class Signal { Terminate, KillGroup };
void signal_instance(Instance const&, Signal);
// True while any live (not zombie) process is in the process group.
bool group_has_processes(int group);

// The last lines of the service's log, as "\n..." for error messages.
std::string log_tail(std::string const& name);

}
