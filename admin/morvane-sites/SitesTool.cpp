#include "admin/morvane-sites/SitesTool.h"

#include "admin/morvane-siteservice/SiteRecords.h"
#include "platform/db/Database.h"
#include "platform/db/PasswordHash.h"
#include "platform/sys/Accounts.h"
#include "platform/sys/Files.h"
#include "site/SiteInstallation.h"
#include "site/SiteRecord.h"
#include "site/SiteRemoval.h"
#include "site/SiteSecrets.h"
#include "site/modSite.h"
#include "site/modSiteDatabase.h"
#include "site/modSiteList.h"
#include "site/modVhosts.h"
#include "site/modWordPress.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <ostream>

namespace morvane_sites {

namespace {

namespace db = platform::db;
namespace sys = platform::sys;

constexpr char kUsage[] = "Χρήση: morvane-sites list\n"
                          "       morvane-sites remove ΟΝΟΜΑ\n"
                          "       morvane-sites password ΟΝΟΜΑ\n";

struct Installation {
    site::Installation found;
    std::unique_ptr<db::Connection> database;

    site::Context context() const
    {
        site::Context context;
        context.installFolder = found.InstallFolder;
        context.apacheFolder = found.ApacheFolder;
        context.schoolDomain = found.SchoolDomain;
        context.hostsIp = found.HostsIp;
        context.connection = database.get();
        return context;
    }
};

// MariaDB as root, with the installation's own password.
std::string open_database(Installation& installation)
{
    std::string password = siteSecrets::fRootPassword();
    auto opened = db::Connection::open(modSiteDatabase::fConnectionString(password));
    password.assign(password.size(), '\0');
    if (opened.is_error())
        return "Δεν ήταν δυνατή η σύνδεση με τη βάση δεδομένων: " + db::error_text(opened.error());
    installation.database = opened.release_value();
    return {};
}

std::uint64_t folder_bytes(std::string const& folder)
{
    std::uint64_t total = 0;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && !it->is_symlink(error))
            total += it->file_size(error);
    return total;
}

std::uint64_t database_bytes(db::Connection* connection, std::string const& database)
{
    if (!connection || database.empty())
        return 0;
    auto rows = connection->query(
        "SELECT COALESCE(SUM(DATA_LENGTH + INDEX_LENGTH), 0) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?",
        { database });
    if (rows.is_error() || rows.value().empty() || !rows.value()[0][0])
        return 0;
    return std::strtoull(rows.value()[0][0]->c_str(), nullptr, 10);
}

std::string megabytes(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

std::string owner_text(std::string const& site)
{
    auto uid = siteservice::fOwnerOf(site);
    if (!uid)
        return "-";
    auto name = sys::user_name_of(*uid);
    return (!name.is_error() && name.value() ? *name.value() : "?") + " (" + std::to_string(*uid) + ")";
}

std::string created_text(std::string const& site)
{
    auto created = siteservice::fCreatedOf(site);
    if (!created)
        return "-";
    std::time_t when = static_cast<std::time_t>(*created);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&when));
    return text;
}

int list(Installation& installation, std::ostream& out)
{
    // Sizes of the databases only when the database answers; the rest without.
    (void)open_database(installation);
    auto names = sys::list_folder(installation.found.ApacheFolder + "vhosts").value_or({});
    std::sort(names.begin(), names.end());
    out << "Σελίδα\tΚάτοχος\tΔημιουργία\tΜέγεθος\n";
    for (auto const& name : names) {
        if (!modVhosts::fIsValidUserName(name))
            continue; // a site being removed, or nothing of the kit's
        auto const record = siteRecord::Read(installation.found.ApacheFolder, name).value_or(siteRecord::Record {});
        std::uint64_t const bytes = folder_bytes(siteRecord::fSiteRoot(installation.found.ApacheFolder, name))
            + database_bytes(installation.database.get(), record.database);
        out << name << "\t" << owner_text(name) << "\t" << created_text(name) << "\t" << megabytes(bytes);
        if (!siteRecord::fIsFinished(installation.found.ApacheFolder, name))
            out << "\t(η δημιουργία της δεν ολοκληρώθηκε)";
        out << "\n";
    }
    return Ok;
}

int remove(Installation& installation, std::string const& name, std::ostream& out, std::ostream& err)
{
    std::string const apache = installation.found.ApacheFolder;
    if (!siteRecord::fHasFolder(apache, name)) {
        err << "Δεν υπάρχει σελίδα " << name << ".\n";
        return Failed;
    }
    if (auto problem = open_database(installation); !problem.empty()) {
        err << problem << "\nΗ σελίδα " << name << " δεν αφαιρέθηκε.\n";
        return Failed;
    }
    if (auto removed = siteRemoval::RemoveSite(installation.context(), name, siteRemoval::Restart::Yes);
        removed.is_error()) {
        err << "Η σελίδα " << name << " δεν αφαιρέθηκε (δεν άλλαξε τίποτα): " << removed.error().message << "\n";
        return Failed;
    }
    (void)siteservice::ForgetSite(name);
    (void)modSiteList::WriteDomainsFile(apache, installation.found.SchoolDomain);
    out << "Η σελίδα " << name << " αφαιρέθηκε.\n";
    return Ok;
}

int new_password(Installation& installation, std::string const& name, std::ostream& out, std::ostream& err)
{
    std::string const apache = installation.found.ApacheFolder;
    auto const record = siteRecord::Read(apache, name);
    if (!siteRecord::fIsFinished(apache, name) || !record || !modSite::fIsSqlName(record->database)
        || !modSite::fIsSqlName(record->prefix)) {
        err << "Δεν υπάρχει σελίδα " << name << ".\n";
        return Failed;
    }
    if (auto problem = open_database(installation); !problem.empty()) {
        err << problem << "\n";
        return Failed;
    }
    std::string const password = siteSecrets::fRandomPassword();
    auto hash = db::bcrypt_hash(password);
    if (hash.is_error()) {
        err << "Δεν ήταν δυνατός ο ορισμός του κωδικού πρόσβασης: " << hash.error().message << "\n";
        return Failed;
    }
    auto set = modWordPress::fSetAdminPasswordHash(*installation.database, record->database, record->prefix, hash.value());
    if (set.is_error() || set.value() != 1) {
        err << "Δεν ήταν δυνατός ο ορισμός του κωδικού πρόσβασης: "
            << (set.is_error() ? db::error_text(set.error()) : "δεν βρέθηκε ο χρήστης admin") << "\n";
        return Failed;
    }
    out << "Νέος κωδικός πρόσβασης του admin της σελίδας " << name << ": " << password << "\n";
    return Ok;
}

}

int run(std::vector<std::string> const& args, std::ostream& out, std::ostream& err)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return Ok;
    }
    bool const with_name = args.size() == 2 && (args[0] == "remove" || args[0] == "password");
    if (!(args.size() == 1 && args[0] == "list") && !with_name) {
        err << kUsage;
        return Usage;
    }
    if (!sys::is_superuser()) {
        err << "morvane-sites: μόνο ο διαχειριστής (root) μπορεί να διαχειριστεί τις σελίδες.\n";
        return Failed;
    }
    if (with_name && !modVhosts::fIsValidUserName(args[1])) {
        err << "Δεν υπάρχει σελίδα " << args[1] << ".\n";
        return Failed;
    }
    Installation installation;
    if (auto problem = site::fCheckInstallationKey(installation.found, site::fReadKeyValue); !problem.empty()) {
        err << problem << "\n";
        return Failed;
    }
    if (args[0] == "list")
        return list(installation, out);
    if (args[0] == "remove")
        return remove(installation, args[1], out, err);
    return new_password(installation, args[1], out, err);
}

}
