#include "platform/service/Detach.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform::service {

namespace {

bool read_all(int fd, void* data, size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}

ErrorOr<Instance> launch_detached(ServiceConfig const& config, std::map<std::string, std::string> const& environment,
    std::string const& log_file)
{
    // Everything the children need is made before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<char*> argv;
    for (auto const& argument : config.command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (auto const& [name, value] : environment)
        variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto const& variable : variables)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    std::string directory = config.working_directory.empty() ? "/" : config.working_directory;

    // A log grows as the service writes; never opened through a planted link.
    int log = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0640);
    if (log < 0)
        return Error::from_errno(errno, "open " + log_file);
    int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // pid_pipe: the middle child reports the service's pid.
    // exec_pipe: the service reports errno when exec fails; EOF means it ran.
    int pid_pipe[2], exec_pipe[2];
    if (null < 0 || ::pipe2(pid_pipe, O_CLOEXEC) != 0) {
        int saved = errno;
        ::close(log);
        if (null >= 0)
            ::close(null);
        return Error::from_errno(saved, "pipe");
    }
    if (::pipe2(exec_pipe, O_CLOEXEC) != 0) {
        int saved = errno;
        ::close(log), ::close(null), ::close(pid_pipe[0]), ::close(pid_pipe[1]);
        return Error::from_errno(saved, "pipe");
    }

    pid_t middle = ::fork();
    if (middle == 0) {
        pid_t service = ::fork();
        if (service == 0) {
            ::setsid(); // session and process group leader: its group id is its pid
            // Above 2 first, so that no dup2 below overwrites another
            // (a caller with closed standard descriptors gets them as 0-2).
            int high_null = ::fcntl(null, F_DUPFD_CLOEXEC, 10);
            int high_log = ::fcntl(log, F_DUPFD_CLOEXEC, 10);
            int high_exec = ::fcntl(exec_pipe[1], F_DUPFD_CLOEXEC, 10);
            ::dup2(high_null, 0);
            ::dup2(high_log, 1);
            ::dup2(high_log, 2);
            ::dup2(high_exec, 3);
            ::close_range(4, ~0U, 0);
            ::fcntl(3, F_SETFD, FD_CLOEXEC);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            struct sigaction standard {};
            standard.sa_handler = SIG_DFL;
            for (int signal = 1; signal < NSIG; ++signal)
                ::sigaction(signal, &standard, nullptr);
            if (::chdir(directory.c_str()) == 0)
                ::execve(argv[0], argv.data(), envp.data());
            int error = errno;
            (void)!::write(3, &error, sizeof error);
            ::_exit(127);
        }
        int reported = service;
        (void)!::write(pid_pipe[1], &reported, sizeof reported);
        ::_exit(service > 0 ? 0 : 1);
    }
    ::close(log);
    ::close(null);
    ::close(pid_pipe[1]);
    ::close(exec_pipe[1]);
    if (middle < 0) {
        int saved = errno;
        ::close(pid_pipe[0]), ::close(exec_pipe[0]);
        return Error::from_errno(saved, "fork");
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) { }
    int pid = -1;
    bool got_pid = read_all(pid_pipe[0], &pid, sizeof pid);
    ::close(pid_pipe[0]);
    int exec_error = 0;
    bool exec_failed = read_all(exec_pipe[0], &exec_error, sizeof exec_error);
    ::close(exec_pipe[0]);
    if (!got_pid || pid <= 0)
        return Error { ECHILD, "service " + config.name + ": could not fork" };
    if (exec_failed)
        return Error::from_errno(exec_error, "service " + config.name + ": start " + config.command[0]);
    // A program that has already ended keeps start time 0, which no live
    // process has: the caller sees it ended and reads its log.
    Instance instance { pid, 0 };
    if (auto start = process_start_time(pid))
        instance.start_time = *start;
    return instance;
}

bool accepts_connection(std::string const& address, int port)
{
    sockaddr_storage storage {};
    socklen_t length = 0;
    int family = AF_INET;
    if (address.find(':') != std::string::npos) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) != 1)
            return false;
        family = AF_INET6;
        length = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) != 1)
            return false;
        length = sizeof *v4;
    }
    int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), length) == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        pollfd waiting { fd, POLLOUT, 0 };
        if (::poll(&waiting, 1, 200) == 1) {
            int error = 0;
            socklen_t size = sizeof error;
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
    }
    ::close(fd);
    return ok;
}

}
