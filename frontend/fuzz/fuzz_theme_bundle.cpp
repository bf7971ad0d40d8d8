// The theme bundle parser on any bytes: as plain text and as enciphered with
// the default key. Every path it accepts must stay inside the theme folder.

#include "frontend/modThemes.h"
#include "frontend/modThemesKey.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(std::string_view plain)
{
    for (auto const& entry : modThemes::fParseThemeBundle(plain)) {
        std::string safe = modThemes::fSafeBundlePath(entry.path);
        if (safe.empty())
            continue;
        if (safe.front() == '/' || safe.find('\\') != std::string::npos || safe.find('\0') != std::string::npos)
            std::abort();
        size_t start = 0;
        while (start <= safe.size()) {
            size_t end = safe.find('/', start);
            if (end == std::string::npos)
                end = safe.size();
            std::string_view part(safe.data() + start, end - start);
            if (part.empty() || part == "..")
                std::abort();
            start = end + 1;
        }
        if (entry.content.size() > plain.size())
            std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    check(bytes);
    check(modThemes::fRC4(bytes, modThemes::kDefaultThemeBundleKey));
    return 0;
}
