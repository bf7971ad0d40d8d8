#include "tests/support/LocalNetwork.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

// The test process (and every server it starts) gets a network of its own:
// its loopback addresses and ports 80 and 7066 are nobody else's.
static std::string machine_network_path;

std::string machine_network() { return machine_network_path; }

std::string enter_own_network()
{
    // Kept open for the life of the process, so that programs started later
    // can be put back into the machine's network.
    if (machine_network_path.empty()) {
        int kept = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        if (kept >= 0)
            machine_network_path = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(kept);
    }
    if (::unshare(CLONE_NEWNET) != 0)
        return "unshare(CLONE_NEWNET) failed (needs root)";
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request {};
    std::snprintf(request.ifr_name, IFNAMSIZ, "lo");
    bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    if (fd >= 0)
        ::close(fd);
    return up ? "" : "cannot bring up the loopback interface";
}

bool accepts(std::string const& address, int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    bool const ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

HttpAnswer http_request(std::string const& server, int port, std::string const& method, std::string const& path,
    std::string const& host, std::string const& form_body, std::string const& headers)
{
    HttpAnswer answer;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return answer;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    ::inet_pton(AF_INET, server.c_str(), &address.sin_addr);
    timeval timeout { 5, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return answer;
    }
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: " + (host.empty() ? server : host)
        + "\r\nConnection: close\r\n" + headers;
    if (!form_body.empty() || method == "POST")
        text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form_body.size()) + "\r\n";
    text += "\r\n" + form_body;
    if (::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
        ::close(fd);
        return answer;
    }
    std::string reply;
    char buffer[8192];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    if (reply.rfind("HTTP/1.", 0) != 0 || reply.size() < 12)
        return answer;
    answer.status = std::atoi(reply.substr(9, 3).c_str());
    auto body = reply.find("\r\n\r\n");
    answer.body = body == std::string::npos ? "" : reply.substr(body + 4);
    // A chunked body is joined.
    answer.headers = reply.substr(0, body);
    auto lower = answer.headers;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("transfer-encoding: chunked") != std::string::npos) {
        std::string joined;
        size_t at = 0;
        while (at < answer.body.size()) {
            auto line_end = answer.body.find("\r\n", at);
            if (line_end == std::string::npos)
                break;
            size_t size = std::strtoul(answer.body.substr(at, line_end - at).c_str(), nullptr, 16);
            if (size == 0)
                break;
            joined += answer.body.substr(line_end + 2, size);
            at = line_end + 2 + size + 2;
        }
        answer.body = joined;
    }
    return answer;
}

}
