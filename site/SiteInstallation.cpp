#include "site/SiteInstallation.h"

#include "platform/registry/Registry.h"
#include "platform/sys/Files.h"
#include "site/InstallationKey.h"

#include <algorithm>

namespace site {

namespace reg = platform::registry;

std::string fReadKeyValue(char const* name)
{
    auto registry = reg::Registry::open(reg::Root::LocalMachine, reg::View::Bits32);
    if (registry.is_error())
        return {};
    auto value = registry.value().read_value(kInstallationKey, name);
    if (value.is_error() || !value.value())
        return {};
    std::string text = value.value()->text;
    if (auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

int fSitesPerAccount()
{
    constexpr int kDefault = 3;
    auto registry = reg::Registry::open(reg::Root::LocalMachine, reg::View::Bits32);
    if (registry.is_error())
        return kDefault;
    auto value = registry.value().read_value(kInstallationKey, "SitesPerAccount");
    if (value.is_error() || !value.value() || value.value()->type != reg::ValueType::Dword || value.value()->dword == 0)
        return kDefault;
    return static_cast<int>(std::min<std::uint32_t>(value.value()->dword, 1000000));
}

std::string fHostsIpFrom(std::string const& value)
{
    auto const first = value.find_first_not_of(' ');
    std::string ip = first == std::string::npos ? "" : value.substr(first, value.find_last_not_of(' ') - first + 1);
    // "*.*.*.*": any text with at least three "." in it.
    if (ip.empty() || std::count(ip.begin(), ip.end(), '.') < 3)
        return kDefaultHostsIp;
    return ip;
}

std::string fCheckInstallationKey(Installation& found, ReadValue const& read)
{
    std::string domain = read("Domain");
    if (domain.empty())
        return "Δεν βρέθηκε το αρχικό domain. Παρακαλώ εγκαταστήστε ξανά το Morvane Quintral";
    if (domain.size() < 3 || domain.compare(domain.size() - 3, 3, ".gr") != 0)
        return "Το αρχικό domain δεν είναι σωστό: " + domain;

    std::string installation = read("Installation");
    if (installation.empty())
        return "Δεν βρέθηκε ο φάκελος εγκατάστασης του Morvane Quintral";
    if (platform::sys::entry_info(installation).kind != platform::sys::EntryKind::Folder)
        return "Ο φάκελος εγκατάστασης του Morvane Quintral δεν είναι σωστός: " + installation;

    found.SchoolDomain = domain;
    found.InstallFolder = installation.back() == '/' ? installation : installation + "/";
    found.ApacheFolder = found.InstallFolder + "apache/";
    found.HostsIp = fHostsIpFrom(read("IP"));
    return {};
}

}
