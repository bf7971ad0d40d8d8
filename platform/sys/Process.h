#pragma once

// Child programs: started with an argument vector (no shell ever reads the
// command), waited for with a bound, and always reaped, so an ended child
// never counts as running.

#include "platform/core/Error.h"
#include "platform/sys/FileDescriptor.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::sys {

struct SpawnOptions {
    enum class Output { Inherit, Null, File };
    Output output = Output::Inherit;        // stdout and stderr
    std::string output_file;                // Output::File: appended to
    std::string input_file;                 // stdin from this file; empty: /dev/null when hidden, else inherited
    std::string working_directory;          // empty: the caller's
    // nullopt: the caller's environment. Otherwise exactly these variables.
    std::optional<std::map<std::string, std::string>> environment;
    // Variables added to (or replacing in) whichever environment is used.
    std::map<std::string, std::string> extra_environment;
    bool hidden() const { return output == Output::Null; }
};

// argv[0] without a "/" is searched in PATH. Returns the process id.
ErrorOr<int> spawn(std::vector<std::string> const& argv, SpawnOptions const& = {});

// The read end of a pipe that a child writes its standard output into, read
// without ever waiting (a window program looks at it between its events).
// Move-only; closes the pipe when it goes.
class ChildOutput {
public:
    explicit ChildOutput(FileDescriptor fd = FileDescriptor()) : m_fd(std::move(fd)) { }

    enum class State { Quiet, Wrote, Closed };
    // Appends what the child has written since the last call. Closed: the
    // child has ended (or closed its output) and everything has been read.
    State read_now(std::string& into);

private:
    FileDescriptor m_fd;
};

struct PipedChild {
    int pid = -1;
    ChildOutput output;
};

// Like spawn(), but the child's standard output comes back through the pipe
// (its standard error follows the options' output setting).
ErrorOr<PipedChild> spawn_with_output_pipe(std::vector<std::string> const& argv, SpawnOptions const& = {});

struct ConnectedChild {
    int pid = -1;
    FileDescriptor channel; // a local stream socket: write with MSG_NOSIGNAL, read the answer
};

// Like spawn(), but the child's standard input and output are both the other
// end of a local socket pair, so a parent can hand it a request and read its
// answer on one descriptor (and a child that is gone raises no SIGPIPE in the
// parent when it writes with MSG_NOSIGNAL). Its standard error follows the
// options' output setting.
ErrorOr<ConnectedChild> spawn_connected(std::vector<std::string> const& argv, SpawnOptions const& = {});

// For a helper program started by another: this process gets SIGTERM when
// its parent ends, so that nothing of it outlives the program it serves.
void end_with_parent();

// Waits at most `timeout` for the child; its exit code (128 + signal when
// killed), or nullopt when it is still running. Error when pid is not a child
// of this process (or was already collected by an earlier wait).
ErrorOr<std::optional<int>> wait_for(int pid, std::chrono::milliseconds timeout);

// True while the process exists. A child of ours that ended is reaped here
// (its exit code stays available to wait_for), so it answers false.
bool is_running(int pid);

// SIGTERM, or SIGKILL with Force::Yes.
enum class Force { No, Yes };
ErrorOr<void> kill(int pid, Force = Force::No);

int current_process_id();

// The running program's own file (absolute) and its folder (ending in "/");
// "" when the system cannot tell.
std::string program_path();
std::string program_folder();

// Replaces the running program by argv (argv[0] a path) in the same process,
// with the current environment plus `extra_environment`; the process id
// stays, so whoever recorded it (a service's launcher) keeps it. Returns only
// when that failed.
Error replace_process(std::vector<std::string> const& argv, std::map<std::string, std::string> const& extra_environment = {});

// Splits a command line into arguments. The rule (the platform's own
// command-line rule in short): blanks separate arguments; a double quote
// starts or ends a quoted stretch in which blanks are kept; "" inside a
// quoted stretch is one literal quote; backslashes are ordinary characters
// (they are path separators there). No other character is special.
std::vector<std::string> split_command_line(std::string const& command_line);

// Runs argv to its end (bounded) with stdout captured; for tools and tests.
struct RunOutput {
    int exit_code = -1;          // -1: did not finish in time (then killed)
    std::string output;
};
ErrorOr<RunOutput> run_and_capture(std::vector<std::string> const& argv, std::chrono::milliseconds timeout,
    SpawnOptions const& = {});

}
