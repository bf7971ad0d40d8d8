#pragma once

// modWinFirewall: lets a server program of the kit through the firewall, to
// the local subnet only. The program's listening ports are named by the
// caller (the firewall here admits ports, not program files).

#include <string>
#include <vector>

namespace modWinFirewall {

// The two programs the installer admits, with their ports.
inline constexpr char ApacheRuleName[] = "Morvane Joomla Apache";
inline constexpr char MySqlRuleName[] = "Morvane Joomla MySQL";

// False when the program file is missing, the name is empty, no port is
// given, or the firewall refuses; the firewall is then left as it was.
bool fAddFirewallException(std::string const& programPath, std::string const& name, std::vector<int> const& tcpPorts);

// The uninstall's: every exception goes with the kit's own table. Ours also
// drop the ports from other subnets, which would cut off a server installed
// later, so unlike allow-only exceptions they cannot stay.
void RemoveFirewallExceptions();

}
