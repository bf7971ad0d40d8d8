#pragma once

// Files other programs rely on are rewritten atomically: a temporary file in
// the same folder gets all the bytes, is flushed to disk and renamed over the
// target, then the folder itself is flushed. A reader sees the old or the new
// file, never a mix; on any failure the temporary file is removed and the
// target is left as it was.

#include "platform/core/Error.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::sys {

ErrorOr<std::string> read_file(std::string const& path);
ErrorOr<void> write_file(std::string const& path, std::string const& bytes); // plain create/truncate
ErrorOr<void> append_file(std::string const& path, std::string const& bytes);

enum class Durability { Sync, NoSync }; // NoSync skips the fsyncs (scratch files only)
// mode: permissions of a new file; an existing target keeps its own.
ErrorOr<void> replace_file_atomically(std::string const& path, std::string const& bytes,
    Durability = Durability::Sync, unsigned mode = 0644);

// An advisory lock (flock) on a file of its own, "<path>.lock", created when
// missing and kept afterwards (removing it would race with other lockers).
// Released when the object goes. Not inherited by child processes.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };
    enum class Wait { Yes, No };
    // For the file at `path`, locks "<path>.lock". With Wait::No a lock held
    // elsewhere is an error (code EWOULDBLOCK) instead of a wait.
    static ErrorOr<FileLock> lock(std::string const& path, Mode, Wait = Wait::Yes);
    // Locks exactly the file given (created when missing).
    static ErrorOr<FileLock> lock_file(std::string const& lock_path, Mode, Wait = Wait::Yes);

    FileLock(FileLock&&) noexcept;
    FileLock& operator=(FileLock&&) noexcept;
    ~FileLock();

private:
    explicit FileLock(int fd) : m_fd(fd) { }
    int m_fd = -1;
};

// What a directory entry is, without following a final symbolic link.
enum class EntryKind { Missing, File, Folder, Other };
struct EntryInfo {
    EntryKind kind = EntryKind::Missing;
    bool is_symlink = false;
    unsigned mode = 0;
    std::uint64_t size = 0;
};
EntryInfo entry_info(std::string const& path);  // follows symbolic links (a link to a folder is a folder)

// Names in a folder, "." and ".." left out, in the order the folder gives them.
ErrorOr<std::vector<std::string>> list_folder(std::string const& path);

// The primitive operations the folder helpers are built on. Tests may put a
// fault in front of them to show what happens when one entry cannot go.
ErrorOr<void> create_folder(std::string const& path, unsigned mode = 0755);
ErrorOr<void> remove_file(std::string const& path);      // a symbolic link itself, never its target
ErrorOr<void> remove_folder(std::string const& path);    // empty folders only
// "Normal attributes": the owner may read and write (and enter, for folders).
// Immutable or append-only flags an administrator set are left alone.
ErrorOr<void> make_writable(std::string const& path);
ErrorOr<void> copy_file(std::string const& from, std::string const& to);
// Gives the file to the named group (its owner stays). Error ENOENT when the
// system has no such group.
ErrorOr<void> change_group(std::string const& path, std::string const& group);
// Resolves "." / ".." / links of an existing path; error when it does not exist.
ErrorOr<std::string> real_path(std::string const& path);

enum class FileOperation { CreateFolder, RemoveFile, RemoveFolder, MakeWritable };
// Tests: when the function answers true for an operation and path, that
// operation fails with EACCES without touching anything. Empty: no faults.
using FileFault = bool (*)(FileOperation, std::string const& path);
void set_file_fault(FileFault);

}
