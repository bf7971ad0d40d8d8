// Any bytes as an archive for the local-header walk: it must end, never read
// outside the input, and never count more entries than headers could fit.
#include "common/modUnzip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    long count = modUnzip::fCountZipEntriesIn(std::string_view(reinterpret_cast<char const*>(data), size));
    if (count < 0 || size_t(count) > (size + 1) / 31)
        std::abort();
    return 0;
}
