#pragma once

// Local (Unix domain) stream sockets between programs of the kit on one
// machine: a listener at a path whose owner group and mode are set before it
// listens, connections with bounded reads, and the peer's identity as the
// kernel tells it (never as the peer says).

#include "platform/core/Error.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace platform::ipc {

// Who is at the other end of a connection: the kernel's record of the
// process that connected (or listened).
struct PeerCredentials {
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    int pid = 0;
};

class Connection {
public:
    // Error ENOENT / ECONNREFUSED when nothing listens, EACCES when the
    // socket's mode keeps this user out.
    static ErrorOr<Connection> connect(std::string const& path);

    Connection() = default;
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();
    Connection(Connection const&) = delete;
    Connection& operator=(Connection const&) = delete;

    bool is_open() const { return m_fd >= 0; }
    // Writes every byte (a peer that went away is an error, never a signal).
    ErrorOr<void> send(std::string const& bytes);
    // Exactly `count` bytes, all of them within `timeout`. Error ETIMEDOUT
    // when they do not come in time, EPIPE when the peer closed first.
    ErrorOr<std::string> receive(std::size_t count, std::chrono::milliseconds timeout);
    // True when bytes (or the peer's end) can be read within `timeout`.
    bool wait_readable(std::chrono::milliseconds timeout);
    ErrorOr<PeerCredentials> peer() const;
    // A send that cannot go on for this long (a peer that stopped reading)
    // fails instead of waiting for ever.
    void set_send_timeout(std::chrono::milliseconds);
    void close();

private:
    explicit Connection(int fd) : m_fd(fd) { }
    friend class Listener;
    int m_fd = -1;
};

class Listener {
public:
    // Listens at `path` (its folder must exist). The socket is made with mode
    // 0600 and only then given `group_id` and `mode`, all before it listens.
    // An existing socket there is replaced only when nothing answers on it
    // (error EADDRINUSE when a listener does); any other kind of file there is
    // left alone (error EEXIST).
    static ErrorOr<Listener> listen(std::string const& path, std::uint32_t group_id, unsigned mode);

    Listener() = default;
    Listener(Listener&&) noexcept;
    Listener& operator=(Listener&&) noexcept;
    ~Listener();
    Listener(Listener const&) = delete;
    Listener& operator=(Listener const&) = delete;

    // The next connection (waits).
    ErrorOr<Connection> accept();

private:
    explicit Listener(int fd) : m_fd(fd) { }
    int m_fd = -1;
};

}
