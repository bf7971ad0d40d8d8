#include "platform/sys/Files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform::sys {

namespace {

FileFault g_fault = nullptr;

bool faulted(FileOperation operation, std::string const& path)
{
    return g_fault && g_fault(operation, path);
}

ErrorOr<void> write_all(int fd, std::string_view bytes, std::string const& what)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error::from_errno(errno, "write " + what);
        }
        done += static_cast<size_t>(n);
    }
    return {};
}

std::string folder_of(std::string const& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string random_suffix()
{
    static thread_local std::mt19937_64 generator { std::random_device {}() ^ static_cast<unsigned long>(::getpid()) };
    static char const digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 10; ++i)
        s += digits[generator() % 36];
    return s;
}

}

void set_file_fault(FileFault fault) { g_fault = fault; }

bool file_fault(FileOperation operation, std::string const& path) { return faulted(operation, path); }

ErrorOr<std::string> read_file(std::string const& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Error::from_errno(errno, "open " + path);
    std::string bytes;
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int saved = errno;
            ::close(fd);
            return Error::from_errno(saved, "read " + path);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

ErrorOr<std::string> read_file(std::string const& path, std::uint64_t max_bytes)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Error::from_errno(errno, "stat " + path);
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes)
        return Error { EFBIG, path + ": larger than " + std::to_string(max_bytes) + " bytes" };
    auto bytes = read_file(path);
    if (!bytes.is_error() && bytes.value().size() > max_bytes)
        return Error { EFBIG, path + ": larger than " + std::to_string(max_bytes) + " bytes" };
    return bytes;
}

ErrorOr<AtomicFile> AtomicFile::create(std::string const& path, unsigned mode)
{
    auto slash = path.rfind('/');
    std::string const name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return Error { EISDIR, "replace " + path + ": not a file name" };
    std::string const folder = folder_of(path);
    int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0)
        return Error::from_errno(errno, "open folder of " + path);
    auto file = create_at(folder_fd, name, mode);
    ::close(folder_fd);
    return file;
}

ErrorOr<AtomicFile> AtomicFile::create_at(int folder_fd, std::string const& name, unsigned mode)
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return Error { EINVAL, "replace " + name + ": not one file name" };
    AtomicFile file;
    file.m_folder = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
    if (file.m_folder < 0)
        return Error::from_errno(errno, "replace " + name);
    file.m_name = name;
    file.m_mode = mode & 07777;
    for (int attempt = 0; attempt < 16 && file.m_fd < 0; ++attempt) {
        std::string temp = "." + name.substr(0, 200) + ".tmp-" + random_suffix();
        file.m_fd = ::openat(file.m_folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file.m_fd >= 0)
            file.m_temp = temp; // ours to remove from now on; a name we did not create never is
        else if (errno != EEXIST)
            return Error::from_errno(errno, "create temporary file beside " + name);
    }
    if (file.m_fd < 0)
        return Error { EEXIST, "create temporary file beside " + name };
    return file;
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_folder(std::exchange(other.m_folder, -1))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_temp(std::move(other.m_temp))
    , m_name(std::move(other.m_name))
    , m_mode(other.m_mode)
{
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept
{
    if (this != &other) {
        abandon();
        m_folder = std::exchange(other.m_folder, -1);
        m_fd = std::exchange(other.m_fd, -1);
        m_temp = std::move(other.m_temp);
        m_name = std::move(other.m_name);
        m_mode = other.m_mode;
    }
    return *this;
}

AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_folder >= 0) {
        if (!m_temp.empty())
            ::unlinkat(m_folder, m_temp.c_str(), 0);
        ::close(m_folder);
        m_folder = -1;
    }
    m_temp.clear();
}

ErrorOr<void> AtomicFile::write(std::string_view bytes)
{
    if (m_fd < 0)
        return Error { EBADF, "write " + m_name + ": not open" };
    return write_all(m_fd, bytes, m_name);
}

ErrorOr<void> AtomicFile::commit(Durability durability)
{
    if (m_fd < 0)
        return Error { EBADF, "commit " + m_name + ": not open" };
    auto fail = [&](Error error) -> ErrorOr<void> {
        abandon();
        return error;
    };
    struct stat existing {};
    bool const has_target = ::fstatat(m_folder, m_name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (has_target && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        return fail(Error { EISDIR, "replace " + m_name + ": not a regular file" });
    // Exactly the mode asked for, whatever the umask or the old file had.
    if (::fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0)
        return fail(Error::from_errno(errno, "chmod " + m_name));
    if (has_target && S_ISREG(existing.st_mode) && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()))
        (void)!::fchown(m_fd, existing.st_uid, existing.st_gid);
    if (durability == Durability::Sync && ::fsync(m_fd) != 0)
        return fail(Error::from_errno(errno, "fsync " + m_name));
    int closing = ::close(m_fd);
    m_fd = -1;
    if (closing != 0)
        return fail(Error::from_errno(errno, "close " + m_name));
    // rename replaces a link itself: what it pointed to is never touched.
    if (::renameat(m_folder, m_temp.c_str(), m_folder, m_name.c_str()) != 0)
        return fail(Error::from_errno(errno, "rename over " + m_name));
    m_temp.clear();
    // The rename is done; a folder that cannot be flushed is not a failure of the replace.
    if (durability == Durability::Sync)
        ::fsync(m_folder);
    abandon();
    return {};
}

ErrorOr<void> replace_link_target_atomically(std::string const& path, std::string const& bytes)
{
    std::string target = path;
    if (entry_info(path).is_symlink)
        target = TRY(real_path(path));
    return replace_file_atomically(target, bytes);
}

ErrorOr<void> replace_file_atomically(std::string const& path, std::string const& bytes, Durability durability, unsigned mode)
{
    auto file = AtomicFile::create(path, mode);
    if (file.is_error())
        return file.release_error();
    if (auto written = file.value().write(bytes); written.is_error())
        return written;
    return file.value().commit(durability);
}

ErrorOr<void> write_file(std::string const& path, std::string const& bytes, unsigned mode)
{
    return replace_file_atomically(path, bytes, Durability::Sync, mode);
}

ErrorOr<void> append_file(std::string const& path, std::string const& bytes, unsigned mode)
{
    std::string all;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        auto old = read_file(path);
        if (old.is_error())
            return old.release_error();
        all = old.release_value();
    }
    all += bytes;
    return replace_file_atomically(path, all, Durability::Sync, mode);
}

ErrorOr<void> create_new_file(std::string const& path, std::string const& bytes, unsigned mode)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777);
    if (fd < 0)
        return Error::from_errno(errno, "create " + path);
    auto written = write_all(fd, bytes, path);
    if (::close(fd) != 0 && !written.is_error())
        return Error::from_errno(errno, "close " + path);
    return written;
}

ErrorOr<FileLock> FileLock::lock(std::string const& path, Mode mode, std::chrono::milliseconds max_wait)
{
    return lock_file(path + ".lock", mode, max_wait);
}

ErrorOr<FileLock> FileLock::lock_file(std::string const& lock_path, Mode mode, std::chrono::milliseconds max_wait)
{
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Error::from_errno(errno, "open lock " + lock_path);
    auto refuse = [&](int code, std::string why) -> Error {
        ::close(fd);
        return Error { code, "lock " + lock_path + ": " + why };
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return refuse(errno, "cannot examine it");
    if (!S_ISREG(st.st_mode))
        return refuse(EPERM, "not a plain file");
    if (st.st_uid != ::geteuid())
        return refuse(EPERM, "the file belongs to another user");
    // A lock file left by an older version with wider rights.
    if ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)
        return refuse(errno, "cannot make it private");

    // flock has no time limit of its own: try, then sleep a little longer each time.
    int const operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    auto const deadline = std::chrono::steady_clock::now() + max_wait;
    auto pause = std::chrono::milliseconds(1);
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return refuse(errno, std::strerror(errno));
        if (max_wait.count() <= 0)
            return refuse(EWOULDBLOCK, "held by another program");
        auto const now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return refuse(ETIMEDOUT, "held by another program for more than " + std::to_string(max_wait.count()) + " ms");
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor releases the flock
}

EntryInfo entry_info(std::string const& path)
{
    EntryInfo info;
    struct stat st {};
    if (path.empty())
        return info;
    if (::lstat(path.c_str(), &st) != 0)
        return info;
    info.is_symlink = S_ISLNK(st.st_mode);
    if (info.is_symlink && ::stat(path.c_str(), &st) != 0) {
        info.kind = EntryKind::Other; // a dangling link is an entry of its own
        return info;
    }
    info.kind = S_ISREG(st.st_mode) ? EntryKind::File : S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
    info.mode = st.st_mode & 07777;
    info.size = static_cast<std::uint64_t>(st.st_size);
    return info;
}

namespace {

// The names of an open listing, "." and ".." left out; closes it.
std::vector<std::string> names_in(DIR* dir)
{
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

}

ErrorOr<std::vector<std::string>> list_folder(std::string const& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return Error::from_errno(errno, "list " + path);
    return names_in(dir);
}

ErrorOr<void> create_folder(std::string const& path, unsigned mode)
{
    if (faulted(FileOperation::CreateFolder, path))
        return Error { EACCES, "create folder " + path + ": refused" };
    if (::mkdir(path.c_str(), mode) != 0)
        return Error::from_errno(errno, "create folder " + path);
    return {};
}

ErrorOr<void> make_private_folder(std::string const& path)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    uid_t const me = ::geteuid();
    struct stat st {};
    // Whoever may write to the folder holding it could put another in its
    // place, so nothing is made or changed below such a folder.
    std::string const parent = folder.substr(0, std::max<size_t>(folder.rfind('/'), 1));
    if (::stat(parent.c_str(), &st) != 0)
        return Error::from_errno(errno, "folder " + parent);
    bool const others_write = (st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0;
    if ((st.st_uid != me && st.st_uid != 0) || others_write)
        return Error { EPERM, parent + " can be changed by another account" };
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Error::from_errno(errno, "create folder " + folder);
    if (::lstat(folder.c_str(), &st) != 0)
        return Error::from_errno(errno, "folder " + folder);
    if (!S_ISDIR(st.st_mode) || st.st_uid != me)
        return Error { EPERM, folder + " is no folder of this account's own" };
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return Error::from_errno(errno, "mode of " + folder);
    return {};
}

namespace {

// Empties the open folder `fd`; the first error is kept, the walk goes on.
// Depth is bounded so that a tree made to be deep cannot run out of
// descriptors or stack.
void remove_inside(int fd, int depth, std::optional<Error>& first_error)
{
    auto note = [&](std::string const& what) {
        if (!first_error)
            first_error = Error::from_errno(errno, what);
    };
    if (depth > 256) {
        errno = ELOOP;
        return note("remove: folders nested too deep");
    }
    int listing = ::dup(fd);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return note("list a folder to remove");
    }
    for (auto const& name : names_in(dir)) {
        if (::unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT)
            continue;
        if (errno != EISDIR && errno != EPERM) {
            note("remove " + name);
            continue;
        }
        int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) {
            if (errno != ENOENT)
                note("open " + name);
            continue;
        }
        remove_inside(child, depth + 1, first_error);
        ::close(child);
        if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            note("remove folder " + name);
    }
}

}

ErrorOr<void> remove_tree(std::string const& path)
{
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return {};
    if (errno != EISDIR && errno != EPERM)
        return Error::from_errno(errno, "remove " + path);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ErrorOr<void> {} : Error::from_errno(errno, "open " + path);
    std::optional<Error> first_error;
    remove_inside(fd, 0, first_error);
    ::close(fd);
    if (first_error)
        return *first_error;
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT)
        return Error::from_errno(errno, "remove folder " + path);
    return {};
}

ErrorOr<void> remove_file(std::string const& path)
{
    if (faulted(FileOperation::RemoveFile, path))
        return Error { EACCES, "remove " + path + ": refused" };
    if (::unlink(path.c_str()) != 0)
        return Error::from_errno(errno, "remove " + path);
    return {};
}

ErrorOr<void> remove_folder(std::string const& path)
{
    if (faulted(FileOperation::RemoveFolder, path))
        return Error { EACCES, "remove folder " + path + ": refused" };
    if (::rmdir(path.c_str()) != 0)
        return Error::from_errno(errno, "remove folder " + path);
    return {};
}

ErrorOr<void> make_writable(std::string const& path)
{
    if (faulted(FileOperation::MakeWritable, path))
        return Error { EACCES, "set attributes of " + path + ": refused" };
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Error::from_errno(errno, "stat " + path);
    if (S_ISLNK(st.st_mode))
        return {}; // a link has no attributes of its own
    mode_t wanted = st.st_mode & 07777;
    wanted |= S_IRUSR | S_IWUSR | (S_ISDIR(st.st_mode) ? S_IXUSR : 0);
    if (wanted != (st.st_mode & 07777) && ::chmod(path.c_str(), wanted) != 0)
        return Error::from_errno(errno, "chmod " + path);
    return {};
}

ErrorOr<void> copy_file(std::string const& from, std::string const& to)
{
    auto bytes = read_file(from);
    if (bytes.is_error())
        return bytes.release_error();
    struct stat st {};
    unsigned mode = ::stat(from.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0644;
    return replace_file_atomically(to, bytes.value(), Durability::Sync, mode);
}

ErrorOr<void> change_group(std::string const& path, std::string const& group)
{
    struct group entry {};
    struct group* found = nullptr;
    char buffer[4096];
    if (::getgrnam_r(group.c_str(), &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return Error { ENOENT, "no group " + group };
    // Never through a link in the path's place: root would hand its target over.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Error::from_errno(errno, "change the group of " + path);
    if (S_ISLNK(st.st_mode))
        return Error { ELOOP, "change the group of " + path + ": a link" };
    if (::lchown(path.c_str(), static_cast<uid_t>(-1), found->gr_gid) != 0)
        return Error::from_errno(errno, "change the group of " + path);
    return {};
}

ErrorOr<void> make_symlink(std::string const& target, std::string const& path)
{
    if (::symlink(target.c_str(), path.c_str()) != 0)
        return Error::from_errno(errno, "link " + path + " to " + target);
    return {};
}

ErrorOr<void> change_mode(std::string const& path, unsigned mode)
{
    // A link in the path's place is refused (EOPNOTSUPP), never followed.
    if (::fchmodat(AT_FDCWD, path.c_str(), static_cast<mode_t>(mode & 07777), AT_SYMLINK_NOFOLLOW) != 0)
        return Error::from_errno(errno, "change the mode of " + path);
    return {};
}

ErrorOr<std::string> real_path(std::string const& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return Error::from_errno(errno, "resolve " + path);
    std::string result = resolved;
    std::free(resolved);
    return result;
}

}
