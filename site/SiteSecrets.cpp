#include "site/SiteSecrets.h"

#include "platform/registry/Registry.h"
#include "platform/sys/PrivateStore.h"
#include "site/InstallationKey.h"
#include "site/modSite.h"

#include <map>

namespace siteSecrets {

namespace sys = platform::sys;

std::string fSecret(char const* name)
{
    auto value = sys::PrivateStore::at(sys::secrets_file()).get(name);
    return !value.is_error() && value.value() ? *value.value() : std::string();
}

std::string fRootPassword()
{
    std::string value = fSecret(kDbRootPassword);
    return value.empty() ? modSite::kDefaultPassword : value;
}

platform::ErrorOr<std::string> fMakeRootPassword()
{
    std::string password = sys::random_password();
    TRY(sys::PrivateStore::at(sys::secrets_file()).set(kDbRootPassword, password));
    return password;
}

std::string fRandomPassword() { return sys::random_password(12); }

platform::ErrorOr<void> MovePasswordsOutOfTheRegistry()
{
    namespace reg = platform::registry;
    auto registry = TRY(reg::Registry::open(reg::Root::LocalMachine, reg::View::Bits32));
    std::map<std::string, std::string> found;
    for (char const* name : { kDbRootPassword, kSiteDbPassword, kSiteAdminPassword }) {
        auto value = registry.read_value(kInstallationKey, name);
        if (!value.is_error() && value.value())
            found[name] = value.value()->text;
    }
    if (found.empty())
        return {};
    TRY(sys::PrivateStore::at(sys::secrets_file()).update([&](sys::PrivateStore::Values& values) -> platform::ErrorOr<void> {
        for (auto const& [name, text] : found)
            if (!text.empty() && !values.count(name))
                values[name] = text;
        return {};
    }));
    for (auto const& [name, text] : found)
        TRY(registry.delete_value(kInstallationKey, name));
    return {};
}

}
