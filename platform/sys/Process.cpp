#include "platform/sys/Process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform::sys {

namespace {

// Exit codes of children that ended and were reaped by is_running before
// anybody waited for them.
std::mutex g_reaped_mutex;
std::map<int, int> g_reaped;

int exit_code_of(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

std::vector<std::string> environment_for(SpawnOptions const& options)
{
    std::map<std::string, std::string> variables;
    if (options.environment) {
        variables = *options.environment;
    } else {
        for (char** entry = environ; entry && *entry; ++entry) {
            std::string item = *entry;
            auto equals = item.find('=');
            if (equals != std::string::npos)
                variables[item.substr(0, equals)] = item.substr(equals + 1);
        }
    }
    for (auto const& [name, value] : options.extra_environment)
        variables[name] = value;
    std::vector<std::string> list;
    for (auto const& [name, value] : variables)
        list.push_back(name + "=" + value);
    return list;
}

// stdout_fd >= 0: the child's stdout goes there (run_and_capture, piped
// children); with stderr_null also its stderr to /dev/null. stdin_fd >= 0:
// the child's stdin comes from there (a connected child).
ErrorOr<int> spawn_with(std::vector<std::string> const& argv, SpawnOptions const& options, int stdout_fd,
    bool stderr_null = true, int stdin_fd = -1)
{
    if (argv.empty() || argv[0].empty())
        return Error { EINVAL, "spawn: no program given" };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    struct Cleanup {
        posix_spawn_file_actions_t* a;
        ~Cleanup() { posix_spawn_file_actions_destroy(a); }
    } cleanup { &actions };

    if (stdin_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdin_fd, 0);
    else if (!options.input_file.empty())
        posix_spawn_file_actions_addopen(&actions, 0, options.input_file.c_str(), O_RDONLY, 0);
    else if (options.hidden())
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    if (stdout_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
        if (stderr_null || options.output == SpawnOptions::Output::Null)
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        else if (options.output == SpawnOptions::Output::File)
            posix_spawn_file_actions_addopen(&actions, 2, options.output_file.c_str(),
                O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
    } else if (options.output == SpawnOptions::Output::Null) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else if (options.output == SpawnOptions::Output::File) {
        // A child's log grows as it writes, so it is appended to rather than
        // replaced; never through a link planted at its name.
        posix_spawn_file_actions_addopen(&actions, 1, options.output_file.c_str(),
            O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (!options.working_directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
    // Nothing of ours but 0, 1 and 2 reaches the child (lock files included).
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto environment = environment_for(options);
    std::vector<char*> envp;
    for (auto const& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = -1;
    int result = argv[0].find('/') == std::string::npos
        ? posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, args.data(), envp.data())
        : posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return Error::from_errno(result, "start " + argv[0]);
    {
        // A new child may reuse the id of an earlier one whose end was noted.
        std::lock_guard guard(g_reaped_mutex);
        g_reaped.erase(static_cast<int>(pid));
    }
    return static_cast<int>(pid);
}

// A process that exists but has ended and waits for its parent (a zombie of
// somebody else's) does not run.
bool is_zombie(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content;
    if (!std::getline(stat, content))
        return false;
    auto close = content.rfind(')');
    return close != std::string::npos && close + 2 < content.size() && content[close + 2] == 'Z';
}

}

ErrorOr<int> spawn(std::vector<std::string> const& argv, SpawnOptions const& options)
{
    return spawn_with(argv, options, -1);
}

ErrorOr<std::optional<int>> wait_for(int pid, std::chrono::milliseconds timeout)
{
    if (pid <= 0)
        return Error { ECHILD, "wait: no such child" };
    {
        std::lock_guard guard(g_reaped_mutex);
        if (auto it = g_reaped.find(pid); it != g_reaped.end()) {
            int code = it->second;
            g_reaped.erase(it);
            return std::optional<int>(code);
        }
    }
    auto const deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::microseconds(200);
    while (true) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return std::optional<int>(exit_code_of(status));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Error::from_errno(errno, "wait for " + std::to_string(pid));
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return std::optional<int> {};
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    }
}

bool is_running(int pid)
{
    if (pid <= 0)
        return false;
    {
        std::lock_guard guard(g_reaped_mutex);
        if (g_reaped.contains(pid))
            return false;
    }
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        std::lock_guard guard(g_reaped_mutex);
        g_reaped[pid] = exit_code_of(status);
        return false;
    }
    if (r == 0)
        return true; // our child, still running
    // Not a child of ours: does it exist (and not merely as a zombie)?
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    return !is_zombie(pid);
}

ErrorOr<void> kill(int pid, Force force)
{
    if (pid <= 0)
        return Error { ESRCH, "kill: no such process" };
    if (::kill(pid, force == Force::Yes ? SIGKILL : SIGTERM) != 0)
        return Error::from_errno(errno, "kill " + std::to_string(pid));
    return {};
}

int current_process_id() { return static_cast<int>(::getpid()); }

std::string program_path()
{
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}

std::string program_folder()
{
    auto path = program_path();
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Error replace_process(std::vector<std::string> const& argv, std::map<std::string, std::string> const& extra_environment)
{
    if (argv.empty() || argv[0].empty())
        return Error { EINVAL, "exec: no program given" };
    SpawnOptions options;
    options.extra_environment = extra_environment;
    auto environment = environment_for(options);
    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (auto const& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    ::execve(argv[0].c_str(), args.data(), envp.data());
    return Error::from_errno(errno, "exec " + argv[0]);
}

std::vector<std::string> split_command_line(std::string const& command_line)
{
    std::vector<std::string> args;
    std::string current;
    bool in_argument = false;
    bool quoted = false;
    for (size_t i = 0; i < command_line.size(); ++i) {
        char c = command_line[i];
        if (c == '"') {
            in_argument = true;
            if (quoted && i + 1 < command_line.size() && command_line[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_argument) {
                args.push_back(current);
                current.clear();
                in_argument = false;
            }
        } else {
            current += c;
            in_argument = true;
        }
    }
    if (in_argument)
        args.push_back(current);
    return args;
}

ChildOutput::State ChildOutput::read_now(std::string& into)
{
    if (!m_fd.valid())
        return State::Closed;
    State state = State::Quiet;
    char buffer[512];
    for (;;) {
        ssize_t n = ::read(m_fd.get(), buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, size_t(n));
            state = State::Wrote;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return state;
        // End of the pipe (or an error on it): nothing more will come.
        m_fd.reset();
        return state == State::Wrote ? state : State::Closed;
    }
}

ErrorOr<PipedChild> spawn_with_output_pipe(std::vector<std::string> const& argv, SpawnOptions const& options)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return Error::from_errno(errno, "pipe");
    auto pid = spawn_with(argv, options, fds[1], false);
    ::close(fds[1]);
    if (pid.is_error()) {
        ::close(fds[0]);
        return pid.release_error();
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    return PipedChild { pid.value(), ChildOutput(FileDescriptor(fds[0])) };
}

ErrorOr<ConnectedChild> spawn_connected(std::vector<std::string> const& argv, SpawnOptions const& options)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return Error::from_errno(errno, "socketpair");
    auto pid = spawn_with(argv, options, fds[1], false, fds[1]);
    ::close(fds[1]);
    if (pid.is_error()) {
        ::close(fds[0]);
        return pid.release_error();
    }
    return ConnectedChild { pid.value(), FileDescriptor(fds[0]) };
}

void end_with_parent()
{
    pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have gone before the request was made.
    if (::getppid() != parent)
        ::raise(SIGTERM);
}

ErrorOr<RunOutput> run_and_capture(std::vector<std::string> const& argv, std::chrono::milliseconds timeout,
    SpawnOptions const& options)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return Error::from_errno(errno, "pipe");
    auto pid = spawn_with(argv, options, fds[1]);
    ::close(fds[1]);
    if (pid.is_error()) {
        ::close(fds[0]);
        return pid.release_error();
    }
    RunOutput result;
    auto const deadline = std::chrono::steady_clock::now() + timeout;
    bool open = true;
    while (open) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p { fds[0], POLLIN, 0 };
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[8192];
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            result.output.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            open = false;
    }
    ::close(fds[0]);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto code = wait_for(pid.value(), std::max(left, std::chrono::milliseconds(0)));
    if (code.is_error())
        return code.release_error();
    if (!code.value()) {
        (void)kill(pid.value(), Force::Yes);
        (void)wait_for(pid.value(), std::chrono::seconds(5));
        result.exit_code = -1;
    } else {
        result.exit_code = *code.value();
    }
    return result;
}

}
