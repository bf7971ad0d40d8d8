#pragma once

// How the engine libraries register themselves: each component's class id
// goes under HKEY_CLASSES_ROOT\CLSID (32-bit view) with its name as the
// default value and, in the subkey InprocServer32, the library's path and
// "ThreadingModel" = "Apartment". Unregistering removes those keys.

#include "platform/core/Error.h"

#include <span>
#include <string>
#include <string_view>

namespace platform::engine {

struct Component {
    std::string_view class_id; // "{1A6C063F-...}"
    std::string_view name;
};

ErrorOr<void> register_components(std::span<Component const>, std::string const& library_path);
ErrorOr<void> unregister_components(std::span<Component const>);

// The path of the shared library that holds the given address.
std::string library_path_of(void const* address);

// The COM results the entry points answer.
constexpr long S_OK = 0;
constexpr long SELFREG_E_CLASS = long(0x80040201u);

}

// The two entry points of a self-registering library, for its table of
// components: DllRegisterServer records them with the path of the library
// that holds this code (an exported name could be another library's of the
// same name), DllUnregisterServer removes them.
#define MORVANE_SELF_REGISTRATION(components)                                                            \
    namespace {                                                                                       \
    void self_registration_anchor() { }                                                               \
    }                                                                                                 \
    extern "C" __attribute__((visibility("default"))) long DllRegisterServer()                        \
    {                                                                                                 \
        auto path = platform::engine::library_path_of(reinterpret_cast<void const*>(&self_registration_anchor)); \
        if (path.empty() || platform::engine::register_components(components, path).is_error())       \
            return platform::engine::SELFREG_E_CLASS;                                                 \
        return platform::engine::S_OK;                                                                \
    }                                                                                                 \
    extern "C" __attribute__((visibility("default"))) long DllUnregisterServer()                      \
    {                                                                                                 \
        if (platform::engine::unregister_components(components).is_error())                          \
            return platform::engine::SELFREG_E_CLASS;                                                 \
        return platform::engine::S_OK;                                                                \
    }
