#pragma once

// The front end's start-up: the installation found through the installation
// key, the school server check, the folders every later step uses and the
// list of existing student sites.
//
// The process-wide state lives here as inline variables, so that every part of
// the front end (the page window, the content download, site creation) reads
// and writes the same values without a link-order dependency between the
// front end's libraries. Folder paths end in "/" (this platform's separator)
// except ThemeFolder, which has none.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "site/InstallationKey.h"
#include "site/SiteInstallation.h"
#include "site/modSiteList.h"

namespace modMain {

// A 1-based list of texts: element 0 exists and stays empty; the count is
// size() - 1.
using StringList = std::vector<std::string>;

inline std::string SchoolDomain;   // the "Domain" value, as stored (ends in ".gr")
inline std::string InstallFolder;  // the "Installation" value with a trailing "/"
inline std::string ApacheFolder;   // InstallFolder + "apache/"
inline std::string HostsIp;        // the "IP" value trimmed, or "127.0.0.127"
inline std::string DataFolder;     // roaming application data + "Veltrano/MorvaneJoomla/"
inline std::string ThemeFolder;    // DataFolder + "theme" (no trailing "/")
inline StringList SiteList { std::string() };
inline std::string CommercialBlock; // the vendor's HTML block (content cache)
inline int32_t ContentVersion = 0;  // its version; 0 when there is none

// The folder of the front end's own program, with a trailing "/". Set by
// Main from the running executable; tests set it to a folder of their own.
inline std::string ProgramFolder;

// The installation key (read in the 32-bit view) and its values.
using ::kInstallationKey;
using site::kDefaultHostsIp;

// How long the start may wait for the network: REG_DWORD values of the
// installation key in milliseconds; absent or 0 means the default. With the
// worst servers the page (or the installation message) shows after about
// `total` and a little more.
struct NetworkLimits {
    std::chrono::milliseconds total { 8000 }; // "NetworkTimeLimit": all network steps of the start together
    std::chrono::milliseconds ping { 2000 };  // "PingTimeLimit": each ping of the school's own server
};
inline constexpr char kNetworkTimeLimitValue[] = "NetworkTimeLimit";
inline constexpr char kPingTimeLimitValue[] = "PingTimeLimit";
NetworkLimits fNetworkLimits();

// Deadlines of the start's network steps, set by Main (none: the HTTP
// client's own time-outs). The content gets what the total leaves after the
// two pings, so a slow content server never costs the school check its time.
inline std::optional<std::chrono::steady_clock::time_point> NetworkDeadline;
inline std::optional<std::chrono::steady_clock::time_point> ContentDeadline;
inline void SetNetworkDeadlines(NetworkLimits const& limits, std::chrono::steady_clock::time_point start)
{
    NetworkDeadline = start + limits.total;
    ContentDeadline = std::max(start, *NetworkDeadline - 2 * limits.ping);
}
// A ping's deadline: its own wait, within the total.
inline std::chrono::steady_clock::time_point fPingDeadline(NetworkLimits const& limits)
{
    auto deadline = std::chrono::steady_clock::now() + limits.ping;
    return NetworkDeadline && *NetworkDeadline < deadline ? *NetworkDeadline : deadline;
}

using site::fHostsIpFrom;

// What the installation check found.
using site::Installation;

// Sends a form POST (url, body) and returns the answer trimmed of blanks, ""
// on any failure. The real one is the HTTP client's FetchUrl.
using PostFunction = std::function<std::string(std::string const& url, std::string const& body)>;

// The checks of FindInstallation without the message box: reads the key,
// checks Domain and Installation, takes IP, pings the school server (the
// plain domain, then "www."). Returns "" and fills `found` when all is well,
// otherwise the Greek message to show.
std::string fCheckInstallation(Installation& found, PostFunction const& post);

// Sets SchoolDomain, InstallFolder, ApacheFolder and HostsIp. On a failed
// check shows the message (title "Σφάλμα", warning icon) and returns false:
// the caller then ends the program.
bool FindInstallation();

// The sites under apacheFolder + "vhosts/" (modSiteList), and the same from
// ApacheFolder and SchoolDomain.
using modSiteList::ListSites;
void ListSites(StringList& list);

// The program: administrator check, content refresh, installation, site
// list, theme folders and bundle, extra files, then the page window and its
// event loop. Returns the process exit code.
int Main();

}
