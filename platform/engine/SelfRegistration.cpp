#include "platform/engine/SelfRegistration.h"
#include "platform/registry/Registry.h"

#include <dlfcn.h>

namespace platform::engine {

using platform::registry::Registry;
using platform::registry::Root;
using platform::registry::Value;
using platform::registry::View;

ErrorOr<void> register_components(std::span<Component const> components, std::string const& library_path)
{
    auto registry = TRY(Registry::open(Root::ClassesRoot, View::Bits32));
    for (auto const& c : components) {
        std::string key = "CLSID\\" + std::string(c.class_id);
        TRY(registry.set_value(key, "", Value::string(std::string(c.name)), Registry::CreateKey::Yes));
        TRY(registry.set_value(key + "\\InprocServer32", "", Value::string(library_path), Registry::CreateKey::Yes));
        TRY(registry.set_value(key + "\\InprocServer32", "ThreadingModel", Value::string("Apartment")));
    }
    return {};
}

ErrorOr<void> unregister_components(std::span<Component const> components)
{
    auto registry = TRY(Registry::open(Root::ClassesRoot, View::Bits32));
    for (auto const& c : components)
        TRY(registry.delete_key("CLSID\\" + std::string(c.class_id)));
    return {};
}

std::string library_path_of(void const* address)
{
    Dl_info info {};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    char resolved[4096];
    if (realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}

}
