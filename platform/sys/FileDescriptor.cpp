#include "platform/sys/FileDescriptor.h"

#include <unistd.h>

namespace platform::sys {

void FileDescriptor::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

}
