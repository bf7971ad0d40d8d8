#include "platform/http/tests/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace httptest {

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool send_all(int fd, std::string const& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Waits up to the time-out for the socket to be readable.
bool readable(int fd, int timeout_ms)
{
    pollfd p { fd, POLLIN, 0 };
    return ::poll(&p, 1, timeout_ms) > 0;
}

}

std::string ReceivedRequest::header(std::string const& name) const
{
    auto it = headers.find(lower(name));
    return it == headers.end() ? std::string {} : it->second;
}

void clear_proxy_environment()
{
    for (char const* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        ::unsetenv(name);
}

LoopbackServer::LoopbackServer(Handler handler)
    : m_handler(std::move(handler))
{
    clear_proxy_environment();
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    m_stopping = true;
    m_thread.join();
    ::close(m_listener);
}

std::string LoopbackServer::url(std::string const& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<ReceivedRequest> LoopbackServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int LoopbackServer::unused_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

void LoopbackServer::serve()
{
    while (!m_stopping) {
        if (!readable(m_listener, 20))
            continue;
        int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        handle(connection);
        ::close(connection);
    }
}

void LoopbackServer::handle(int connection)
{
    std::string data;
    char buffer[4096];
    size_t header_end;
    while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
        if (m_stopping || !readable(connection, 5000))
            return;
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        data.append(buffer, static_cast<size_t>(n));
    }

    ReceivedRequest request;
    std::istringstream head(data.substr(0, header_end));
    std::string line;
    std::getline(head, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::istringstream request_line(line);
    request_line >> request.method >> request.target >> request.version;
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        request.headers[lower(line.substr(0, colon))] = value;
    }
    request.body = data.substr(header_end + 4);
    size_t expected = std::strtoul(request.header("Content-Length").c_str(), nullptr, 10);
    while (request.body.size() < expected) {
        if (m_stopping || !readable(connection, 5000))
            return;
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.body.append(buffer, static_cast<size_t>(n));
    }
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }

    Reply reply = m_handler(request);
    if (reply.hang) {
        while (!m_stopping) {
            if (readable(connection, 20) && ::recv(connection, buffer, sizeof buffer, 0) <= 0)
                return; // the client gave up
        }
        return;
    }
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    size_t promised = reply.body.size() + (reply.cut_short ? 1000 : 0);
    response += "Content-Length: " + std::to_string(promised) + "\r\n";
    response += "Connection: close\r\n";
    for (auto const& header : reply.headers)
        response += header + "\r\n";
    response += "\r\n";
    response += reply.body;
    send_all(connection, response);
    ::shutdown(connection, SHUT_WR);
    // Let the client read everything before the socket goes.
    while (readable(connection, 1000) && ::recv(connection, buffer, sizeof buffer, 0) > 0) { }
}

}
