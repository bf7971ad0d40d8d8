#pragma once

// Names that must stay inside a folder, and folders opened or made level by
// level. This is the one check that a stored name (an archive entry, a theme
// file, a downloaded file) stays inside its folder, and the one way to make
// missing parent folders.

#include "platform/core/Error.h"
#include "platform/sys/Files.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sys {

// The levels of a relative name ("\" counts as "/"; empty and "." levels
// dropped). None when the name is empty, absolute, starts with a drive
// letter ("C:"), has a ".." level or a NUL byte: it would leave its folder.
std::optional<std::vector<std::string>> levels_inside_folder(std::string_view name);
// The same levels joined by "/"; none also when no level is left.
std::optional<std::string> path_inside_folder(std::string_view name);

// What to do with a symbolic link met where a folder level should be.
enum class Links {
    Follow,  // go through it (the caller's own folders, such as a linked home)
    Refuse,  // an error (ELOOP)
    Replace, // remove the link, make a real folder in its place
};

// An open folder, closed when the object goes.
class OpenFolder {
public:
    // Opens an existing folder, or makes it first with its missing parents
    // (links on the way followed).
    static ErrorOr<OpenFolder> open(std::string const& path);
    static ErrorOr<OpenFolder> make(std::string const& path, unsigned mode = 0755);

    OpenFolder(OpenFolder&&) noexcept;
    OpenFolder& operator=(OpenFolder&&) noexcept;
    ~OpenFolder();

    // Opens the first `count` levels beneath this folder, making the missing
    // ones with `mode`. A file in the way is an error (ENOTDIR).
    ErrorOr<OpenFolder> open_levels(std::vector<std::string> const& levels, size_t count, Links,
        unsigned mode = 0755) const;
    int fd() const { return m_fd; }
    std::string const& path() const { return m_path; }

private:
    OpenFolder(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) { }
    int m_fd = -1;
    std::string m_path; // for messages and the tests' fault hook
};

// Makes every missing level of path (an existing root is never made).
ErrorOr<void> create_folder_path(std::string const& path, unsigned mode = 0755);

// Writes bytes to folder + "/" + name through the atomic writer, when name
// stays inside folder (path_inside_folder; else EACCES). Missing levels are
// made; a symbolic link at any level below folder, the file itself included,
// is replaced, never followed. NoSync suits copies made anew at every start.
ErrorOr<void> write_file_inside(std::string const& folder, std::string_view name, std::string const& bytes,
    Durability = Durability::Sync, unsigned mode = 0644);

}
