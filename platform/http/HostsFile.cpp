#include "platform/http/Http.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform::http {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// An IPv4 dotted quad or an IPv6 address (hex digits, ':' and '.'); anything
// else on a hosts line is not an address.
bool looks_like_address(std::string_view text)
{
    if (text.empty())
        return false;
    if (text.find(':') != std::string_view::npos)
        return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
    int dots = 0;
    for (unsigned char c : text) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(c))
            return false;
    }
    return dots == 3;
}

}

std::string hosts_file_path()
{
    std::string root = "/";
    if (char const* value = std::getenv("KIT_SYSROOT"); value && *value)
        root = value;
    if (root.back() != '/')
        root += '/';
    return root + "etc/hosts";
}

std::vector<std::string> hosts_file_addresses(std::string_view host_name)
{
    std::vector<std::string> addresses;
    if (host_name.empty())
        return addresses;
    std::ifstream file(hosts_file_path());
    std::string line;
    while (std::getline(file, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream fields(line);
        std::string address;
        if (!(fields >> address) || !looks_like_address(address))
            continue;
        std::string name;
        while (fields >> name) {
            if (equal_ignoring_case(name, host_name)) {
                if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
                    addresses.push_back(address);
                break;
            }
        }
    }
    return addresses;
}

}
