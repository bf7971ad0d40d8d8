#include "platform/sys/Library.h"

#include <dlfcn.h>

namespace platform::sys {

ErrorOr<Library> Library::load(std::string const& path)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        char const* why = ::dlerror();
        return Error { -1, "load " + path + ": " + (why ? why : "unknown error") };
    }
    return Library(handle);
}

Library::Library(Library&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }

Library& Library::operator=(Library&& other) noexcept
{
    if (this != &other) {
        if (m_handle)
            ::dlclose(m_handle);
        m_handle = other.m_handle;
        other.m_handle = nullptr;
    }
    return *this;
}

Library::~Library()
{
    if (m_handle)
        ::dlclose(m_handle);
}

void* Library::symbol(std::string const& name) const
{
    return m_handle ? ::dlsym(m_handle, name.c_str()) : nullptr;
}

}
