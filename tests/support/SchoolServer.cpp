#include "tests/support/SchoolServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

SchoolServer::SchoolServer(std::string address)
    : m_address(std::move(address))
{
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(80);
    inet_pton(AF_INET, m_address.c_str(), &a.sin_addr);
    m_ok = bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(m_socket, 16) == 0;
    m_error = m_ok ? 0 : errno;
    if (m_ok)
        m_thread = std::thread([this] { serve(); });
}

SchoolServer::~SchoolServer()
{
    m_stop = true;
    shutdown(m_socket, SHUT_RDWR);
    close(m_socket);
    if (m_thread.joinable())
        m_thread.join();
}

void SchoolServer::serve()
{
    while (!m_stop) {
        int client = accept(m_socket, nullptr, nullptr);
        if (client < 0)
            return;
        std::string request;
        char buffer[4096];
        size_t header_end = std::string::npos;
        while (header_end == std::string::npos) {
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
            header_end = request.find("\r\n\r\n");
        }
        bool ping = request.find(" /ping.php ") != std::string::npos;
        if (ping)
            ++m_pings;
        std::string response = ping ? "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK"
                                    : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        send(client, response.data(), response.size(), MSG_NOSIGNAL);
        close(client);
    }
}

}
