#pragma once

// Everything of one pupil's site taken away: its folder, its virtual host
// block, its hosts line, and the database and account its record names. All
// or nothing: the folder is first moved aside and the two files rewritten,
// each put back when a later step fails; the database last (it cannot be put
// back), and when it fails everything else is put back too. Then the moved
// folder is deleted.
//
// Used for a create cut short (before the same name is made again), for a
// create that failed (nothing half-made stays), and by the IT person's tool.

#include "platform/core/Error.h"
#include "site/SiteContext.h"

#include <string>

namespace siteRemoval {

enum class Restart { Yes, No }; // the web server, so that it drops the block

// Error EINVAL for a name that breaks the rule; otherwise what failed (then
// nothing was changed).
platform::ErrorOr<void> RemoveSite(site::Context const&, std::string const& user, Restart);

}
