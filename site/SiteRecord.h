#pragma once

// Two files of each pupil's site beside its htdocs (so never served), written
// by the create as root, mode 0600:
//   site.record    what the create chose (database account, database, table
//                  prefix), written before any of them is made, so that a
//                  create cut short can be undone exactly: what it names
//                  belongs to this site;
//   site.finished  written last, when everything of the site is there; only
//                  a site with it counts as existing.

#include "platform/core/Error.h"

#include <optional>
#include <string>

namespace siteRecord {

struct Record {
    std::string account, database, prefix;
};

std::string fSiteRoot(std::string const& apacheFolder, std::string const& user); // <apache>/vhosts/<user>
bool fIsFinished(std::string const& apacheFolder, std::string const& user);
// Anything of the site's folder is there.
bool fHasFolder(std::string const& apacheFolder, std::string const& user);

platform::ErrorOr<void> Write(std::string const& apacheFolder, std::string const& user, Record const&);
// The record, or nullopt when there is none (or it cannot be read).
std::optional<Record> Read(std::string const& apacheFolder, std::string const& user);
platform::ErrorOr<void> MarkFinished(std::string const& apacheFolder, std::string const& user);

}
