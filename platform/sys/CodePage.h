#pragma once

// Text in memory is UTF-8; the files the system keeps are in code page 1253
// (Windows Greek). Conversion happens at the edge, here.
//
// Fallbacks, so that no input ever fails or crashes:
// - The five bytes code page 1253 leaves undefined (0x81 0x88 0x8A 0x8C-0x90
//   0x98 0x9A 0x9C-0x9F 0xAA 0xD2 0xFF) decode to U+F700 + byte (private use),
//   and encode back to the same byte, so a round trip keeps every byte.
// - A character code page 1253 cannot hold, and every byte of malformed
//   UTF-8, encodes as "?" (as the platform's own ANSI conversion does).

#include <string>
#include <string_view>

namespace platform::sys {

std::string cp1253_to_utf8(std::string_view bytes);
std::string utf8_to_cp1253(std::string_view text);

// True when every character of the text has a place in code page 1253.
bool fits_cp1253(std::string_view utf8_text);

// Case-ignoring search and replace over bytes. Only ASCII letters fold, so
// any other byte (code page 1253 or UTF-8) passes through untouched: a file
// searched for ASCII placeholders such as "%DOMAIN%" is written back with all
// its other bytes as they were, whatever its encoding.
std::string replace_ignoring_case(std::string_view text, std::string_view find, std::string_view replacement);
std::string::size_type find_ignoring_case(std::string_view text, std::string_view find, std::string::size_type from = 0);
bool equals_ignoring_case(std::string_view a, std::string_view b);
std::string to_lower_ascii(std::string_view text);

}
