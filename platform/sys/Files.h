#pragma once

// Every file the kit writes is written by one writer: a temporary file is
// created beside the target (O_CREAT|O_EXCL|O_NOFOLLOW, so nothing planted
// under its name is followed), gets all the bytes and its mode, is flushed to
// disk and renamed over the target, then the folder itself is flushed. A
// reader sees the old or the new file, never a mix; on any failure the
// temporary file is removed and the target is left as it was. A symbolic
// link at the target is replaced by the file, never written through.

#include "platform/core/Error.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sys {

ErrorOr<std::string> read_file(std::string const& path);
// Reads at most max_bytes; a longer file is an error (EFBIG) and is not read.
ErrorOr<std::string> read_file(std::string const& path, std::uint64_t max_bytes);

enum class Durability { Sync, NoSync }; // NoSync skips the fsyncs (scratch files only)

// The file's permissions are exactly `mode` (whatever the umask, whatever the
// old file had); the owner of an old regular file is kept when we may.
ErrorOr<void> replace_file_atomically(std::string const& path, std::string const& bytes,
    Durability = Durability::Sync, unsigned mode = 0644);
// The same writer for a file that may be a symbolic link: the link's target
// is replaced, so the link keeps pointing where it did.
ErrorOr<void> replace_link_target_atomically(std::string const& path, std::string const& bytes);
// The same writer; the name says what the caller means.
ErrorOr<void> write_file(std::string const& path, std::string const& bytes, unsigned mode = 0644);
// The file's bytes (none when it is missing) and these after them, written
// anew by the same writer: a reader never sees half an append.
ErrorOr<void> append_file(std::string const& path, std::string const& bytes, unsigned mode = 0644);

// The writer in steps, for data that arrives in pieces: create beside the
// target, write, commit. An object that goes without commit removes its
// temporary file and leaves the target alone.
class AtomicFile {
public:
    static ErrorOr<AtomicFile> create(std::string const& path, unsigned mode = 0644);
    // The target `name` (one level, no "/") inside the open folder `folder_fd`.
    static ErrorOr<AtomicFile> create_at(int folder_fd, std::string const& name, unsigned mode = 0644);

    AtomicFile(AtomicFile&&) noexcept;
    AtomicFile& operator=(AtomicFile&&) noexcept;
    ~AtomicFile();

    ErrorOr<void> write(std::string_view bytes);
    int fd() const { return m_fd; } // for fstat/futimens of the new file
    // Flushes, renames over the target and flushes the folder. A folder or
    // other entry that is not a file or a link in the way is an error (EISDIR).
    ErrorOr<void> commit(Durability = Durability::Sync);

private:
    AtomicFile() = default;
    void abandon();
    int m_folder = -1;      // owned
    int m_fd = -1;
    std::string m_temp;     // name inside m_folder
    std::string m_name;
    unsigned m_mode = 0644;
};

// Creates a new file that must not exist yet (O_CREAT|O_EXCL|O_NOFOLLOW):
// an entry already there, a link included, is an error (EEXIST) and is left
// alone. For probes, not for data.
ErrorOr<void> create_new_file(std::string const& path, std::string const& bytes, unsigned mode = 0600);

// An advisory lock (flock) on a file of its own, "<path>.lock", created when
// missing and kept afterwards (removing it would race with other lockers).
// The lock file is private to its owner (mode 0600, never opened through a
// link, refused when another user owns it), so no other user's program can
// hold the lock. Released when the object goes. Not inherited by child processes.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };
    // For the file at `path`, locks "<path>.lock". A lock held elsewhere is
    // waited for at most max_wait, then an error with code ETIMEDOUT
    // (EWOULDBLOCK when max_wait is 0). A lock file this user may not open is
    // an error with the open's code (EACCES).
    static ErrorOr<FileLock> lock(std::string const& path, Mode, std::chrono::milliseconds max_wait);
    // Locks exactly the file given (created when missing).
    static ErrorOr<FileLock> lock_file(std::string const& lock_path, Mode, std::chrono::milliseconds max_wait);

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
ErrorOr<void> copy_file(std::string const& from, std::string const& to); // the copy gets the source's mode
// Gives the file to the named group (its owner stays). Error ENOENT when the
// system has no such group.
ErrorOr<void> change_group(std::string const& path, std::string const& group);
// A symbolic link at `path` naming `target` (EEXIST when `path` is taken).
ErrorOr<void> make_symlink(std::string const& target, std::string const& path);
// Sets the permission bits, setgid included (the path's own, links not followed
// for the last part).
ErrorOr<void> change_mode(std::string const& path, unsigned mode);
// A folder that only this account can change, for programs run with its
// rights: made (mode 0700) when missing, kept only when it is no link, this
// account owns it and no other account can write to it or to the folder
// holding it (a sticky folder aside). Error EPERM otherwise.
ErrorOr<void> make_private_folder(std::string const& path);
// Removes a folder and everything in it, or the file or link at `path`. The
// walk goes through open folders and never follows a link, so another account
// that changes the tree meanwhile can at most keep its own entries, never have
// something outside the tree removed. Missing is no error.
ErrorOr<void> remove_tree(std::string const& path);
// Resolves "." / ".." / links of an existing path; error when it does not exist.
ErrorOr<std::string> real_path(std::string const& path);

enum class FileOperation { CreateFolder, RemoveFile, RemoveFolder, MakeWritable };
// Tests: when the function answers true for an operation and path, that
// operation fails with EACCES without touching anything. Empty: no faults.
using FileFault = bool (*)(FileOperation, std::string const& path);
void set_file_fault(FileFault);
bool file_fault(FileOperation, std::string const& path); // whether the hook refuses this one

}
