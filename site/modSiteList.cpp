#include "site/modSiteList.h"

#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"
#include "site/SiteRecord.h"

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
    // Finished sites only: a create cut short left no site (nor does a
    // site being removed, moved aside under a name that starts with ".").
    for (auto const& name : names.value())
        if (!name.starts_with(".") && siteRecord::fIsFinished(folder, name))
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

bool WriteDomainsFile(std::string const& apacheFolder, std::string const& schoolDomain)
{
    StringList sites;
    ListSites(sites, apacheFolder, schoolDomain);
    std::string folder = apacheFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return !platform::sys::replace_link_target_atomically(folder + "htdocs/domains.txt",
        platform::sys::utf8_to_cp1253(fDomainsText(sites)))
                .is_error();
}

}
