#include "frontend/net/modBase64.h"

#include "platform/http/Base64.h"
#include "platform/sys/CodePage.h"

namespace modBase64 {

std::string Encode(std::string const& text) { return platform::base64::encode(platform::sys::utf8_to_cp1253(text)); }

std::string Decode(std::string const& base64) { return platform::sys::cp1253_to_utf8(platform::base64::decode(base64)); }

}
