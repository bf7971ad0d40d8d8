// modVhosts: the pupils' and the school's virtual hosts and hosts lines.

#include "site/modVhosts.h"

#include "platform/service/Services.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace modVhosts {

// How long a rewrite waits for another program's rewrite of the same file.
constexpr std::chrono::seconds kFileLockWait { 10 };


namespace sys = platform::sys;

namespace {

std::string with_slash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string without_slash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string read_bytes(std::string const& path)
{
    auto bytes = sys::read_file(path);
    return bytes.is_error() ? std::string() : bytes.release_value();
}

void add_line(StringList& lines, std::string const& line)
{
    if (lines.empty())
        lines.emplace_back();
    lines.push_back(line);
}

std::string hosts_line(std::string const& address, std::string const& host)
{
    return address + "\t" + host + "\t" + kHostsMarker;
}

// Each element 1..n followed by LF.
bool write_lines(std::string const& path, StringList const& lines)
{
    std::string bytes;
    for (size_t i = 1; i < lines.size(); ++i)
        bytes += lines[i] + "\n";
    return !sys::replace_link_target_atomically(path, bytes).is_error();
}

// Appends the filled template and CR LF to httpd-vhosts.conf (made when
// missing), as one atomic rewrite under the file's lock.
bool append_virtual_host(std::string const& apacheFolder, std::string const& block)
{
    std::string const path = with_slash(apacheFolder) + "conf/extra/httpd-vhosts.conf";
    auto lock = sys::FileLock::lock(path, sys::FileLock::Mode::Exclusive, kFileLockWait);
    if (lock.is_error())
        return false;
    return !sys::replace_link_target_atomically(path, read_bytes(path) + block + "\r\n").is_error();
}

std::string fill(std::string text, std::string const& placeholder, std::string const& value)
{
    return sys::replace_ignoring_case(text, placeholder, value);
}

}

bool fIsValidUserName(std::string const& name)
{
    if (name.empty() || name.size() > 16 || name[0] < 'a' || name[0] > 'z')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

bool fIsReservedName(std::string const& name, std::string const& apacheFolder)
{
    static char const* const kReserved[] = { "www", "mail", "ftp", "admin", "root", "mysql", "localhost", "adminer",
        "smtp", "imap", "pop", "pop3", "ns", "ns1", "ns2", "dns", "webmail", "mariadb", "administrator", "postmaster",
        "hostmaster", "webmaster", "wpad", "autoconfig", "autodiscover" };
    for (char const* reserved : kReserved)
        if (name == reserved)
            return true;
    // The school block's own names: "<label>.%DOMAIN%" after ServerName or
    // ServerAlias.
    std::string const block = sys::to_lower_ascii(read_bytes(with_slash(apacheFolder) + "conf/tld.txt"));
    std::string const suffix = ".%domain%";
    std::size_t at = 0;
    while ((at = block.find(suffix, at)) != std::string::npos) {
        std::size_t start = at;
        while (start > 0 && block[start - 1] != ' ' && block[start - 1] != '\t' && block[start - 1] != '\n')
            --start;
        if (block.compare(start, at - start, name) == 0 && at - start == name.size())
            return true;
        at += suffix.size();
    }
    return false;
}

bool fIsValidSchoolDomain(std::string const& domain)
{
    if (domain.empty() || domain.size() > 253)
        return false;
    size_t start = 0;
    while (true) {
        size_t end = std::min(domain.find('.', start), domain.size());
        std::string_view label(domain.data() + start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
                return false;
        if (end == domain.size())
            return true;
        start = end + 1;
    }
}

StringList ReadLines(std::string const& path)
{
    StringList lines = StringList { std::string() };
    std::string const bytes = read_bytes(path);
    if (bytes.empty())
        return lines;
    size_t start = 0;
    while (true) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            add_line(lines, bytes.substr(start));
            break;
        }
        add_line(lines, bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string fRestartService(std::string const& name)
{
    auto restarted = platform::service::restart_service(name);
    if (!restarted.is_error())
        return {};
    return restarted.error().message.empty() ? "restart " + name : restarted.error().message;
}

bool RestartService(std::string const& name) { return fRestartService(name).empty(); }

bool ClearHostsAttributes(std::string const& path)
{
    if (sys::entry_info(path).kind != sys::EntryKind::Missing)
        (void)sys::make_writable(path);
    return true;
}

void RefreshDnsCache(bool start)
{
    // A test installation under its own root has no cache of its own; the
    // machine's caches are not the kit's to touch then.
    if (!start || !sys::system_root().empty())
        return;
    for (auto const& argv : { std::vector<std::string> { "nscd", "--invalidate=hosts" },
             std::vector<std::string> { "resolvectl", "flush-caches" } })
        (void)sys::run_and_capture(argv, std::chrono::seconds(30));
}

namespace {

// One locked rewrite of the hosts file with its lines changed, then the name
// cache refreshed. False when the file could not be written.
bool rewrite_hosts(std::function<StringList(StringList const& old)> const& change)
{
    std::string const path = sys::hosts_file();
    bool written = false;
    {
        auto lock = sys::FileLock::lock(path, sys::FileLock::Mode::Exclusive, kFileLockWait);
        if (lock.is_error())
            return false;
        ClearHostsAttributes(path);
        written = write_lines(path, change(ReadLines(path)));
    }
    RefreshDnsCache(true);
    return written;
}

}

bool AddHostsEntry(std::string const& hostName, std::string const& hostsIp)
{
    return rewrite_hosts([&](StringList const& old) {
        StringList lines = old;
        add_line(lines, "");
        add_line(lines, hosts_line(hostsIp, hostName));
        return lines;
    });
}

SiteHostResult CreateSiteHost(std::string const& userName, SiteHostPlace const& place, Progress const& progress,
    std::string* problem)
{
    std::string const user = sys::to_lower_ascii(userName);
    if (!fIsValidUserName(user))
        return SiteHostResult::BadName;
    std::string const apache = with_slash(place.apacheFolder);
    std::string const siteRoot = apache + "vhosts/" + user;
    std::error_code ignored;
    for (char const* folder : { "/htdocs/logs", "/htdocs/tmp" })
        std::filesystem::create_directories(siteRoot + folder, ignored);

    std::string const block = fSiteBlock(user, place);
    if (block.empty())
        return SiteHostResult::NoTemplate;
    std::string const domain = sys::to_lower_ascii(user + "." + place.schoolDomain);
    if (!append_virtual_host(apache, block))
        return SiteHostResult::VhostsNotWritten;

    if (progress)
        progress("Ενεργοποίηση subdomain");
    bool const hostsWritten = AddHostsEntry(domain, place.hostsIp);

    if (progress)
        progress("Επανεκκίνηση υπηρεσίας");
    // A web server that did not come back is no success: every site is away.
    std::string const restart = fRestartService(kApacheService);
    if (!hostsWritten)
        return SiteHostResult::HostsNotWritten;
    if (!restart.empty()) {
        if (problem)
            *problem = restart;
        return SiteHostResult::NotRestarted;
    }
    return SiteHostResult::Added;
}

std::string fSiteBlock(std::string const& userName, SiteHostPlace const& place)
{
    std::string const user = sys::to_lower_ascii(userName);
    std::string const apache = with_slash(place.apacheFolder);
    std::string block = read_bytes(apache + "conf/vhosts.txt");
    if (block.empty())
        return {};
    block = fill(block, "%PATH%", without_slash(apache + "vhosts/" + user));
    block = fill(block, "%DOMAIN%", user + "." + place.schoolDomain);
    return fill(block, "%USER%", user);
}

bool RemoveSiteHost(std::string const& userName, SiteHostPlace const& place, RemovedSiteHost& removed)
{
    std::string const user = sys::to_lower_ascii(userName);
    if (!fIsValidUserName(user))
        return false;
    std::string const vhosts = with_slash(place.apacheFolder) + "conf/extra/httpd-vhosts.conf";
    if (std::string const block = fSiteBlock(user, place); !block.empty()) {
        auto lock = sys::FileLock::lock(vhosts, sys::FileLock::Mode::Exclusive, kFileLockWait);
        if (lock.is_error())
            return false;
        std::string text = read_bytes(vhosts);
        std::string const before = text;
        for (std::string const& whole : { block + "\r\n", block })
            for (size_t at; (at = text.find(whole)) != std::string::npos;)
                text.erase(at, whole.size());
        if (text != before) {
            if (sys::replace_link_target_atomically(vhosts, text).is_error())
                return false;
            removed.vhostsChanged = true;
            removed.vhostsBefore = before;
        }
    }
    std::string const hosts = sys::hosts_file();
    auto lock = sys::FileLock::lock(hosts, sys::FileLock::Mode::Exclusive, kFileLockWait);
    if (lock.is_error())
        return false;
    std::string const domain = sys::to_lower_ascii(user + "." + place.schoolDomain);
    std::string const before = read_bytes(hosts);
    std::string text;
    for (size_t at = 0; at < before.size();) {
        size_t const end = std::min(before.find('\n', at), before.size());
        std::string const line = before.substr(at, end - at);
        // address TAB name TAB marker: the name must be the site's exactly.
        size_t const tab = line.find('\t');
        size_t const tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        bool const ours = tab2 != std::string::npos && sys::find_ignoring_case(line, kHostsMarker) != std::string::npos
            && sys::to_lower_ascii(line.substr(tab + 1, tab2 - tab - 1)) == domain;
        if (!ours)
            text += before.substr(at, end + 1 - at);
        else // the empty lines AddHostsEntry put before it (one, and one more when the file ended with LF)
            for (int i = 0; i < 2 && text.ends_with("\n\n"); ++i)
                text.pop_back();
        at = end + 1;
    }
    if (text == before)
        return true;
    if (sys::replace_link_target_atomically(hosts, text).is_error())
        return false;
    removed.hostsChanged = true;
    removed.hostsBefore = before;
    return true;
}

void PutBackSiteHost(SiteHostPlace const& place, RemovedSiteHost const& removed)
{
    if (removed.vhostsChanged)
        (void)sys::replace_link_target_atomically(with_slash(place.apacheFolder) + "conf/extra/httpd-vhosts.conf",
            removed.vhostsBefore);
    if (removed.hostsChanged)
        (void)sys::replace_link_target_atomically(sys::hosts_file(), removed.hostsBefore);
}

bool UpdateSchoolHosts(std::string const& schoolDomain, std::string const& hostsIp)
{
    return rewrite_hosts([&](StringList const& old) {
        StringList lines { std::string() };
        for (size_t i = 1; i < old.size(); ++i)
            if (!old[i].empty() && sys::find_ignoring_case(old[i], kHostsMarker) == std::string::npos)
                add_line(lines, old[i]);
        add_line(lines, "");
        add_line(lines, hosts_line(hostsIp, "www." + schoolDomain));
        add_line(lines, hosts_line(hostsIp, schoolDomain));
        return lines;
    });
}

bool AddSchoolVirtualHost(std::string const& apacheFolder, std::string const& schoolDomain)
{
    std::string const apache = with_slash(apacheFolder);
    std::string block = read_bytes(apache + "conf/tld.txt");
    if (block.empty())
        return false;
    block = fill(block, "%PATH%", without_slash(apache));
    block = fill(block, "%DOMAIN%", schoolDomain);
    if (!append_virtual_host(apache, block))
        return false;
    return RestartService(kApacheService);
}

}
