#include "platform/sys/Folders.h"
#include "platform/sys/Files.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::sys {

std::optional<std::vector<std::string>> levels_inside_folder(std::string_view name)
{
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (name.front() == '/' || name.front() == '\\')
        return std::nullopt;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return std::nullopt;
    std::vector<std::string> levels;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        std::string_view level = name.substr(start, end - start);
        start = end + 1;
        if (level.empty() || level == ".")
            continue;
        if (level == "..")
            return std::nullopt;
        levels.emplace_back(level);
    }
    return levels;
}

std::optional<std::string> path_inside_folder(std::string_view name)
{
    auto levels = levels_inside_folder(name);
    if (!levels || levels->empty())
        return std::nullopt;
    std::string path;
    for (auto const& level : *levels) {
        if (!path.empty())
            path += '/';
        path += level;
    }
    return path;
}

ErrorOr<OpenFolder> OpenFolder::open(std::string const& path)
{
    int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Error::from_errno(errno, "open folder " + path);
    return OpenFolder(fd, path.empty() ? "." : path);
}

ErrorOr<OpenFolder> OpenFolder::make(std::string const& path, unsigned mode)
{
    auto levels = [&] {
        std::vector<std::string> out;
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            if (end > start)
                out.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }();
    auto base = open(!path.empty() && path.front() == '/' ? "/" : ".");
    if (base.is_error())
        return base.release_error();
    return base.value().open_levels(levels, levels.size(), Links::Follow, mode);
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
{
}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

OpenFolder::~OpenFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ErrorOr<OpenFolder> OpenFolder::open_levels(std::vector<std::string> const& levels, size_t count, Links links,
    unsigned mode) const
{
    int current = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (current < 0)
        return Error::from_errno(errno, "open folder");
    OpenFolder folder(current, m_path);
    for (size_t i = 0; i < count && i < levels.size(); ++i) {
        char const* level = levels[i].c_str();
        std::string path = folder.m_path == "." ? levels[i]
            : (folder.m_path == "/" ? "" : folder.m_path) + "/" + levels[i];
        struct stat st {};
        bool exists = ::fstatat(folder.m_fd, level, &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && S_ISLNK(st.st_mode)) {
            if (links == Links::Refuse)
                return Error { ELOOP, path + ": a symbolic link where a folder should be" };
            if (links == Links::Replace) {
                if (::unlinkat(folder.m_fd, level, 0) != 0)
                    return Error::from_errno(errno, "remove link " + path);
                exists = false;
            }
        }
        if (!exists) {
            if (file_fault(FileOperation::CreateFolder, path))
                return Error { EACCES, "create folder " + path + ": refused" };
            if (::mkdirat(folder.m_fd, level, mode) != 0 && errno != EEXIST)
                return Error::from_errno(errno, "create folder " + path);
        }
        int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (links == Links::Follow ? 0 : O_NOFOLLOW);
        int next = ::openat(folder.m_fd, level, flags);
        if (next < 0)
            return Error::from_errno(errno, "open folder " + path);
        folder = OpenFolder(next, path);
    }
    return folder;
}

ErrorOr<void> create_folder_path(std::string const& path, unsigned mode)
{
    auto made = OpenFolder::make(path, mode);
    if (made.is_error())
        return made.release_error();
    return {};
}

ErrorOr<void> write_file_inside(std::string const& folder, std::string_view name, std::string const& bytes,
    Durability durability, unsigned mode)
{
    auto levels = levels_inside_folder(name);
    if (!levels || levels->empty())
        return Error { EACCES, std::string(name) + ": the name leaves its folder" };
    auto top = OpenFolder::open(folder);
    if (top.is_error())
        return top.release_error();
    auto parent = top.value().open_levels(*levels, levels->size() - 1, Links::Replace);
    if (parent.is_error())
        return parent.release_error();
    auto file = AtomicFile::create_at(parent.value().fd(), levels->back(), mode);
    if (file.is_error())
        return file.release_error();
    if (auto written = file.value().write(bytes); written.is_error())
        return written;
    return file.value().commit(durability);
}

}
