#pragma once

// A shared library loaded at run time (the self-registration of the engine
// libraries calls their exported C functions by name).

#include "platform/core/Error.h"

#include <string>

namespace platform::sys {

class Library {
public:
    static ErrorOr<Library> load(std::string const& path);
    Library(Library&&) noexcept;
    Library& operator=(Library&&) noexcept;
    ~Library(); // unloads

    // The address of an exported symbol, or nullptr when there is none.
    void* symbol(std::string const& name) const;

private:
    explicit Library(void* handle) : m_handle(handle) { }
    void* m_handle = nullptr;
};

}
