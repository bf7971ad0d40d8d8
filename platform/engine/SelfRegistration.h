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
