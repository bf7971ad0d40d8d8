#include "platform/service/Instance.h"
#include "platform/service/Services.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::service {

void keep_own_log_below(std::string const& name, std::uint64_t max_bytes)
{
    std::string const path = log_file_path(name);
    struct stat out {}, file {};
    if (::fstat(2, &out) != 0 || ::stat(path.c_str(), &file) != 0)
        return;
    // Only the service's own log: never a terminal or a pipe it was given.
    if (out.st_dev != file.st_dev || out.st_ino != file.st_ino || static_cast<std::uint64_t>(out.st_size) < max_bytes)
        return;
    if (::rename(path.c_str(), (path + ".1").c_str()) != 0)
        return;
    int fresh = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0640);
    if (fresh < 0)
        return;
    std::fflush(stderr);
    ::dup2(fresh, 2);
    ::close(fresh);
}

}
