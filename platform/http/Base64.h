#pragma once

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) of bytes.

#include <string>
#include <string_view>

namespace platform::base64 {

std::string encode(std::string_view bytes);

// Characters outside the alphabet are skipped, as GLib's decoder does.
std::string decode(std::string_view text);

}
