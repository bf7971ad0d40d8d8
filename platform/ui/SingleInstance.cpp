#include "platform/ui/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::ui {

std::string SingleInstance::lock_path_for(std::string const& program, unsigned uid, std::string const& runtime_dir)
{
    if (!runtime_dir.empty())
        return runtime_dir + (runtime_dir.back() == '/' ? "" : "/") + program + ".lock";
    return "/tmp/" + program + "-" + std::to_string(uid) + ".lock";
}

ErrorOr<SingleInstance> SingleInstance::acquire(std::string const& program)
{
    char const* runtime = getenv("XDG_RUNTIME_DIR");
    SingleInstance instance;
    instance.m_path = lock_path_for(program, getuid(), runtime ? runtime : "");
    // O_CLOEXEC: a child program must not inherit (and keep) the lock.
    // O_NOFOLLOW: in /tmp another user could have planted a link in its place.
    instance.m_fd = open(instance.m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (instance.m_fd < 0)
        return Error::from_errno(errno, "cannot open the lock file " + instance.m_path);
    if (flock(instance.m_fd, LOCK_EX | LOCK_NB) == 0) {
        instance.m_first = true;
    } else if (errno != EWOULDBLOCK) {
        return Error::from_errno(errno, "cannot lock " + instance.m_path);
    }
    return instance;
}

SingleInstance::SingleInstance(SingleInstance&& other) noexcept
    : m_fd(other.m_fd)
    , m_first(other.m_first)
    , m_path(std::move(other.m_path))
{
    other.m_fd = -1;
}

SingleInstance& SingleInstance::operator=(SingleInstance&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = other.m_fd;
        m_first = other.m_first;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        close(m_fd);
}

}
