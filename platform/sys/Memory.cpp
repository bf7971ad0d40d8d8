#include "platform/sys/Memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::sys {

void release_program_pages(void const* data, size_t bytes)
{
    static uintptr_t const page = uintptr_t(::sysconf(_SC_PAGESIZE));
    uintptr_t first = (uintptr_t(data) + page - 1) / page * page;
    uintptr_t end = (uintptr_t(data) + bytes) / page * page;
    // Read-only pages of the program's file: dropping them loses nothing.
    if (end > first)
        (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}
