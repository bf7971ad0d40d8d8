// One ARP request over a packet socket of our own, on the interface whose
// subnet holds the address, and a bounded wait for the answer.

#include "platform/net/Network.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {

namespace {

struct ArpPacket {
    uint16_t hardware_type;
    uint16_t protocol_type;
    uint8_t hardware_length;
    uint8_t protocol_length;
    uint16_t operation;
    uint8_t sender_mac[6];
    uint8_t sender_ip[4];
    uint8_t target_mac[6];
    uint8_t target_ip[4];
} __attribute__((packed));

struct Route {
    std::string interface;
    uint32_t own_address = 0; // network order
    bool is_own = false;      // the target is this address
};

uint32_t parse(std::string const& text)
{
    in_addr a {};
    return inet_pton(AF_INET, text.c_str(), &a) == 1 ? a.s_addr : 0;
}

// The interface whose IPv4 subnet holds the target (the first one found).
std::optional<Route> route_to(uint32_t target)
{
    std::optional<Route> found;
    struct if_nameindex* names = if_nameindex();
    if (!names)
        return std::nullopt;
    for (auto* n = names; n->if_index != 0 && !found; ++n) {
        auto list = addresses(n->if_name);
        if (list.is_error())
            continue;
        for (auto const& a : list.value()) {
            uint32_t own = parse(a.address);
            if (own == 0 || a.address.find(':') != std::string::npos)
                continue;
            uint32_t mask = a.prefix == 0 ? 0 : htonl(~uint32_t(0) << (32 - a.prefix));
            if (own == target || (own & mask) == (target & mask)) {
                found = Route { n->if_name, own, own == target };
                if (own == target)
                    break;
            }
        }
    }
    if_freenameindex(names);
    return found;
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) { }
    ~Fd() { if (m_fd >= 0) close(m_fd); }
    int get() const { return m_fd; }

private:
    int m_fd;
};

}

ErrorOr<std::optional<HardwareAddress>> arp_request(std::string const& address, std::chrono::milliseconds timeout)
{
    uint32_t target = parse(address);
    if (target == 0)
        return Error { EINVAL, "not an IPv4 address: " + address };
    auto route = route_to(target);
    if (!route)
        return std::optional<HardwareAddress> {}; // no subnet of ours holds it: nobody can answer

    Fd s(socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ARP)));
    if (s.get() < 0)
        return Error::from_errno(errno, "packet socket");
    ifreq request {};
    std::strncpy(request.ifr_name, route->interface.c_str(), IFNAMSIZ - 1);
    if (ioctl(s.get(), SIOCGIFHWADDR, &request) < 0)
        return Error::from_errno(errno, "hardware address of " + route->interface);
    HardwareAddress own_mac {};
    std::memcpy(own_mac.data(), request.ifr_hwaddr.sa_data, 6);
    if (route->is_own)
        return std::optional<HardwareAddress> { own_mac };

    sockaddr_ll link {};
    link.sll_family = AF_PACKET;
    link.sll_protocol = htons(ETH_P_ARP);
    link.sll_ifindex = int(if_nametoindex(route->interface.c_str()));
    link.sll_halen = 6;
    std::memset(link.sll_addr, 0xFF, 6);
    if (bind(s.get(), reinterpret_cast<sockaddr*>(&link), sizeof link) < 0)
        return Error::from_errno(errno, "packet socket on " + route->interface);

    ArpPacket packet {};
    packet.hardware_type = htons(ARPHRD_ETHER);
    packet.protocol_type = htons(ETH_P_IP);
    packet.hardware_length = 6;
    packet.protocol_length = 4;
    packet.operation = htons(ARPOP_REQUEST);
    std::memcpy(packet.sender_mac, own_mac.data(), 6);
    std::memcpy(packet.sender_ip, &route->own_address, 4);
    std::memcpy(packet.target_ip, &target, 4);
    if (sendto(s.get(), &packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&link), sizeof link) < 0)
        return Error::from_errno(errno, "ARP request");

    auto const deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::optional<HardwareAddress> {};
        pollfd p { s.get(), POLLIN, 0 };
        int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno != EINTR)
            return Error::from_errno(errno, "ARP wait");
        if (ready <= 0)
            continue;
        ArpPacket answer {};
        ssize_t n = recv(s.get(), &answer, sizeof answer, 0);
        if (n < ssize_t(sizeof answer) || ntohs(answer.operation) != ARPOP_REPLY
            || std::memcmp(answer.sender_ip, &target, 4) != 0)
            continue;
        HardwareAddress mac {};
        std::memcpy(mac.data(), answer.sender_mac, 6);
        return std::optional<HardwareAddress> { mac };
    }
}

}
