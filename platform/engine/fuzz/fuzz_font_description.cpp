// The glyph-description reader takes any bytes: it parses or reports, never
// crashes, and what it accepts lies inside its texture.
#include "platform/engine/FontDescription.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    auto parsed = platform::engine::parse_font_description(text);
    if (parsed.is_error())
        return 0;
    auto const& font = parsed.value();
    if (font.texture_file.empty())
        std::abort();
    for (auto const& [id, g] : font.glyphs)
        if (font.texture_width && (g.x + g.width > font.texture_width || g.y + g.height > font.texture_height))
            std::abort();
    (void)platform::engine::code_points(text);
    return 0;
}
