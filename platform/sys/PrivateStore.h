#pragma once

// Small files of name=value lines that only root reads: the kit's passwords
// (<root>/var/lib/morvane/secrets) and the site service's own records. The
// file is mode 0600 and owned by root; each change is one locked update
// (read, change, replace through AtomicFile). A file that someone else owns
// or that others may read is refused, not trusted.
//
// Names are a-z, A-Z, 0-9 and "_"; values hold no LF, CR or NUL.

#include "platform/core/Error.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform::sys {

std::string secrets_file();      // <root>/var/lib/morvane/secrets
std::string site_records_file(); // <root>/var/lib/morvane/sites

class PrivateStore {
public:
    using Values = std::map<std::string, std::string>;
    static PrivateStore at(std::string path) { return PrivateStore(std::move(path)); }

    std::string const& path() const { return m_path; }
    // Every value; none when the file is missing. EPERM for a file not owned
    // by root or open to others, EINVAL for a line that breaks the rules.
    ErrorOr<Values> read() const;
    ErrorOr<std::optional<std::string>> get(std::string const& name) const;
    // One locked update; the folder is made (0755) when missing. A value
    // set to nullopt is removed.
    ErrorOr<void> update(std::function<ErrorOr<void>(Values&)> const& change);
    ErrorOr<void> set(std::string const& name, std::optional<std::string> const& value);

private:
    explicit PrivateStore(std::string path) : m_path(std::move(path)) { }
    std::string m_path;
};

// `length` characters drawn uniformly from the letters and digits that cannot
// be mistaken for one another (no 0, O, o, 1, l, I) with the kernel's random
// source.
std::string random_password(std::size_t length = 16);

}
