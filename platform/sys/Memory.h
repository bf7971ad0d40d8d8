#pragma once

// The program's own read-only data (compiled-in pictures) and its memory.

#include <cstddef>

namespace platform::sys {

// The whole pages inside [data, data + bytes) of the program's read-only data
// stop counting as its memory until they are read again (then they come back
// from the program's file, unchanged). For pictures that have been copied
// where they are used.
void release_program_pages(void const* data, size_t bytes);

}
