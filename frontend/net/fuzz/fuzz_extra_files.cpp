// ethemes.dat as any bytes: the records read are whole, lie inside the input
// in order, and write back to exactly the bytes they were read from.
#include "frontend/net/modContent.h"
#include "platform/sys/Folders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string bytes(reinterpret_cast<char const*>(data), size);
    std::string written;
    for (auto const& file : modContent::fParseExtraFiles(bytes)) {
        written += modContent::fFormatExtraFile(file);
        (void)platform::sys::path_inside_folder(file.name);
    }
    if (written.size() > bytes.size() || bytes.compare(0, written.size(), written) != 0)
        std::abort();
    return 0;
}
