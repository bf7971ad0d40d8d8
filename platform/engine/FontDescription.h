#pragma once

// The glyph description of a bitmap font, in the BMFont XML layout:
//
//   <font>
//     <info face="Liberation Sans" size="48"/>
//     <common lineHeight="64" base="48" scaleW="512" scaleH="512" pages="1"/>
//     <pages><page id="0" file="english.png"/></pages>
//     <chars count="26">
//       <char id="65" x="0" y="0" width="40" height="52" xoffset="12" yoffset="6"
//             xadvance="64" page="0" chnl="15"/>
//       ...
//     </chars>
//   </font>
//
// A char's id is the Unicode number of the character in the game's text (the
// key letter, "a"); the picture at x, y, width, height of the texture is what
// is shown for it (α in the Greek font). The glyph is drawn at the text's
// point plus (xoffset, yoffset); the next character starts xadvance further.

#include "platform/core/Error.h"

#include <cstdint>
#include <map>
#include <string>

namespace platform::engine {

struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

struct FontDescription {
    std::string face;
    int size = 0;
    int line_height = 0;
    int texture_width = 0;
    int texture_height = 0;
    std::string texture_file;      // page 0
    std::map<uint32_t, Glyph> glyphs;

    Glyph const* glyph(uint32_t id) const;
};

// Parses the XML text (with GLib's GMarkup). Errors name the line.
ErrorOr<FontDescription> parse_font_description(std::string const& xml);
ErrorOr<FontDescription> read_font_description(std::string const& path);

// The Unicode numbers of a UTF-8 text (invalid bytes are skipped).
std::u32string code_points(std::string const& utf8);

}
