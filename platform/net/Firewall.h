#pragma once

// The kit's own firewall table (nftables, "inet morvane"). Each program
// admitted gets a base chain of its own, named after it, holding one rule:
// its listening TCP ports take IPv4 connections only from the given subnets
// (the local ones); packets from anywhere else to those ports are dropped.
// Adding the same name again replaces that program's rule.
//
// What the kit's table cannot do: let traffic through a drop that another
// firewall of the machine makes in a table of its own.

#include "platform/core/Error.h"

#include <string>
#include <vector>

namespace platform::net {

struct Subnet {
    std::string network; // dotted IPv4 network address
    int prefix = 0;
};

// The IPv4 subnets of every interface of this machine (loopback included).
std::vector<Subnet> local_subnets();
// The IPv4 addresses of every interface of this machine (loopback included).
std::vector<std::string> local_addresses();

ErrorOr<void> admit_from_subnets(std::string const& name, std::vector<int> const& tcp_ports,
    std::vector<Subnet> const& subnets);

// Removes the kit's table with every chain and rule in it, so that nothing of
// the kit drops traffic any more. No table: nothing to do.
ErrorOr<void> remove_kit_table();

}
