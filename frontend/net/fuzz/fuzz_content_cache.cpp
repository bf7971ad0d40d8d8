// c.dat as any bytes: parsing never fails, and what parses writes back to a
// file that parses to the same version and block. The same input taken as a
// block: cutting its download section leaves no marked part behind.
#include "frontend/net/modContent.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string bytes(reinterpret_cast<char const*>(data), size);
    auto cache = modContent::fParseContentCache(bytes);
    if (cache.valid) {
        auto again = modContent::fParseContentCache(modContent::fFormatContentCache(cache.version, cache.blockBytes));
        if (!again.valid || again.version != cache.version || again.blockBytes != cache.blockBytes)
            std::abort();
    }

    std::string part;
    std::string rest = modContent::CutMarkedBlock(bytes, "<!-- DOWNLOAD_START", "DOWNLOAD_END -->", part);
    if (part.empty() ? rest != bytes : rest.size() > bytes.size() - part.size())
        std::abort();
    return 0;
}
