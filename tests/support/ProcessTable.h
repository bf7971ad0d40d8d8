#pragma once

// What /proc says about processes, for tests of programs that start others.

#include <string>
#include <vector>

namespace testsupport {

// Live (not zombie) processes whose process group is `group`.
int live_processes_in_group(int group);

// Whether the process exists and has not ended (a zombie has).
bool is_alive(int pid);

// The parent's process id, or 0 when the process is gone.
int parent_of(int pid);

// The process's CPU time so far (user and system) in clock ticks (sysconf(_SC_CLK_TCK) a second).
long cpu_clock_ticks(int pid);

// The process's resident memory in MB (VmRSS), 0 when it is gone.
double resident_mb(int pid);

// The process's proportional set size in KB (Pss of smaps_rollup), 0 when it is gone.
long pss_kb(int pid);

// `root` and every process below it (children, grandchildren ...), root first.
std::vector<int> process_tree(int root);

// The command name (comm) of a process, "" when it is gone.
std::string command_name(int pid);

// Live processes whose command name begins with `prefix`.
std::vector<int> processes_named(std::string const& prefix);

// Live processes that map a file whose path contains `fragment` (a library).
std::vector<int> processes_mapping(std::string const& fragment);

// A child of this process running `program` (the private X server of a session), or 0.
int own_child_named(std::string const& program);
// A live child of that process running `program`, or 0.
int child_named(int parent_pid, std::string const& program);

// Whether the process has a file mapped whose path contains `name_part` (a library).
bool maps_library(int pid, std::string const& name_part);

}
