#include "platform/ipc/LocalSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {

namespace {

// A socket address holds about 100 bytes of path. A longer path (a test's
// system root deep in a build tree) is reached through the folder opened
// here: /proc/self/fd/N/<name>, for as long as the object lives.
class SocketAddress {
public:
    static ErrorOr<SocketAddress> of(std::string const& path)
    {
        SocketAddress address;
        address.m_address.sun_family = AF_UNIX;
        std::string shortened = path;
        if (path.size() >= sizeof(address.m_address.sun_path)) {
            std::size_t slash = path.rfind('/');
            if (slash == std::string::npos || slash == 0)
                return Error { ENAMETOOLONG, "socket path too long: " + path };
            address.m_folder = ::open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (address.m_folder < 0)
                return Error::from_errno(errno, "open " + path.substr(0, slash));
            shortened = "/proc/self/fd/" + std::to_string(address.m_folder) + path.substr(slash);
            if (shortened.size() >= sizeof(address.m_address.sun_path))
                return Error { ENAMETOOLONG, "socket name too long: " + path };
        }
        std::memcpy(address.m_address.sun_path, shortened.c_str(), shortened.size() + 1);
        return address;
    }
    SocketAddress(SocketAddress&& other) noexcept : m_address(other.m_address), m_folder(other.m_folder)
    {
        other.m_folder = -1;
    }
    ~SocketAddress()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    sockaddr const* get() const { return reinterpret_cast<sockaddr const*>(&m_address); }
    socklen_t size() const { return sizeof m_address; }

private:
    SocketAddress() = default;
    sockaddr_un m_address {};
    int m_folder = -1;
};

int new_socket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

}

ErrorOr<Connection> Connection::connect(std::string const& path)
{
    auto address = TRY(SocketAddress::of(path));
    int fd = new_socket();
    if (fd < 0)
        return Error::from_errno(errno, "socket");
    if (::connect(fd, address.get(), address.size()) != 0) {
        int error = errno;
        ::close(fd);
        return Error::from_errno(error, "connect " + path);
    }
    return Connection(fd);
}

Connection::Connection(Connection&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

Connection::~Connection() { close(); }

void Connection::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

ErrorOr<void> Connection::send(std::string const& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error::from_errno(errno, "send");
        sent += static_cast<std::size_t>(n);
    }
    return {};
}

bool Connection::wait_readable(std::chrono::milliseconds timeout)
{
    pollfd p { m_fd, POLLIN, 0 };
    int n;
    do
        n = ::poll(&p, 1, static_cast<int>(timeout.count()));
    while (n < 0 && errno == EINTR);
    return n > 0;
}

ErrorOr<std::string> Connection::receive(std::size_t count, std::chrono::milliseconds timeout)
{
    std::string bytes(count, '\0');
    std::size_t got = 0;
    // One bound for all of it: a peer that sends a byte now and then cannot
    // stretch it.
    auto const until = std::chrono::steady_clock::now() + timeout;
    while (got < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() < 0 || !wait_readable(left))
            return Error { ETIMEDOUT, "receive: no data in time" };
        ssize_t n = ::recv(m_fd, bytes.data() + got, count - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error::from_errno(errno, "recv");
        if (n == 0)
            return Error { EPIPE, "receive: the peer closed the connection" };
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

void Connection::set_send_timeout(std::chrono::milliseconds timeout)
{
    timeval value {};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    (void)::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

ErrorOr<PeerCredentials> Connection::peer() const
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return Error::from_errno(errno, "SO_PEERCRED");
    return PeerCredentials { credentials.uid, credentials.gid, credentials.pid };
}

ErrorOr<Listener> Listener::listen(std::string const& path, std::uint32_t group_id, unsigned mode)
{
    auto address = TRY(SocketAddress::of(path));
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            return Error { EEXIST, path + " exists and is not a socket" };
        if (Connection::connect(path))
            return Error { EADDRINUSE, "a service already answers on " + path };
        if (::unlink(path.c_str()) != 0)
            return Error::from_errno(errno, "unlink " + path);
    }
    int fd = new_socket();
    if (fd < 0)
        return Error::from_errno(errno, "socket");
    Listener listener(fd);
    // fchmod does not apply to a socket's file: the mode comes from the
    // umask at bind, then the path's owner and mode are set before listen.
    mode_t old_mask = ::umask(0177);
    int bound = ::bind(fd, address.get(), address.size());
    int bind_error = errno;
    ::umask(old_mask);
    if (bound != 0)
        return Error::from_errno(bind_error, "bind " + path);
    if (::chown(path.c_str(), ::geteuid(), group_id) != 0)
        return Error::from_errno(errno, "chown " + path);
    if (::chmod(path.c_str(), mode) != 0)
        return Error::from_errno(errno, "chmod " + path);
    if (::listen(fd, 16) != 0)
        return Error::from_errno(errno, "listen " + path);
    return listener;
}

Listener::Listener(Listener&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

Listener& Listener::operator=(Listener&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

Listener::~Listener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ErrorOr<Connection> Listener::accept()
{
    for (;;) {
        int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            return Connection(fd);
        if (errno != EINTR && errno != ECONNABORTED)
            return Error::from_errno(errno, "accept");
    }
}

}
