#include "installer/modNetwork.h"
#include "installer/modProgress.h"
#include "site/InstallationKey.h"
#include "platform/net/Network.h"
#include "platform/sys/Files.h"
#include "platform/sys/SystemRoot.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <arpa/inet.h>

namespace modNetwork {

namespace net = platform::net;
using namespace modGeneral;

using modProgress::SetStatus;

static void Warn(std::string const& text)
{
    platform::ui::message_box(text, "Σφάλμα", platform::ui::Icon::Warning, platform::ui::Buttons::Ok);
}

static char const* const ReadFailed = "Δεν ήταν δυνατή η συλλογή των απαιτούμενων πληροφοριών της σύνδεσης του δικτύου σας.";

bool fIsDottedAddress(std::string const& text)
{
    std::string t = fTrim(text);
    // "*.*.*.*": four parts, each of at least one character.
    int dots = 0;
    size_t last = std::string::npos;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '.')
            continue;
        if (i == 0 || last == i - 1)
            return false;
        ++dots;
        last = i;
    }
    return dots >= 3 && !t.empty() && t.back() != '.';
}

bool fListAdapters(AdapterList& list)
{
    list.assign(1, AdapterInfo {});
    for (auto const& i : net::interfaces()) {
        if (!i.physical || i.name.empty())
            continue;
        list.push_back({ i.mac, i.name });
    }
    return list.size() > 1;
}

bool fReadAdapterConfig(AdapterInfo const& adapter, AdapterConfig& config)
{
    config = AdapterConfig {};
    // The connection is found by its hardware address, as the list gave it.
    std::string name;
    for (auto const& i : net::interfaces())
        if (!i.mac.empty() && i.mac == adapter.MacAddress) {
            name = i.name;
            break;
        }
    if (name.empty())
        return false;
    auto addresses = net::addresses(name);
    if (addresses.is_error())
        return false;
    for (auto const& a : addresses.value()) {
        if (!fIsDottedAddress(a.address))
            continue;
        AddToList(config.ipAddress, a.address);
        AddToList(config.IPSubnet, a.mask);
        if (a.dynamic)
            config.DHCPEnabled = true;
    }
    if (auto gateways = net::default_gateways(name); !gateways.is_error())
        for (auto const& g : gateways.value())
            if (fIsDottedAddress(g))
                AddToList(config.DefaultIPGateway, g);
    for (auto const& d : net::name_servers())
        if (fIsDottedAddress(d))
            AddToList(config.DNSServerSearchOrder, d);
    if (auto managed = net::network_manager_connection(name); managed && managed->ipv4_method == "auto")
        config.DHCPEnabled = true;
    return ListCount(config.ipAddress) > 0;
}

bool fIsAddressFree(std::string const& address)
{
    in_addr a {};
    if (inet_pton(AF_INET, fTrim(address).c_str(), &a) != 1 || a.s_addr == 0)
        return false;
    auto answer = net::arp_request(fTrim(address), arp_timeout);
    if (answer.is_error() || !answer.value())
        return true; // nobody answered
    auto const& mac = *answer.value();
    return mac[0] == 0 && mac[1] == 0 && mac[2] == 0 && mac[3] == 0;
}

std::string fFindFreeAddress(std::string const& address)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = address.find('.', start);
        parts.push_back(address.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() != 4)
        return {};
    std::string const prefix = parts[0] + "." + parts[1] + "." + parts[2] + ".";
    for (int host = 2; host <= 254; ++host)
        if (fIsAddressFree(prefix + std::to_string(host)))
            return prefix + std::to_string(host);
    return {};
}

static std::string with_prefix(std::string const& address, std::string const& mask)
{
    int prefix = net::prefix_from_mask(mask);
    return prefix < 0 ? address : address + "/" + std::to_string(prefix);
}

StaticPlan fStaticPlan(AdapterInfo const& adapter, AdapterConfig const& config, std::string const& managedBy)
{
    StaticPlan plan;
    std::string const& name = adapter.NetConnectionID;
    std::string const address = with_prefix(config.ipAddress.at(1), config.IPSubnet.size() > 1 ? config.IPSubnet[1] : "");
    if (managedBy.empty()) {
        // A leased address becomes permanent: the kernel no longer lets it expire.
        plan.address.push_back({ "ip", "address", "replace", address, "dev", name, "valid_lft", "forever", "preferred_lft", "forever" });
        for (int i = 1; i <= ListCount(config.DefaultIPGateway); ++i)
            plan.gateways.push_back({ "ip", "route", "replace", "default", "via", config.DefaultIPGateway[i], "dev", name,
                "metric", std::to_string(i) });
        // Name servers live in resolv.conf, written by fConvertToStatic itself.
        return plan;
    }
    plan.address.push_back({ "nmcli", "connection", "modify", managedBy, "ipv4.method", "manual", "ipv4.addresses", address });
    for (int i = 1; i <= ListCount(config.DefaultIPGateway); ++i)
        plan.gateways.push_back({ "nmcli", "connection", "modify", managedBy, "+ipv4.routes",
            "0.0.0.0/0 " + config.DefaultIPGateway[i] + " " + std::to_string(i) });
    for (int i = 1; i <= ListCount(config.DNSServerSearchOrder); ++i)
        plan.dns.push_back({ "nmcli", "connection", "modify", managedBy, "+ipv4.dns", config.DNSServerSearchOrder[i] });
    plan.apply.push_back({ "nmcli", "connection", "up", managedBy });
    return plan;
}

// A network command that hangs is abandoned after five minutes; the
// configuration read back afterwards tells whether the change was made.
static void run(Command const& argv) { (void)fShellAndPoll(argv, vbHide, std::chrono::minutes(5)); }

static void run_all(std::vector<Command> const& commands)
{
    for (auto const& argv : commands)
        run(argv);
}

// The name servers that resolv.conf does not list yet are added to it (a
// file of our own making is rewritten in one piece; a link, as resolvers
// that manage the file leave it, is not followed).
static void add_name_servers(StringList const& servers)
{
    std::string const path = platform::sys::system_root() + "/etc/resolv.conf";
    auto info = platform::sys::entry_info(path);
    if (info.is_symlink)
        return;
    auto current = net::name_servers();
    std::string text = platform::sys::read_file(path).value_or("");
    bool changed = false;
    for (int i = 1; i <= ListCount(servers); ++i) {
        if (std::find(current.begin(), current.end(), servers[i]) != current.end())
            continue;
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        text += "nameserver " + servers[i] + "\n";
        current.push_back(servers[i]);
        changed = true;
    }
    if (changed)
        (void)platform::sys::replace_file_atomically(path, text);
}

static bool contains_all(StringList const& old_list, StringList const& new_list)
{
    for (int i = 1; i <= ListCount(old_list); ++i)
        if (std::find(new_list.begin() + 1, new_list.end(), old_list[i]) == new_list.end())
            return false;
    return true;
}

bool fConvertToStatic(AdapterInfo const& adapter, AdapterConfig const& config)
{
    if (ListCount(config.ipAddress) == 0)
        return false;
    auto managed = net::network_manager_connection(adapter.NetConnectionID);
    StaticPlan plan = fStaticPlan(adapter, config, managed ? managed->name : std::string());
    SetStatus("Ρύθμιση στατικής διεύθυνσης IP");
    run_all(plan.address);
    SetStatus("Ρύθμιση προεπιλεγμένης πύλης");
    run_all(plan.gateways);
    SetStatus("Ρύθμιση DNS");
    if (managed)
        run_all(plan.dns);
    else
        add_name_servers(config.DNSServerSearchOrder);
    run_all(plan.apply);

    SetStatus("Έλεγχος σύνδεσης δικτύου");
    AdapterConfig now;
    if (!fReadAdapterConfig(adapter, now)) {
        Warn(ReadFailed);
        return false;
    }
    if (now.DHCPEnabled) {
        Warn("Δεν ήταν δυνατή η μετατροπή του δικτύου σας από DHCP σε STATIC");
        return false;
    }
    struct Check {
        StringList const& old_list;
        StringList const& new_list;
        char const* message;
    } const checks[] = {
        { config.ipAddress, now.ipAddress, "Δεν ήταν δυνατή η εισαγωγή όλων των IP διευθύνσεων στην ενεργή σύνδεσή σας" },
        { config.IPSubnet, now.IPSubnet, "Δεν ήταν δυνατή η εισαγωγή όλων των subnet mask διευθύνσεων στην ενεργή σύνδεσή σας" },
        { config.DefaultIPGateway, now.DefaultIPGateway, "Δεν ήταν δυνατή η εισαγωγή όλων των gateway διευθύνσεων στην ενεργή σύνδεσή σας" },
        { config.DNSServerSearchOrder, now.DNSServerSearchOrder, "Δεν ήταν δυνατή η εισαγωγή όλων των DNS διευθύνσεων στην ενεργή σύνδεσή σας" },
    };
    for (auto const& check : checks)
        if (!contains_all(check.old_list, check.new_list)) {
            Warn(check.message);
            return false;
        }
    return true;
}

bool fAddSecondAddress(AdapterInfo const& adapter, std::string const& address, std::string const& mask)
{
    SetStatus("Προσθήκη νέας IP διεύθυνσης");
    std::string const name = adapter.NetConnectionID;
    if (auto managed = net::network_manager_connection(name)) {
        run({ "nmcli", "connection", "modify", managed->name, "+ipv4.addresses", with_prefix(address, mask) });
        run({ "nmcli", "device", "reapply", name });
    } else {
        run({ "ip", "address", "add", with_prefix(address, mask), "dev", name });
    }
    AdapterConfig now;
    if (!fReadAdapterConfig(adapter, now)) {
        Warn(ReadFailed);
        return false;
    }
    return std::find(now.ipAddress.begin() + 1, now.ipAddress.end(), address) != now.ipAddress.end();
}

bool RemoveSecondAddress()
{
    std::string const key = kInstallationKey;
    std::string const address = fRegReadString(HKEY_LOCAL_MACHINE, key, "IP", false);
    std::string const name = fRegReadString(HKEY_LOCAL_MACHINE, key, "LAN", false);
    std::string const mask = fRegReadString(HKEY_LOCAL_MACHINE, key, "Subnet", false);
    if (address.empty() || name.empty() || !fIsDottedAddress(address))
        return true;
    if (auto managed = platform::net::network_manager_connection(name)) {
        run({ "nmcli", "connection", "modify", managed->name, "-ipv4.addresses", with_prefix(address, mask) });
        run({ "nmcli", "device", "reapply", name });
    } else {
        run({ "ip", "address", "del", with_prefix(address, mask), "dev", name });
    }
    return true;
}

}
