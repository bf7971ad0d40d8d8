#pragma once

// Virtual hosts and the hosts file: every site of the kit is an Apache
// virtual host whose name only the kit's hosts file resolves. The front end
// adds one per pupil (CreateSiteHost); the installer sets up the school
// domain with the same formats (UpdateSchoolHosts, AddSchoolVirtualHost).
//
// Files (all written through the one atomic writer, each rewrite under a
// lock of its own, "<file>.lock", so two front ends never lose each other's
// lines):
// - <apache>/conf/vhosts.txt: one pupil's virtual host, "%PATH%", "%DOMAIN%",
//   "%USER%"; <apache>/conf/tld.txt: the school's, "%PATH%", "%DOMAIN%".
//   Placeholders are replaced ignoring case, on the file's bytes.
// - <apache>/conf/extra/httpd-vhosts.conf: filled templates are appended,
//   each followed by CR LF; nothing is ever removed.
// - <root>/etc/hosts: LF lines; the kit's lines are address, tab, host name,
//   tab, "# joomla morvane". Every other line is kept byte for byte.

#include <functional>
#include <string>
#include <vector>

namespace modVhosts {

inline constexpr char kHostsMarker[] = "# joomla morvane";
inline constexpr char kApacheService[] = "jmorvaneapache";

// Progress texts of the slow steps, for the caller to show.
using Progress = std::function<void(std::string const& text)>;

// A pupil's user name as the kit accepts it: 1 to 16 characters of a-z and
// 0-9, the first a letter. It becomes a folder name, a host-name label and
// part of database names, so nothing else may pass.
bool fIsValidUserName(std::string const& name);

// A name a pupil may not take although it follows the rule: the names the
// server answers itself or that name system roles (www, mail, ftp, admin,
// root, mysql, localhost and a few more), and the first labels of the school
// block's own host names in <apache>/conf/tld.txt (its ServerName and
// ServerAlias under the school's domain).
bool fIsReservedName(std::string const& name, std::string const& apacheFolder);

// The school's domain as the kit accepts it: labels of a-z, 0-9 and "-"
// (not at a label's ends), 1 to 63 characters each, joined with ".", at most
// 253 in all. It goes into the hosts file and the web server's settings, so
// no blank, quote or line end may pass.
bool fIsValidSchoolDomain(std::string const& domain);

// The lines of a file split at LF, as bytes (a CR stays in its line): a file
// that ends with LF gives a last empty line; an empty or missing file none.
// The kit's 1-based list of lines (element 0 exists and stays empty).
using StringList = std::vector<std::string>;
StringList ReadLines(std::string const& path);

// Gives the file normal attributes (owner may read and write) when it exists.
bool ClearHostsAttributes(std::string const& path);

// Asks the host-name cache to forget what it knows (nscd, systemd-resolved)
// when the kit runs on the machine's own root; `start` false does nothing,
// since this platform's caches are never stopped by the kit.
void RefreshDnsCache(bool start);

// Restarts a service of the kit: a graceful reload where the service has one,
// otherwise stop and start. "" when it did; otherwise what went wrong (for
// Apache a configuration that does not parse: the server's own words).
std::string fRestartService(std::string const& name);
// The same, true when it did.
bool RestartService(std::string const& name);

// Appends an empty line and "hostsIp <tab> hostName <tab> # joomla morvane"
// to <root>/etc/hosts, then refreshes the name cache. False when the file
// could not be written (it is then unchanged).
bool AddHostsEntry(std::string const& hostName, std::string const& hostsIp);

// What CreateSiteHost needs of the installation.
struct SiteHostPlace {
    std::string apacheFolder; // with or without its trailing "/"
    std::string schoolDomain;
    std::string hostsIp;
};

enum class SiteHostResult {
    Added,
    BadName,          // nothing made
    NoTemplate,       // conf/vhosts.txt missing or empty (the site folders were made)
    VhostsNotWritten, // httpd-vhosts.conf could not be written
    HostsNotWritten,  // the virtual host was added, the hosts line not
    NotRestarted,     // both were added; the web server did not restart (it may be down)
};

// The pupil's site on the web server's side: the folders vhosts/<user>/htdocs
// with logs/ and tmp/, the filled virtual host appended, the hosts line
// ("Ενεργοποίηση subdomain"), and Apache restarted ("Επανεκκίνηση υπηρεσίας").
// The user name is lower-cased first.
// `problem`, when given, gets the restart's error text for NotRestarted.
SiteHostResult CreateSiteHost(std::string const& userName, SiteHostPlace const&, Progress const& = {},
    std::string* problem = nullptr);

// The pupil's virtual host as CreateSiteHost appends it: conf/vhosts.txt
// filled for this user ("" when the template is missing or empty).
std::string fSiteBlock(std::string const& userName, SiteHostPlace const&);

// What RemoveSiteHost took out, so that PutBackSiteHost can restore it.
struct RemovedSiteHost {
    bool vhostsChanged = false, hostsChanged = false;
    std::string vhostsBefore, hostsBefore; // the files' bytes before
};
// Takes every virtual host block of the pupil (exactly as the template makes
// it, with its CR LF) out of httpd-vhosts.conf and every kit line of its host
// name (with the empty line before it) out of the hosts file, each file in
// one locked rewrite; nothing else changes. False when a file could not be
// written: what was changed before is in `removed`. No restart.
bool RemoveSiteHost(std::string const& userName, SiteHostPlace const&, RemovedSiteHost& removed);
// Writes back what RemoveSiteHost changed.
void PutBackSiteHost(SiteHostPlace const&, RemovedSiteHost const&);

// The installer's domain step: drops every empty line and every line with the
// marker (ignoring case; the pupils' lines go too), appends an empty line,
// then "www." + domain and the domain itself, and refreshes the name cache.
// False when the file could not be written.
bool UpdateSchoolHosts(std::string const& schoolDomain, std::string const& hostsIp);

// The installer's school virtual host from conf/tld.txt ("%PATH%" the Apache
// folder without its trailing "/"), appended, then Apache restarted. False
// when tld.txt is empty or missing (nothing done), the append failed or the
// restart did.
bool AddSchoolVirtualHost(std::string const& apacheFolder, std::string const& schoolDomain);

}
