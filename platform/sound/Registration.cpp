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

// An address that is surely this library's own (an exported name could be
// another library's of the same name).
void anchor() { }

}

extern "C" __attribute__((visibility("default"))) long DllRegisterServer()
{
    auto path = platform::engine::library_path_of(reinterpret_cast<void const*>(&anchor));
    if (path.empty() || platform::engine::register_components(components, path).is_error())
        return platform::engine::SELFREG_E_CLASS;
    return platform::engine::S_OK;
}

extern "C" __attribute__((visibility("default"))) long DllUnregisterServer()
{
    if (platform::engine::unregister_components(components).is_error())
        return platform::engine::SELFREG_E_CLASS;
    return platform::engine::S_OK;
}
