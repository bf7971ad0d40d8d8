#include "platform/core/Error.h"

#include <cstring>

namespace platform {

Error Error::from_errno(int errno_value, std::string what)
{
    return Error { errno_value, std::move(what) + ": " + std::strerror(errno_value) };
}

}
