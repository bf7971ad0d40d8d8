#pragma once

// The site service's own records of who made which site: one line per site
// in <root>/var/lib/morvane/sites (root's alone, platform/sys/PrivateStore),
// "<name>=uid=<caller's uid> created=<seconds since 1970>". The caller is the
// one the socket's peer credentials name.

#include "platform/core/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace siteservice {

platform::ErrorOr<void> RecordOwner(std::string const& site, std::uint32_t uid);
std::optional<std::uint32_t> fOwnerOf(std::string const& site);
// When the site's record was written (its create began), seconds since 1970.
std::optional<long long> fCreatedOf(std::string const& site);
// The site's record goes (the IT person removed the site).
platform::ErrorOr<void> ForgetSite(std::string const& site);
// The sites recorded for this uid whose folder under apacheFolder + "vhosts/"
// still exists (a site the IT person removed no longer counts).
int fSitesOf(std::uint32_t uid, std::string const& apacheFolder);

}
