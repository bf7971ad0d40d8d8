#pragma once

// modBase64: standard Base64 (RFC 4648, "=" padding, no line breaks) of text
// in code page 1253: each character becomes its code page byte before
// encoding, and each decoded byte becomes one character.

#include <string>

namespace modBase64 {

std::string Encode(std::string const& text);
std::string Decode(std::string const& base64);

}
