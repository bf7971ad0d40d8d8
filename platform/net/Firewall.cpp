#include "platform/net/Firewall.h"
#include "platform/net/Network.h"
#include "platform/sys/Process.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <net/if.h>

namespace platform::net {

static sys::SpawnOptions quiet()
{
    sys::SpawnOptions options;
    options.output = sys::SpawnOptions::Output::Null;
    return options;
}

// Every IPv4 address of every interface, with its prefix length.
static std::vector<std::pair<in_addr, int>> ipv4_addresses()
{
    std::vector<std::pair<in_addr, int>> result;
    struct if_nameindex* names = if_nameindex();
    if (!names)
        return result;
    for (auto* n = names; n->if_index != 0; ++n) {
        auto list = addresses(n->if_name);
        if (list.is_error())
            continue;
        for (auto const& a : list.value()) {
            in_addr address {};
            if (inet_pton(AF_INET, a.address.c_str(), &address) == 1)
                result.emplace_back(address, a.prefix);
        }
    }
    if_freenameindex(names);
    return result;
}

static std::string dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

std::vector<Subnet> local_subnets()
{
    std::vector<Subnet> result;
    for (auto const& [address, prefix] : ipv4_addresses()) {
        uint32_t mask = prefix == 0 ? 0 : htonl(~uint32_t(0) << (32 - prefix));
        Subnet s { dotted(in_addr { address.s_addr & mask }), prefix };
        bool known = false;
        for (auto const& r : result)
            known = known || (r.network == s.network && r.prefix == s.prefix);
        if (!known)
            result.push_back(s);
    }
    return result;
}

std::vector<std::string> local_addresses()
{
    std::vector<std::string> result;
    for (auto const& [address, prefix] : ipv4_addresses())
        if (std::find(result.begin(), result.end(), dotted(address)) == result.end())
            result.push_back(dotted(address));
    return result;
}

// A JSON string: quotes, backslashes and control characters escaped.
static std::string json_string(std::string const& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// One transaction of nft's JSON, given in one argument (no shell).
static ErrorOr<void> run_nft(std::string const& ruleset)
{
    std::vector<std::string> const argv { "nft", "-j", ruleset };
    auto run = TRY(sys::run_and_capture(argv, std::chrono::seconds(10), quiet()));
    if (run.exit_code != 0)
        return Error { run.exit_code, "nft refused the rules" };
    return {};
}

ErrorOr<void> admit_from_subnets(std::string const& name, std::vector<int> const& tcp_ports,
    std::vector<Subnet> const& subnets)
{
    if (name.empty() || tcp_ports.empty() || subnets.empty())
        return Error { EINVAL, "a firewall rule needs a name, ports and subnets" };
    std::string const in_table = R"("family":"inet","table":"morvane")";
    std::string const chain = json_string(name);
    std::string ports, sources;
    for (int p : tcp_ports)
        ports += (ports.empty() ? "" : ",") + std::to_string(p);
    for (auto const& s : subnets)
        sources += std::string(sources.empty() ? "" : ",") + R"({"prefix":{"addr":)" + json_string(s.network)
            + R"(,"len":)" + std::to_string(s.prefix) + "}}";
    // Given to nft as JSON in one argument (no shell), so no name or address
    // can change what the command does.
    std::string const ruleset = R"({"nftables":[)"
        R"({"add":{"table":{"family":"inet","name":"morvane"}}},)"
        R"({"add":{"chain":{)" + in_table + R"(,"name":)" + chain
        + R"(,"type":"filter","hook":"input","prio":0,"policy":"accept"}}},)"
        R"({"flush":{"chain":{)" + in_table + R"(,"name":)" + chain + "}}},"
        R"({"add":{"rule":{)" + in_table + R"(,"chain":)" + chain + R"(,"comment":)" + chain + R"(,"expr":[)"
        R"({"match":{"op":"==","left":{"payload":{"protocol":"tcp","field":"dport"}},"right":{"set":[)" + ports + "]}}},"
        R"({"match":{"op":"!=","left":{"payload":{"protocol":"ip","field":"saddr"}},"right":{"set":[)" + sources + "]}}},"
        R"({"drop":null}]}}}]})";
    return run_nft(ruleset);
}

ErrorOr<void> remove_kit_table()
{
    // Added first in the same transaction, so that a missing table is no error.
    return run_nft(R"({"nftables":[{"add":{"table":{"family":"inet","name":"morvane"}}},)"
                   R"({"delete":{"table":{"family":"inet","name":"morvane"}}}]})");
}

}
