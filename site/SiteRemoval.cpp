#include "site/SiteRemoval.h"

#include "platform/db/Database.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "site/SiteRecord.h"
#include "site/modSite.h"
#include "site/modVhosts.h"

#include <cerrno>
#include <cstdio>

namespace siteRemoval {

namespace sys = platform::sys;
using platform::Error;

namespace {

platform::ErrorOr<void> drop_database(site::Context const& context, siteRecord::Record const& record)
{
    // Only the shapes the create makes ever reach SQL text.
    if ((!record.account.empty() && !modSite::fIsSqlName(record.account))
        || (!record.database.empty() && !modSite::fIsSqlName(record.database)))
        return Error { EINVAL, "the site's record names no database of the kit" };
    if (record.account.empty() && record.database.empty())
        return {};
    if (!context.connection)
        return Error { ENOTCONN, "no database connection" };
    if (!record.database.empty())
        TRY(context.connection->execute("DROP DATABASE IF EXISTS `" + record.database + "`"));
    if (!record.account.empty())
        TRY(context.connection->execute(
            "DROP USER IF EXISTS '" + record.account + "'@'%', '" + record.account + "'@'localhost'"));
    return {};
}

}

platform::ErrorOr<void> RemoveSite(site::Context const& context, std::string const& userName, Restart restart)
{
    std::string const user = sys::to_lower_ascii(userName);
    if (!modVhosts::fIsValidUserName(user))
        return Error { EINVAL, "bad user name" };
    std::string const root = siteRecord::fSiteRoot(context.apacheFolder, user);
    auto const record = siteRecord::Read(context.apacheFolder, user).value_or(siteRecord::Record {});

    // 1. The folder aside (a name no site can have), so that it can come back.
    std::string const aside = siteRecord::fSiteRoot(context.apacheFolder, ".removed-" + user + "-"
        + std::to_string(sys::current_process_id()));
    bool const moved = siteRecord::fHasFolder(context.apacheFolder, user);
    if (moved && std::rename(root.c_str(), aside.c_str()) != 0)
        return Error::from_errno(errno, "move " + root);
    auto put_folder_back = [&] {
        if (moved)
            (void)std::rename(aside.c_str(), root.c_str());
    };

    // 2. The virtual host block and the hosts line.
    modVhosts::SiteHostPlace const place { context.apacheFolder, context.schoolDomain, context.hostsIp };
    modVhosts::RemovedSiteHost removed;
    if (!modVhosts::RemoveSiteHost(user, place, removed)) {
        modVhosts::PutBackSiteHost(place, removed);
        put_folder_back();
        return Error { EIO, "the virtual host or the hosts line of " + user + " could not be removed" };
    }

    // 3. The database and the account, last.
    if (auto dropped = drop_database(context, record); dropped.is_error()) {
        modVhosts::PutBackSiteHost(place, removed);
        put_folder_back();
        return dropped.release_error();
    }

    (void)sys::remove_tree(aside); // the web server may still change uploads/ and tmp/ under it
    if (restart == Restart::Yes && removed.vhostsChanged)
        (void)modVhosts::RestartService(modVhosts::kApacheService);
    return {};
}

}
