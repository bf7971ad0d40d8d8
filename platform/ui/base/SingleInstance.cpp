#include "platform/ui/SingleInstance.h"

#include "platform/sys/SystemRoot.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ui {

namespace {

std::string with_slash(std::string folder) { return folder.back() == '/' ? folder : folder + "/"; }

// A folder of this user's alone: made 0700 when missing, then checked (not
// followed when it is a link), so that a folder someone else made first or may
// write is refused instead of used.
ErrorOr<void> make_private_folder(std::string const& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Error::from_errno(errno, "cannot make the lock folder " + folder);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return Error::from_errno(errno, "cannot examine the lock folder " + folder);
    if (!S_ISDIR(st.st_mode))
        return Error { ENOTDIR, "the lock folder " + folder + " is not a folder" };
    if (st.st_uid != ::geteuid())
        return Error { EPERM, "the lock folder " + folder + " belongs to another user" };
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return Error { EPERM, "the lock folder " + folder + " may be written by other users" };
    return {};
}

}

ErrorOr<std::string> SingleInstance::lock_folder()
{
    std::string const runtime = platform::sys::environment_variable("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/')
        return with_slash(runtime);
    std::string const cache = platform::sys::cache_folder();
    if (cache.empty() || cache.front() != '/')
        return Error { ENOENT, "no folder of the user's own for the lock (neither XDG_RUNTIME_DIR nor a home folder)" };
    // The cache folder itself may be missing on a fresh account.
    if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
        return Error::from_errno(errno, "cannot make " + cache);
    std::string const folder = cache + "/morvane";
    TRY(make_private_folder(folder));
    return folder + "/";
}

ErrorOr<SingleInstance> SingleInstance::acquire(std::string const& program)
{
    SingleInstance instance;
    instance.m_path = TRY(lock_folder()) + program + ".lock";
    // O_CLOEXEC: a child program must not inherit (and keep) the lock.
    // O_NOFOLLOW: a link planted in the lock's place is not followed.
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
