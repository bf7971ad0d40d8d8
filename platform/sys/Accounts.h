#pragma once

// The accounts and groups of the machine as the kit sees them: the group and
// password databases under the system root (<root>/etc/group,
// <root>/etc/passwd), so that a test root has accounts of its own that the
// machine does not have.

#include "platform/core/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::sys {

struct GroupEntry {
    std::string name;
    std::uint32_t gid = 0;
    std::vector<std::string> members; // user names, as listed
};

// The group of that name in <root>/etc/group, nullopt when it has none.
// Error when the file cannot be read.
ErrorOr<std::optional<GroupEntry>> find_group(std::string const& name);

// The user name of a uid in <root>/etc/passwd, nullopt when none.
ErrorOr<std::optional<std::string>> user_name_of(std::uint32_t uid);
// The home folder of a uid in <root>/etc/passwd, nullopt when none.
ErrorOr<std::optional<std::string>> home_folder_of(std::uint32_t uid);

// A member of the group: its gid is the account's primary group (as the
// caller's process has it), or the account's name is listed in the group.
bool is_group_member(GroupEntry const&, std::uint32_t uid, std::uint32_t gid);

// Creates a system group of that name unless it exists. On the machine's own
// root through groupadd (so the shadow file stays in step); under another
// root the line is added to <root>/etc/group, with the highest free gid below
// 1000. The group's entry either way.
ErrorOr<GroupEntry> add_system_group(std::string const& name);

// Makes sure the machine has the system account `name` (with a group of the
// same name) that a server of the kit runs as. Servers look their account up
// in the machine's own databases, so this is always about the real machine:
// on the real root a missing account is made as Debian's packages make
// theirs (adduser --system --group, no home, no login; useradd where adduser
// is missing); under a test root nothing of the machine may change, so a
// missing account is an error that names the way to make it.
ErrorOr<void> ensure_system_account(std::string const& name);

// True when this process runs with the superuser's rights.
bool is_superuser();

}
