#include "admin/morvane-siteservice/SiteRecords.h"

#include "platform/sys/Files.h"
#include "platform/sys/PrivateStore.h"

#include <charconv>
#include <ctime>

namespace siteservice {

namespace sys = platform::sys;

namespace {

std::optional<std::uint32_t> uid_in(std::string const& record)
{
    if (record.rfind("uid=", 0) != 0)
        return std::nullopt;
    std::uint32_t uid = 0;
    auto const* begin = record.data() + 4;
    auto const* end = record.data() + record.size();
    auto [stop, error] = std::from_chars(begin, end, uid);
    if (error != std::errc() || stop == begin || (stop != end && *stop != ' '))
        return std::nullopt;
    return uid;
}

}

platform::ErrorOr<void> RecordOwner(std::string const& site, std::uint32_t uid)
{
    return sys::PrivateStore::at(sys::site_records_file())
        .set(site, "uid=" + std::to_string(uid) + " created=" + std::to_string(std::time(nullptr)));
}

std::optional<std::uint32_t> fOwnerOf(std::string const& site)
{
    auto record = sys::PrivateStore::at(sys::site_records_file()).get(site);
    if (record.is_error() || !record.value())
        return std::nullopt;
    return uid_in(*record.value());
}

std::optional<long long> fCreatedOf(std::string const& site)
{
    auto record = sys::PrivateStore::at(sys::site_records_file()).get(site);
    if (record.is_error() || !record.value())
        return std::nullopt;
    auto const at = record.value()->find(" created=");
    if (at == std::string::npos)
        return std::nullopt;
    long long created = 0;
    auto const* begin = record.value()->data() + at + 9;
    auto const* end = record.value()->data() + record.value()->size();
    auto [stop, error] = std::from_chars(begin, end, created);
    if (error != std::errc() || stop == begin)
        return std::nullopt;
    return created;
}

platform::ErrorOr<void> ForgetSite(std::string const& site)
{
    return sys::PrivateStore::at(sys::site_records_file()).set(site, std::nullopt);
}

int fSitesOf(std::uint32_t uid, std::string const& apacheFolder)
{
    auto records = sys::PrivateStore::at(sys::site_records_file()).read();
    if (records.is_error())
        return 0;
    int count = 0;
    for (auto const& [site, record] : records.value())
        if (uid_in(record) == uid && sys::entry_info(apacheFolder + "vhosts/" + site).kind != sys::EntryKind::Missing)
            ++count;
    return count;
}

}
