// Addresses and routes from the kernel over a netlink socket (RTM_GETADDR and
// RTM_GETROUTE dumps) of the network namespace the program runs in.

#include "platform/net/Network.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <functional>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::net {

namespace {

class Socket {
public:
    Socket() : m_fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) { }
    ~Socket() { if (m_fd >= 0) close(m_fd); }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Sends one dump request and hands every answer message to `each`.
ErrorOr<void> dump(uint16_t type, uint8_t family, std::function<void(nlmsghdr const*)> const& each)
{
    Socket s;
    if (s.fd() < 0)
        return Error::from_errno(errno, "netlink socket");
    timeval timeout { 2, 0 }; // the kernel answers at once; never wait for ever
    setsockopt(s.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    struct {
        nlmsghdr header;
        rtgenmsg body;
    } request {};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.rtgen_family = family;
    if (send(s.fd(), &request, sizeof request, 0) < 0)
        return Error::from_errno(errno, "netlink request");
    alignas(nlmsghdr) char buffer[32768];
    while (true) {
        ssize_t n = recv(s.fd(), buffer, sizeof buffer, 0);
        if (n < 0)
            return Error::from_errno(errno, "netlink answer");
        if (n == 0)
            return Error { EPROTO, "netlink socket closed" };
        int left = int(n);
        for (auto* m = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(m, left); m = NLMSG_NEXT(m, left)) {
            if (m->nlmsg_type == NLMSG_DONE)
                return {};
            if (m->nlmsg_type == NLMSG_ERROR)
                return Error { EPROTO, "netlink error answer" };
            each(m);
        }
    }
}

std::string address_text(int family, void const* data)
{
    char text[INET6_ADDRSTRLEN] {};
    inet_ntop(family, data, text, sizeof text);
    return text;
}

}

ErrorOr<std::vector<Address>> addresses(std::string const& interface)
{
    unsigned index = if_nametoindex(interface.c_str());
    if (index == 0)
        return Error { ENODEV, "no interface " + interface };
    std::vector<Address> result;
    TRY(dump(RTM_GETADDR, AF_UNSPEC, [&](nlmsghdr const* m) {
        if (m->nlmsg_type != RTM_NEWADDR)
            return;
        auto const* info = static_cast<ifaddrmsg const*>(NLMSG_DATA(m));
        if (info->ifa_index != index || (info->ifa_family != AF_INET && info->ifa_family != AF_INET6))
            return;
        Address a;
        a.prefix = info->ifa_prefixlen;
        a.mask = info->ifa_family == AF_INET ? mask_from_prefix(a.prefix) : std::to_string(a.prefix);
        void const* local = nullptr;
        void const* peer = nullptr;
        int length = IFA_PAYLOAD(m);
        for (auto* attr = IFA_RTA(info); RTA_OK(attr, length); attr = RTA_NEXT(attr, length)) {
            if (attr->rta_type == IFA_LOCAL)
                local = RTA_DATA(attr);
            else if (attr->rta_type == IFA_ADDRESS)
                peer = RTA_DATA(attr);
            else if (attr->rta_type == IFA_CACHEINFO) {
                auto const* cache = static_cast<ifa_cacheinfo const*>(RTA_DATA(attr));
                a.dynamic = cache->ifa_valid != 0xFFFFFFFFu;
            }
        }
        // IPv4 gives the address as IFA_LOCAL (IFA_ADDRESS is the peer on
        // point-to-point links); IPv6 only as IFA_ADDRESS.
        void const* own = local ? local : peer;
        if (!own)
            return;
        a.address = address_text(info->ifa_family, own);
        result.push_back(std::move(a));
    }));
    return result;
}

ErrorOr<std::vector<std::string>> default_gateways(std::string const& interface)
{
    unsigned index = if_nametoindex(interface.c_str());
    if (index == 0)
        return Error { ENODEV, "no interface " + interface };
    std::vector<std::pair<uint32_t, std::string>> found;
    TRY(dump(RTM_GETROUTE, AF_UNSPEC, [&](nlmsghdr const* m) {
        if (m->nlmsg_type != RTM_NEWROUTE)
            return;
        auto const* info = static_cast<rtmsg const*>(NLMSG_DATA(m));
        if (info->rtm_dst_len != 0 || info->rtm_table != RT_TABLE_MAIN)
            return;
        uint32_t metric = 0;
        unsigned oif = 0;
        std::string gateway;
        int length = RTM_PAYLOAD(m);
        for (auto* attr = RTM_RTA(info); RTA_OK(attr, length); attr = RTA_NEXT(attr, length)) {
            if (attr->rta_type == RTA_GATEWAY)
                gateway = address_text(info->rtm_family, RTA_DATA(attr));
            else if (attr->rta_type == RTA_OIF)
                oif = *static_cast<unsigned const*>(RTA_DATA(attr));
            else if (attr->rta_type == RTA_PRIORITY)
                metric = *static_cast<uint32_t const*>(RTA_DATA(attr));
        }
        if (oif == index && !gateway.empty())
            found.emplace_back(metric, gateway);
    }));
    std::stable_sort(found.begin(), found.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<std::string> result;
    for (auto& [metric, gateway] : found)
        result.push_back(std::move(gateway));
    return result;
}

}
