#pragma once

// The installation as the installation key records it, for everyone who
// makes sites: the front end's start checks it (then pings the school
// server), the site service reads it for every request.

#include <functional>
#include <string>

namespace site {

inline constexpr char kDefaultHostsIp[] = "127.0.0.127";

struct Installation {
    std::string SchoolDomain;
    std::string InstallFolder; // with its trailing "/"
    std::string ApacheFolder;  // InstallFolder + "apache/"
    std::string HostsIp;
};

// A value of the installation key as text, "" when it is missing.
using ReadValue = std::function<std::string(char const* name)>;

// The key's value as it stands in the registry's 32-bit view (no
// environment expansion), "" when missing or unreadable.
std::string fReadKeyValue(char const* name);

// How many sites one account may make: the REG_DWORD "SitesPerAccount" of
// the installation key; absent or 0 means 3.
int fSitesPerAccount();

// "IP" value -> HostsIp: blanks trimmed; "127.0.0.127" when empty or with
// fewer than three ".".
std::string fHostsIpFrom(std::string const& value);

// Reads Domain, Installation and IP and checks the first two. "" and `found`
// filled when all is well, otherwise the Greek message to show.
std::string fCheckInstallationKey(Installation& found, ReadValue const& read);

}
