// Any bytes as the fields of a site-service frame: a payload that decodes
// encodes again to a frame of the same payload (so what the service reads is
// what a client could have sent), and no value holds a line break or NUL.
#include "site/modSiteService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const payload(reinterpret_cast<char const*>(data), size);
    auto message = modSiteService::fDecodePayload(payload);
    if (message.is_error())
        return 0;
    for (auto const& [name, value] : message.value())
        if (value.find('\n') != std::string::npos || value.find('\0') != std::string::npos)
            std::abort();
    auto frame = modSiteService::fEncodeFrame(message.value());
    if (payload.size() > modSiteService::kMaxFrame) {
        if (!frame.is_error())
            std::abort();
        return 0;
    }
    if (frame.is_error())
        std::abort();
    auto again = modSiteService::fDecodePayload(frame.value().substr(4));
    if (again.is_error() || again.value() != message.value())
        std::abort();
    return 0;
}
