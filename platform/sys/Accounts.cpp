#include "platform/sys/Accounts.h"

#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <set>
#include <sstream>
#include <pwd.h>
#include <unistd.h>

namespace platform::sys {

namespace {

std::string group_file() { return system_root() + "/etc/group"; }
std::string passwd_file() { return system_root() + "/etc/passwd"; }

std::vector<std::string> split(std::string const& line, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!line.empty() && line.back() == separator)
        parts.emplace_back();
    return parts;
}

std::optional<std::uint32_t> number(std::string const& text)
{
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// "name:password:gid:member,member" lines; a missing file has no lines.
ErrorOr<std::vector<GroupEntry>> read_groups()
{
    std::vector<GroupEntry> groups;
    if (entry_info(group_file()).kind == EntryKind::Missing)
        return groups;
    auto text = TRY(read_file(group_file()));
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto fields = split(line, ':');
        if (fields.size() < 3 || fields[0].empty())
            continue;
        auto gid = number(fields[2]);
        if (!gid)
            continue;
        GroupEntry entry { fields[0], *gid, {} };
        if (fields.size() > 3)
            for (auto& member : split(fields[3], ','))
                if (!member.empty())
                    entry.members.push_back(member);
        groups.push_back(std::move(entry));
    }
    return groups;
}

}

ErrorOr<std::optional<GroupEntry>> find_group(std::string const& name)
{
    for (auto& group : TRY(read_groups()))
        if (group.name == name)
            return std::optional<GroupEntry>(group);
    return std::optional<GroupEntry>();
}

ErrorOr<std::optional<std::string>> user_name_of(std::uint32_t uid)
{
    if (entry_info(passwd_file()).kind == EntryKind::Missing)
        return std::optional<std::string>();
    auto text = TRY(read_file(passwd_file()));
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto fields = split(line, ':');
        if (fields.size() >= 3 && !fields[0].empty() && number(fields[2]) == uid)
            return std::optional<std::string>(fields[0]);
    }
    return std::optional<std::string>();
}

ErrorOr<std::optional<std::string>> home_folder_of(std::uint32_t uid)
{
    if (entry_info(passwd_file()).kind == EntryKind::Missing)
        return std::optional<std::string>();
    auto text = TRY(read_file(passwd_file()));
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto fields = split(line, ':');
        if (fields.size() >= 6 && !fields[0].empty() && number(fields[2]) == uid && !fields[5].empty())
            return std::optional<std::string>(fields[5]);
    }
    return std::optional<std::string>();
}

bool is_group_member(GroupEntry const& group, std::uint32_t uid, std::uint32_t gid)
{
    if (gid == group.gid)
        return true;
    auto name = user_name_of(uid);
    if (name.is_error() || !name.value())
        return false;
    return std::find(group.members.begin(), group.members.end(), *name.value()) != group.members.end();
}

ErrorOr<GroupEntry> add_system_group(std::string const& name)
{
    if (auto found = TRY(find_group(name)))
        return *found;
    if (system_root().empty()) {
        auto run = TRY(run_and_capture({ "groupadd", "--system", name }, std::chrono::seconds(30)));
        if (run.exit_code != 0)
            return Error { EIO, "groupadd " + name + ": " + run.output };
    } else {
        auto groups = TRY(read_groups());
        std::set<std::uint32_t> taken;
        for (auto& group : groups)
            taken.insert(group.gid);
        std::uint32_t gid = 999;
        while (gid > 100 && taken.count(gid))
            --gid;
        if (taken.count(gid))
            return Error { ENOSPC, "no free system gid in " + group_file() };
        std::string text;
        if (entry_info(group_file()).kind != EntryKind::Missing)
            text = TRY(read_file(group_file()));
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        text += name + ":x:" + std::to_string(gid) + ":\n";
        TRY(replace_file_atomically(group_file(), text, Durability::Sync, 0644));
    }
    auto found = TRY(find_group(name));
    if (!found)
        return Error { ENOENT, "group " + name + " not in " + group_file() };
    return *found;
}

static bool machine_has_account(std::string const& name)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    return ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found;
}

ErrorOr<void> ensure_system_account(std::string const& name)
{
    if (machine_has_account(name))
        return {};
    if (!system_root().empty())
        return Error { ENOENT, "the machine has no account " + name
                + " for the kit's servers; scripts/install-deps (or the installer on the real root) makes it" };
    std::vector<std::string> command { "adduser", "--system", "--group", "--no-create-home", "--home", "/nonexistent",
        "--disabled-login", "--disabled-password", "--quiet", name };
    if (entry_info("/usr/sbin/adduser").kind == EntryKind::Missing)
        command = { "useradd", "--system", "--user-group", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
            "/usr/sbin/nologin", name };
    auto run = TRY(run_and_capture(command, std::chrono::seconds(60)));
    if (run.exit_code != 0 || !machine_has_account(name))
        return Error { EIO, command[0] + " " + name + ": " + run.output };
    return {};
}

bool is_superuser() { return ::geteuid() == 0; }

}
