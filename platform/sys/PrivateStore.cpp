#include "platform/sys/PrivateStore.h"

#include "platform/sys/Files.h"
#include "platform/sys/SystemRoot.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/random.h>
#include <sys/stat.h>

namespace platform::sys {

namespace {

constexpr auto kLockWait = std::chrono::seconds(5);

bool valid_name(std::string const& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

bool valid_value(std::string const& value) { return value.find_first_of(std::string("\n\r\0", 3)) == std::string::npos; }

}

std::string secrets_file() { return system_root() + "/var/lib/morvane/secrets"; }
std::string site_records_file() { return system_root() + "/var/lib/morvane/sites"; }

ErrorOr<PrivateStore::Values> PrivateStore::read() const
{
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) != 0)
        return errno == ENOENT ? ErrorOr<Values>(Values {}) : ErrorOr<Values>(Error { errno, m_path });
    if (!S_ISREG(info.st_mode) || info.st_uid != 0 || (info.st_mode & 077) != 0)
        return Error { EPERM, m_path + ": not a file of root's alone" };
    auto bytes = TRY(read_file(m_path, 1 << 20));
    Values values;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        auto equals = line.find('=');
        if (equals == std::string::npos || !valid_name(line.substr(0, equals)))
            return Error { EINVAL, m_path + ": a line without name=value" };
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

ErrorOr<std::optional<std::string>> PrivateStore::get(std::string const& name) const
{
    auto values = TRY(read());
    auto found = values.find(name);
    if (found == values.end())
        return std::optional<std::string> {};
    return std::optional<std::string> { found->second };
}

ErrorOr<void> PrivateStore::update(std::function<ErrorOr<void>(Values&)> const& change)
{
    // Missing folders are made 0755 whatever the umask: nobody else may
    // swap the file.
    std::filesystem::path folder;
    for (auto const& part : std::filesystem::path(m_path).parent_path()) {
        folder /= part;
        if (entry_info(folder.string()).kind == EntryKind::Missing)
            (void)create_folder(folder.string(), 0755);
    }
    auto lock = TRY(FileLock::lock(m_path, FileLock::Mode::Exclusive, kLockWait));
    auto values = TRY(read());
    TRY(change(values));
    std::string bytes;
    for (auto const& [name, value] : values) {
        if (!valid_name(name) || !valid_value(value))
            return Error { EINVAL, "a name or value the store cannot hold" };
        bytes += name + "=" + value + "\n";
    }
    return replace_file_atomically(m_path, bytes, Durability::Sync, 0600);
}

ErrorOr<void> PrivateStore::set(std::string const& name, std::optional<std::string> const& value)
{
    return update([&](Values& values) -> ErrorOr<void> {
        if (value)
            values[name] = *value;
        else
            values.erase(name);
        return {};
    });
}

std::string random_password(std::size_t length)
{
    // No 0/O/o, 1/l/I: the IT person copies it by hand from the screen.
    static constexpr char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr unsigned kSize = sizeof alphabet - 1; // 56
    std::string out;
    while (out.size() < length) {
        unsigned char bytes[64];
        ssize_t got = ::getrandom(bytes, sizeof bytes, 0);
        if (got <= 0)
            continue;
        for (ssize_t i = 0; i < got && out.size() < length; ++i)
            if (bytes[i] < 4 * kSize) // no bias
                out += alphabet[bytes[i] % kSize];
    }
    return out;
}

}
