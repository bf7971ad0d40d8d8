#include "platform/sys/Files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sys {

namespace {

FileFault g_fault = nullptr;

bool faulted(FileOperation operation, std::string const& path)
{
    return g_fault && g_fault(operation, path);
}

ErrorOr<void> write_all(int fd, std::string const& bytes, std::string const& what)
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

static ErrorOr<void> write_with_flags(std::string const& path, std::string const& bytes, int flags)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0)
        return Error::from_errno(errno, "open " + path);
    auto written = write_all(fd, bytes, path);
    if (::close(fd) != 0 && !written.is_error())
        return Error::from_errno(errno, "close " + path);
    return written;
}

ErrorOr<void> write_file(std::string const& path, std::string const& bytes)
{
    return write_with_flags(path, bytes, O_TRUNC);
}

ErrorOr<void> append_file(std::string const& path, std::string const& bytes)
{
    return write_with_flags(path, bytes, O_APPEND);
}

ErrorOr<void> replace_file_atomically(std::string const& path, std::string const& bytes, Durability durability, unsigned mode)
{
    struct stat existing {};
    bool const has_target = ::stat(path.c_str(), &existing) == 0;
    if (has_target && !S_ISREG(existing.st_mode))
        return Error { EISDIR, "replace " + path + ": not a regular file" };

    std::string const folder = folder_of(path);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        auto slash = path.rfind('/');
        std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        temp = (folder == "/" ? std::string() : folder) + "/." + base + ".tmp-" + random_suffix();
        if (slash == std::string::npos)
            temp = "." + base + ".tmp-" + random_suffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return Error::from_errno(errno, "create temporary file beside " + path);
    }
    if (fd < 0)
        return Error { EEXIST, "create temporary file beside " + path };

    auto fail = [&](Error error) -> ErrorOr<void> {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };

    if (auto written = write_all(fd, bytes, temp); written.is_error())
        return fail(written.release_error());
    // The new file keeps the target's permissions (and owner, when we may).
    mode_t wanted = has_target ? (existing.st_mode & 07777) : static_cast<mode_t>(mode);
    if (::fchmod(fd, wanted) != 0)
        return fail(Error::from_errno(errno, "chmod " + temp));
    if (has_target && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()))
        (void)!::fchown(fd, existing.st_uid, existing.st_gid);
    if (durability == Durability::Sync && ::fsync(fd) != 0)
        return fail(Error::from_errno(errno, "fsync " + temp));
    int closing = ::close(fd);
    fd = -1;
    if (closing != 0)
        return fail(Error::from_errno(errno, "close " + temp));
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(Error::from_errno(errno, "rename " + temp + " to " + path));
    if (durability == Durability::Sync) {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            // The rename is done; a folder that cannot be flushed is not a failure of the replace.
            ::fsync(dir);
            ::close(dir);
        }
    }
    return {};
}

ErrorOr<FileLock> FileLock::lock(std::string const& path, Mode mode, Wait wait)
{
    return lock_file(path + ".lock", mode, wait);
}

ErrorOr<FileLock> FileLock::lock_file(std::string const& lock_path, Mode mode, Wait wait)
{
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EACCES)
        fd = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC); // a reader without write rights may still share
    if (fd < 0)
        return Error::from_errno(errno, "open lock " + lock_path);
    int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | (wait == Wait::No ? LOCK_NB : 0);
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR)
            continue;
        int saved = errno;
        ::close(fd);
        return Error::from_errno(saved, "lock " + lock_path);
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

ErrorOr<std::vector<std::string>> list_folder(std::string const& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return Error::from_errno(errno, "list " + path);
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(dir);
    return names;
}

ErrorOr<void> create_folder(std::string const& path, unsigned mode)
{
    if (faulted(FileOperation::CreateFolder, path))
        return Error { EACCES, "create folder " + path + ": refused" };
    if (::mkdir(path.c_str(), mode) != 0)
        return Error::from_errno(errno, "create folder " + path);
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
    auto written = write_file(to, bytes.value());
    if (written.is_error())
        return written;
    ::chmod(to.c_str(), mode);
    return {};
}

ErrorOr<void> change_group(std::string const& path, std::string const& group)
{
    struct group entry {};
    struct group* found = nullptr;
    char buffer[4096];
    if (::getgrnam_r(group.c_str(), &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return Error { ENOENT, "no group " + group };
    if (::chown(path.c_str(), static_cast<uid_t>(-1), found->gr_gid) != 0)
        return Error::from_errno(errno, "change the group of " + path);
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
