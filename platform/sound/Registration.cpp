// The sound library's self-registration entry points.

#include "platform/engine/SelfRegistration.h"
#include "platform/sys/FileVersion.h"

#include <array>

MORVANE_FILE_VERSION(6, 5, 0, 0)

namespace {

using platform::engine::Component;

constexpr std::array<Component, 1> components = { {
    { "{12F2311F-94FF-4E7E-AA4E-12246D69F6BF}", "Morvane sound engine" },
} };

}

MORVANE_SELF_REGISTRATION(components)
