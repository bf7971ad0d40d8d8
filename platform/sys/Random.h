#pragma once

// Secrets from the system's random source (keys and salts of a pupil's site).

#include "platform/core/Error.h"

#include <cstddef>
#include <string>

namespace platform::sys {

// `count` bytes from the kernel's random source.
ErrorOr<std::string> random_bytes(std::size_t count);

}
