// The installation found through the installation key, and the list of the
// student sites that already exist.

#include "frontend/modMain.h"

#include "common/modGeneral.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"

#include <algorithm>
#include <filesystem>

namespace modMain {

namespace {

std::string read_key_value(char const* name)
{
    return modGeneral::fRegReadString(modGeneral::HKEY_LOCAL_MACHINE, kInstallationKey, name, true, false);
}

}

NetworkLimits fNetworkLimits()
{
    NetworkLimits limits;
    auto read = [](char const* name, std::chrono::milliseconds& value) {
        auto number = modGeneral::fRegReadDword(modGeneral::HKEY_LOCAL_MACHINE, kInstallationKey, name, false);
        if (number > 0)
            value = std::chrono::milliseconds(number);
    };
    read(kNetworkTimeLimitValue, limits.total);
    read(kPingTimeLimitValue, limits.ping);
    return limits;
}

std::string fHostsIpFrom(std::string const& value)
{
    std::string ip = modGeneral::fTrim(value);
    // "*.*.*.*": any text with at least three "." in it.
    if (ip.empty() || std::count(ip.begin(), ip.end(), '.') < 3)
        return kDefaultHostsIp;
    return ip;
}

std::string fCheckInstallation(Installation& found, PostFunction const& post)
{
    std::string domain = read_key_value("Domain");
    if (domain.empty())
        return "Δεν βρέθηκε το αρχικό domain. Παρακαλώ εγκαταστήστε ξανά το Morvane Quintral";
    if (domain.size() < 3 || domain.compare(domain.size() - 3, 3, ".gr") != 0)
        return "Το αρχικό domain δεν είναι σωστό: " + domain;

    std::string installation = read_key_value("Installation");
    if (installation.empty())
        return "Δεν βρέθηκε ο φάκελος εγκατάστασης του Morvane Quintral";
    if (!modGeneral::fFolderExists(installation))
        return "Ο φάκελος εγκατάστασης του Morvane Quintral δεν είναι σωστός: " + installation;

    std::string hosts_ip = fHostsIpFrom(read_key_value("IP"));

    if (post("http://" + domain + "/ping.php", "t=1") != "OK"
        && post("http://www." + domain + "/ping.php", "t=1") != "OK")
        // The key is there, so the kit is installed: its servers do not answer.
        return "Δεν βρέθηκε εγκατεστημένο το Morvane Quintral.\n"
               "Ο διακομιστής του σχολείου δεν απαντά. Ο υπεύθυνος πληροφορικής ας ελέγξει ότι τρέχουν οι υπηρεσίες του "
               "(systemctl status jmorvaneapache jmorvanemysql).";

    found.SchoolDomain = domain;
    found.InstallFolder = installation.back() == '/' ? installation : installation + "/";
    found.ApacheFolder = found.InstallFolder + "apache/";
    found.HostsIp = hosts_ip;
    return {};
}

void ListSites(StringList& list, std::string const& apacheFolder, std::string const& schoolDomain)
{
    list.assign(1, std::string());
    std::string folder = apacheFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    auto names = platform::sys::list_folder(folder + "vhosts");
    if (names.is_error())
        return;
    for (auto const& name : names.value())
        modGeneral::AddToList(list, platform::sys::to_lower_ascii(name) + "." + schoolDomain);
}

void ListSites(StringList& list)
{
    ListSites(list, ApacheFolder, SchoolDomain);
}

}
