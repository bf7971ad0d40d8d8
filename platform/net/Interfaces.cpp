#include "platform/net/Network.h"
#include "platform/sys/Files.h"
#include "platform/sys/SystemRoot.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>

namespace platform::net {

static std::string first_line(std::string const& path)
{
    auto text = sys::read_file(path);
    if (text.is_error())
        return {};
    std::string line = text.value().substr(0, text.value().find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

std::vector<Interface> interfaces()
{
    std::string const folder = sys::system_root() + "/sys/class/net/";
    auto names = sys::list_folder(folder);
    if (names.is_error())
        return {};
    std::vector<std::pair<long, Interface>> found;
    for (auto const& name : names.value()) {
        std::string const base = folder + name + "/";
        Interface entry;
        entry.name = name;
        entry.mac = first_line(base + "address");
        entry.physical = sys::entry_info(base + "device").kind != sys::EntryKind::Missing;
        found.emplace_back(std::strtol(first_line(base + "ifindex").c_str(), nullptr, 10), std::move(entry));
    }
    std::stable_sort(found.begin(), found.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<Interface> result;
    for (auto& [index, entry] : found)
        result.push_back(std::move(entry));
    return result;
}

std::vector<std::string> name_servers()
{
    auto text = sys::read_file(sys::system_root() + "/etc/resolv.conf");
    if (text.is_error())
        return {};
    std::vector<std::string> servers;
    size_t start = 0;
    std::string const& all = text.value();
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(start, end - start);
        start = end + 1;
        constexpr std::string_view keyword = "nameserver";
        if (line.compare(0, keyword.size(), keyword) != 0 || line.size() <= keyword.size()
            || (line[keyword.size()] != ' ' && line[keyword.size()] != '\t'))
            continue;
        size_t first = line.find_first_not_of(" \t", keyword.size());
        if (first == std::string::npos)
            continue;
        size_t last = line.find_first_of(" \t\r#", first);
        servers.push_back(line.substr(first, last == std::string::npos ? std::string::npos : last - first));
    }
    return servers;
}

std::string mask_from_prefix(int prefix)
{
    prefix = std::clamp(prefix, 0, 32);
    uint32_t bits = prefix == 0 ? 0 : ~uint32_t(0) << (32 - prefix);
    in_addr a { htonl(bits) };
    char text[INET_ADDRSTRLEN] {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

int prefix_from_mask(std::string const& mask)
{
    in_addr a {};
    if (inet_pton(AF_INET, mask.c_str(), &a) != 1)
        return -1;
    uint32_t bits = ntohl(a.s_addr);
    int prefix = 0;
    while (prefix < 32 && (bits & (uint32_t(1) << (31 - prefix))))
        ++prefix;
    // Ones then zeros only.
    uint32_t expected = prefix == 0 ? 0 : ~uint32_t(0) << (32 - prefix);
    return bits == expected ? prefix : -1;
}

}
