#pragma once

// A pupil's site on Debian's WordPress: the code, shared by every site, linked
// into the site's folder, and what each site gets of its own when it is made
// (its keys and salts, the upload caps, folders the web server may write).

#include "platform/core/Error.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::db {
class Connection;
}

namespace modWordPress {

inline constexpr char kSiteSettingsFile[] = "site.php"; // beside configuration.php, which reads it

struct UploadCaps {
    std::uint64_t fileBytes = 8ull << 20;   // one upload
    std::uint64_t siteBytes = 100ull << 20; // everything the site holds
};
// The installation key's "SiteUploadFileMB" and "SiteUploadSiteMB" (whole
// megabytes); absent, empty or not a positive number: the defaults.
UploadCaps fUploadCaps();
UploadCaps fUploadCaps(std::string const& fileMb, std::string const& siteMb);

using Keys = std::vector<std::pair<std::string, std::string>>;
// The eight keys and salts WordPress signs its cookies and nonces with, each
// 64 letters and digits drawn from the kernel's random source.
Keys fMakeKeys();
// site.php: a PHP file that returns the keys and the caps.
std::string fSiteSettings(Keys const&, UploadCaps const&);

// Every entry of the code folder as a link in the site folder, but those the
// site has of its own (wp-config.php, wp-content) and the ones no site serves;
// the code's themes and languages as links in the site's wp-content.
platform::ErrorOr<void> LinkSharedCode(std::string const& siteFolder, std::string const& codeFolder);

// A folder WordPress writes into (uploads, its temporary files): the web
// server's group may write, everyone else keeps out, new entries keep the group.
platform::ErrorOr<void> GiveToWebServer(std::string const& folder);

// Gives the site's "admin" the password of this bcrypt hash (PHP's
// password_hash format, which WordPress checks with PHP's crypt): the rows
// changed, 1 when the site has its administrator. `database` and `prefix`
// must be SQL names (modSite::fIsSqlName).
platform::ErrorOr<std::int64_t> fSetAdminPasswordHash(platform::db::Connection&, std::string const& database,
    std::string const& prefix, std::string const& hash);

}
