#include "site/modSiteList.h"

#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"

namespace modSiteList {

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
        list.push_back(platform::sys::to_lower_ascii(name) + "." + schoolDomain);
}

std::string fDomainsText(StringList const& siteList)
{
    std::string text = "OK\r\n\r\n";
    for (size_t i = 1; i < siteList.size(); ++i) {
        if (i > 1)
            text += "\r\n";
        text += siteList[i];
    }
    return text;
}

}
