#include "platform/sys/Random.h"

#include <cerrno>
#include <sys/random.h>

namespace platform::sys {

ErrorOr<std::string> random_bytes(std::size_t count)
{
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::getrandom(bytes.data() + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Error::from_errno(errno, "read the random source");
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

}
