#pragma once

// The kit's passwords, kept where only root reads them: the secrets file of
// platform/sys/PrivateStore (<root>/var/lib/morvane/secrets, mode 0600, owner
// root), never the registry store, which every account may read.
//   DbRootPassword     MariaDB's root; made at random by the installer
//   SiteDbPassword     when the school sets it: every site's database account
//                      (shared); otherwise each site gets a random one
//   SiteAdminPassword  when the school sets it: every new site's "admin"
//                      (shared); otherwise the pupil's own or a random one

#include "platform/core/Error.h"

#include <string>

namespace siteSecrets {

inline constexpr char kDbRootPassword[] = "DbRootPassword";
inline constexpr char kSiteDbPassword[] = "SiteDbPassword";
inline constexpr char kSiteAdminPassword[] = "SiteAdminPassword";

// The secret, "" when it is unset or the file cannot be trusted.
std::string fSecret(char const* name);
// DbRootPassword, or "4682" (the server's default before the kit had a
// secret of its own) when it is unset.
std::string fRootPassword();
// A new random DbRootPassword, stored; the error when it could not be.
platform::ErrorOr<std::string> fMakeRootPassword();
// A random password for one site's account or administrator.
std::string fRandomPassword();

// Older installations kept these passwords as values of the installation key
// in the registry store, which every account reads: each moves here (one
// already set here wins) and leaves the store. On an error (the secrets file
// could not be written) the values stay where they were.
platform::ErrorOr<void> MovePasswordsOutOfTheRegistry();

}
