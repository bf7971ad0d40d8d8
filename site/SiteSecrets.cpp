#include "site/SiteSecrets.h"

#include "platform/sys/PrivateStore.h"
#include "site/modSite.h"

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

}
