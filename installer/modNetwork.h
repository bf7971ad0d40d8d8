#pragma once

// modNetwork: the installer's view of the server's network connection in
// server mode. It lists the physical connections, reads one connection's
// configuration, proposes a free address next to the current one (ARP),
// turns a leased (DHCP) configuration into a fixed one with the same values,
// adds and removes the second address, and checks every change by reading
// the configuration again.
//
// Changes are made with the system's own tools as argument vectors (ip;
// nmcli where NetworkManager manages the connection, so that they persist).

#include "common/modGeneral.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace modNetwork {

using modGeneral::StringList;

struct AdapterInfo {
    std::string MacAddress;
    std::string NetConnectionID; // the interface's name
};

// Every list holds only dotted IPv4 entries, 1-based (element 0 empty).
struct AdapterConfig {
    StringList ipAddress = modGeneral::NewList();
    StringList IPSubnet = modGeneral::NewList();
    StringList DefaultIPGateway = modGeneral::NewList();
    StringList DNSServerSearchOrder = modGeneral::NewList();
    bool DHCPEnabled = false;
};

// 1-based like every list of the kit: element 0 exists and stays empty.
using AdapterList = std::vector<AdapterInfo>;

bool fListAdapters(AdapterList& list);
bool fReadAdapterConfig(AdapterInfo const& adapter, AdapterConfig& config);
std::string fFindFreeAddress(std::string const& address);
bool fIsAddressFree(std::string const& address);
bool fConvertToStatic(AdapterInfo const& adapter, AdapterConfig const& config);
bool fAddSecondAddress(AdapterInfo const& adapter, std::string const& address, std::string const& mask);
bool RemoveSecondAddress();

// How long one ARP request waits for an answer.
constexpr std::chrono::milliseconds arp_timeout { 300 };

// True when the text, trimmed, has the dotted form "*.*.*.*".
bool fIsDottedAddress(std::string const& text);

// The commands of fConvertToStatic, step by step, built from the
// connection's values (exposed so that their shape can be checked without
// changing a machine). managedBy: the NetworkManager connection, or empty
// when the kernel's configuration is changed directly.
using Command = std::vector<std::string>;
struct StaticPlan {
    std::vector<Command> address;  // the first address and mask, made permanent
    std::vector<Command> gateways; // gateway i with metric i
    std::vector<Command> dns;      // one per server
    std::vector<Command> apply;    // NetworkManager: bring the changed connection up
};
StaticPlan fStaticPlan(AdapterInfo const& adapter, AdapterConfig const& config, std::string const& managedBy);

}
