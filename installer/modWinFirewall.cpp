#include "installer/modWinFirewall.h"
#include "platform/net/Firewall.h"
#include "platform/sys/Files.h"

namespace modWinFirewall {

bool fAddFirewallException(std::string const& programPath, std::string const& name, std::vector<int> const& tcpPorts)
{
    if (platform::sys::entry_info(programPath).kind != platform::sys::EntryKind::File || name.empty() || tcpPorts.empty())
        return false;
    return !platform::net::admit_from_subnets(name, tcpPorts, platform::net::local_subnets()).is_error();
}

void RemoveFirewallExceptions() { (void)platform::net::remove_kit_table(); }

}
