// The installation found through the installation key, and the list of the
// student sites that already exist.

#include "frontend/modMain.h"

#include "site/SiteInstallation.h"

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

std::string fCheckInstallation(Installation& found, PostFunction const& post)
{
    Installation key;
    if (std::string problem = site::fCheckInstallationKey(key, read_key_value); !problem.empty())
        return problem;
    std::string const& domain = key.SchoolDomain;
    if (post("http://" + domain + "/ping.php", "t=1") != "OK"
        && post("http://www." + domain + "/ping.php", "t=1") != "OK")
        // The key is there, so the kit is installed: its servers do not answer.
        return "Δεν βρέθηκε εγκατεστημένο το Morvane Quintral.\n"
               "Ο διακομιστής του σχολείου δεν απαντά. Ο υπεύθυνος πληροφορικής ας ελέγξει ότι τρέχουν οι υπηρεσίες του "
               "(systemctl status jmorvaneapache jmorvanemysql).";
    found = key;
    return {};
}

void ListSites(StringList& list)
{
    ListSites(list, ApacheFolder, SchoolDomain);
}

}
