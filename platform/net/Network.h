#pragma once

// The machine's network as the installer sees it: interfaces, their
// addresses, default gateways, name servers and an ARP probe. Reads only;
// changes go through the system's own tools (ip, nmcli), run by the caller.
//
// The interface list comes from <root>/sys/class/net, so a test under its
// own system root lays out the interfaces it wants treated as physical;
// addresses and routes come from the kernel of the network namespace the
// program runs in.

#include "platform/core/Error.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::net {

struct Interface {
    std::string name;   // also the connection's name
    std::string mac;    // as the system shows it: "52:54:00:12:34:56"
    bool physical = false; // backed by a device (not a bridge, veth, tunnel or loopback)
};
// In interface-index order.
std::vector<Interface> interfaces();

struct Address {
    std::string address; // dotted IPv4 or IPv6 text
    std::string mask;    // IPv4: dotted mask ("255.255.255.0"); IPv6: the prefix length
    int prefix = 0;
    bool dynamic = false; // a finite lifetime: leased (DHCP or autoconfiguration)
};
// In the kernel's order (the primary address of a subnet first).
ErrorOr<std::vector<Address>> addresses(std::string const& interface);

// The default routes through the interface, lowest metric first (IPv4 and IPv6).
ErrorOr<std::vector<std::string>> default_gateways(std::string const& interface);

// The "nameserver" entries of <root>/etc/resolv.conf, in order.
std::vector<std::string> name_servers();

// An ARP request for an IPv4 address, sent on the interface whose subnet
// holds it; the hardware address of whoever answered within the timeout, or
// nullopt when nobody did. An address of this machine answers with its own
// interface's hardware address.
using HardwareAddress = std::array<uint8_t, 6>;
ErrorOr<std::optional<HardwareAddress>> arp_request(std::string const& address, std::chrono::milliseconds timeout);

// The dotted mask of a prefix length (24 -> "255.255.255.0") and back; -1 for
// a mask that is not a run of ones.
std::string mask_from_prefix(int prefix);
int prefix_from_mask(std::string const& mask);

}

namespace platform::net {

// The NetworkManager connection that manages an interface, when
// NetworkManager runs and manages it (nmcli answers); nullopt otherwise.
struct ManagedConnection {
    std::string name;
    std::string ipv4_method; // "auto" (DHCP), "manual", ...
};
std::optional<ManagedConnection> network_manager_connection(std::string const& interface);

}
