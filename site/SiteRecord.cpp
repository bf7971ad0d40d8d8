#include "site/SiteRecord.h"

#include "platform/sys/Files.h"

#include <ctime>
#include <sstream>

namespace siteRecord {

namespace sys = platform::sys;

std::string fSiteRoot(std::string const& apacheFolder, std::string const& user)
{
    std::string folder = apacheFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "vhosts/" + user;
}

bool fIsFinished(std::string const& apacheFolder, std::string const& user)
{
    return sys::entry_info(fSiteRoot(apacheFolder, user) + "/site.finished").kind == sys::EntryKind::File;
}

bool fHasFolder(std::string const& apacheFolder, std::string const& user)
{
    return sys::entry_info(fSiteRoot(apacheFolder, user)).kind != sys::EntryKind::Missing;
}

platform::ErrorOr<void> Write(std::string const& apacheFolder, std::string const& user, Record const& record)
{
    return sys::replace_file_atomically(fSiteRoot(apacheFolder, user) + "/site.record",
        "account=" + record.account + "\ndatabase=" + record.database + "\nprefix=" + record.prefix + "\n",
        sys::Durability::Sync, 0600);
}

std::optional<Record> Read(std::string const& apacheFolder, std::string const& user)
{
    auto text = sys::read_file(fSiteRoot(apacheFolder, user) + "/site.record", 4096);
    if (text.is_error())
        return std::nullopt;
    Record record;
    std::istringstream lines(text.value());
    for (std::string line; std::getline(lines, line);) {
        auto const equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string const name = line.substr(0, equals), value = line.substr(equals + 1);
        if (name == "account")
            record.account = value;
        else if (name == "database")
            record.database = value;
        else if (name == "prefix")
            record.prefix = value;
    }
    return record;
}

platform::ErrorOr<void> MarkFinished(std::string const& apacheFolder, std::string const& user)
{
    return sys::replace_file_atomically(fSiteRoot(apacheFolder, user) + "/site.finished",
        std::to_string(std::time(nullptr)) + "\n", sys::Durability::Sync, 0600);
}

}
