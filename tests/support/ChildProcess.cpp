#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

static std::vector<std::string> merged_environment(std::map<std::string, std::string> const& extra)
{
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        if (eq != std::string::npos)
            all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (auto const& [key, value] : extra)
        all[key] = value;
    std::vector<std::string> result;
    for (auto const& [key, value] : all)
        result.push_back(key + "=" + value);
    return result;
}

ChildProcess ChildProcess::start(std::vector<std::string> const& argv, Options const& options)
{
    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto env_strings = merged_environment(options.environment);
    std::vector<char*> env;
    for (auto const& e : env_strings)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string out = options.output_file.empty() ? "/dev/null" : options.output_file;
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!options.working_directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        pid = -1;
    return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(other.m_pid)
    , m_status(other.m_status)
{
    other.m_pid = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        kill();
        m_pid = other.m_pid;
        m_status = other.m_status;
        other.m_pid = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() { kill(); }

static int decode(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

bool ChildProcess::running()
{
    if (m_pid <= 0 || m_status)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = decode(status);
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::wait_for(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        return -1;
    eventually([&] { return !running(); }, timeout);
    return m_status;
}

void ChildProcess::kill()
{
    if (m_pid <= 0 || !running())
        return;
    ::kill(m_pid, SIGTERM);
    if (!wait_for(std::chrono::seconds(3))) {
        ::kill(m_pid, SIGKILL);
        wait_for(std::chrono::seconds(3));
    }
}

RunResult run(std::vector<std::string> const& argv, std::map<std::string, std::string> const& environment,
    std::chrono::milliseconds timeout)
{
    char path[] = "/tmp/morvane-run-XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0)
        close(fd);
    RunResult result;
    {
        ChildProcess::Options options;
        options.environment = environment;
        options.output_file = path;
        auto child = ChildProcess::start(argv, options);
        result.status = child.wait_for(timeout).value_or(-1);
    }
    if (FILE* f = fopen(path, "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            result.output.append(buffer, n);
        fclose(f);
    }
    unlink(path);
    return result;
}

}
