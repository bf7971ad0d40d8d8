#include "tests/support/HostileServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

bool wait_for(int fd, short events, int timeout_ms)
{
    pollfd p { fd, events, 0 };
    return ::poll(&p, 1, timeout_ms) > 0 && !(p.revents & (POLLERR | POLLNVAL));
}

}

std::string own_loopback_address()
{
    static std::atomic<int> serial { 0 };
    int pid = ::getpid();
    int n = serial++;
    return "127." + std::to_string(100 + (pid >> 16) % 100) + "." + std::to_string((pid >> 8) % 256) + "."
        + std::to_string(1 + (pid + n) % 250);
}

HostileServer::HostileServer(std::string address, int port, Handler handler)
    : m_address(std::move(address))
    , m_handler(std::move(handler))
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, m_address.c_str(), &a.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 32) != 0) {
        m_error = errno;
        ::close(fd);
        return;
    }
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    m_port = ntohs(a.sin_port);
    m_socket = fd;
    m_thread = std::thread([this] { serve(); });
}

HostileServer::~HostileServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    std::vector<std::thread> clients;
    {
        std::lock_guard lock(m_mutex);
        clients.swap(m_clients);
    }
    for (auto& client : clients)
        client.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

std::string HostileServer::url(std::string const& path) const
{
    return "http://" + m_address + ":" + std::to_string(m_port) + path;
}

void HostileServer::serve()
{
    while (!m_stop) {
        if (!wait_for(m_socket, POLLIN, 20))
            continue;
        int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_clients.emplace_back([this, client] {
            answer(client);
            ::close(client);
        });
    }
}

void HostileServer::answer(int client)
{
    // The request: headers, then as much body as Content-Length says.
    std::string request;
    char buffer[4096];
    size_t header_end = std::string::npos;
    while (header_end == std::string::npos) {
        if (m_stop)
            return;
        if (!wait_for(client, POLLIN, 50))
            continue;
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<size_t>(n));
        header_end = request.find("\r\n\r\n");
    }
    size_t expected = 0;
    if (auto at = request.find("Content-Length:"); at != std::string::npos && at < header_end)
        expected = std::strtoul(request.c_str() + at + 15, nullptr, 10);
    std::string body = request.substr(header_end + 4);
    while (body.size() < expected && !m_stop) {
        if (!wait_for(client, POLLIN, 50))
            continue;
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        body.append(buffer, static_cast<size_t>(n));
    }
    size_t space = request.find(' ');
    std::string target = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    ++m_requests;
    HostileReply reply = m_handler(target, body);

    // Sends all of bytes unless the client goes or the server stops.
    auto send_all = [&](std::string const& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            if (m_stop)
                return false;
            if (!wait_for(client, POLLOUT, 50))
                continue;
            ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    };
    // The client has closed its end (a read sees the end of the stream).
    auto client_gone = [&] {
        if (!wait_for(client, POLLIN, 0))
            return false;
        return ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT) == 0;
    };

    using Kind = HostileReply::Kind;
    switch (reply.kind) {
    case Kind::Answer:
        send_all("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n"
            + reply.body);
        break;
    case Kind::Huge: {
        std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        if (reply.announce_length)
            head += "Content-Length: " + std::to_string(reply.size) + "\r\n";
        if (!send_all(head + "\r\n"))
            break;
        std::string piece(64 * 1024, 'x');
        for (std::uint64_t sent = 0; sent < reply.size; sent += piece.size()) {
            if (!send_all(piece))
                break;
        }
        break;
    }
    case Kind::Trickle:
        // No length announced: only the client's own clock ends this.
        if (!send_all("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nOK"))
            break;
        while (!m_stop && !client_gone()) {
            ::usleep(100 * 1000);
            if (!send_all("7"))
                break;
        }
        break;
    case Kind::Silent:
        while (!m_stop && !client_gone())
            ::usleep(20 * 1000);
        break;
    }
    ::shutdown(client, SHUT_WR);
}

}
