// A file in the media framework's plug-in folder whose loading waits until the
// test opens the gate named by HELD_PLUGIN_GATE (a FIFO) and writes a byte:
// the framework's start held open. It is no plug-in: once let go, the
// framework skips it.
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Hold {
    Hold()
    {
        char const* gate = std::getenv("HELD_PLUGIN_GATE");
        if (!gate)
            return;
        int fd = ::open(gate, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        char byte;
        (void)::read(fd, &byte, 1);
        ::close(fd);
    }
} hold;

}
