// The privileged steps carried out in the front end's own process.

#include "site/CSiteInstaller.h"

#include "platform/db/Database.h"
#include "platform/db/PasswordHash.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"
#include "platform/sys/SystemRoot.h"
#include "site/SiteArchive.h"
#include "site/SiteRecord.h"
#include "site/SiteRemoval.h"
#include "site/SiteSecrets.h"
#include "site/modSite.h"
#include "site/modSiteDatabase.h"
#include "site/modWordPress.h"

#include <cerrno>

namespace {

namespace db = platform::db;
namespace sys = platform::sys;
using Status = SiteInstallResult::Status;

void show(SiteProgress const& progress, std::string const& text)
{
    if (progress.show)
        progress.show(text);
}

SiteInstallResult failed(Status status, std::string detail = {})
{
    SiteInstallResult result;
    result.status = status;
    result.detail = std::move(detail);
    return result;
}

// A file that could not be written: the disk full, or another failure.
SiteInstallResult not_written(platform::Error const& error, std::string const& path)
{
    return failed(error.code == ENOSPC ? Status::DiskFull : Status::FileNotWritten, path);
}

// Reads the template (missing: empty), fills it, writes it back whole, as bytes.
platform::ErrorOr<void> fill_template(std::string const& path,
    std::string (*fill)(std::string const&, modSite::SiteValues const&), modSite::SiteValues const& values)
{
    auto bytes = sys::read_file(path);
    return sys::replace_link_target_atomically(path, fill(bytes.is_error() ? std::string() : bytes.value(), values));
}

}

void CLocalSiteInstaller::start_admin_hash(SiteRequest const& request)
{
    if (m_adminHash.valid())
        return;
    m_adminPassword = !m_context.siteAdminPassword.empty() ? m_context.siteAdminPassword
        : !request.adminPassword.empty()                   ? request.adminPassword
                                                           : siteSecrets::fRandomPassword();
    m_adminHash = std::async(std::launch::async, [password = m_adminPassword] { return db::bcrypt_hash(password); });
}

void CLocalSiteInstaller::take_away(std::string const& user)
{
    (void)siteRemoval::RemoveSite(m_context, user, siteRemoval::Restart::Yes);
}

SiteHostOutcome CLocalSiteInstaller::CreateSiteHost(SiteRequest const& request, SiteProgress const& progress)
{
    start_admin_hash(request);
    SiteHostOutcome outcome;
    std::string const user = sys::to_lower_ascii(request.userName);
    if (!modVhosts::fIsValidUserName(user)) {
        outcome.result = modVhosts::SiteHostResult::BadName;
        return outcome;
    }
    if (siteRecord::fIsFinished(m_context.apacheFolder, user)) {
        outcome.refusal = SiteHostOutcome::Refusal::Exists;
        return outcome;
    }
    // What a create of this name that was cut short made goes first, so that
    // there is never a second block or hosts line.
    if (auto removed = siteRemoval::RemoveSite(m_context, user, siteRemoval::Restart::No); removed.is_error()) {
        outcome.result = modVhosts::SiteHostResult::VhostsNotWritten;
        outcome.detail = removed.error().message;
        return outcome;
    }
    outcome.result = modVhosts::CreateSiteHost(user, { m_context.apacheFolder, m_context.schoolDomain, m_context.hostsIp },
        progress.show, &outcome.detail);
    if (outcome.result != modVhosts::SiteHostResult::Added)
        take_away(user);
    return outcome;
}

SiteInstallResult CLocalSiteInstaller::InstallSite(SiteRequest const& request, SiteProgress const& progress)
{
    std::string const user = sys::to_lower_ascii(request.userName);
    if (!modVhosts::fIsValidUserName(user))
        return failed(Status::BadName);
    auto result = install(request, progress);
    if (result.status != Status::Installed)
        take_away(user);
    return result;
}

SiteInstallResult CLocalSiteInstaller::install(SiteRequest const& request, SiteProgress const& progress)
{
    std::string const user = sys::to_lower_ascii(request.userName);
    start_admin_hash(request);
    std::string const baseZip = m_context.programFolder + "base.zip";
    std::string const siteRoot = m_context.apacheFolder + "vhosts/" + user;
    std::string const siteFolder = siteRoot + "/htdocs/";

    // 1-3. The archive into the site folder, progress as text.
    if (sys::entry_info(baseZip).kind == sys::EntryKind::Missing)
        return failed(Status::NoBaseZip);
    show(progress, "Υπολογισμός αρχείων...");
    show(progress, "Εξαγωγή αρχείων...");
    switch (siteArchive::fUnpack(baseZip, siteFolder, "Joomla!", progress.show)) {
    case siteArchive::Unpacked::Done:
        break;
    case siteArchive::Unpacked::NoRoom:
        return failed(Status::DiskFull, siteFolder);
    case siteArchive::Unpacked::Failed:
        return failed(Status::UnzipFailed);
    }

    // 4-6. The names, each asked of the server once per candidate.
    show(progress, "Ρύθμιση βάσης δεδομένων");
    db::Connection* connection = m_context.connection;
    if (!connection)
        return failed(Status::NoConnection);
    modSite::SiteValues values;
    values.sitePath = siteRoot;
    values.port = modSite::kPort;
    values.dbAccount = modSite::fFreeAccount(user, [&](auto const& name) {
        return modSiteDatabase::DbUserExists(connection, name);
    });
    values.dbName = modSite::fFreeDatabase(user, [&](auto const& name) {
        return modSiteDatabase::DbSchemaExists(connection, name);
    });
    values.prefix = modSite::fFreePrefix([&](auto const& prefix) {
        return modSiteDatabase::TablePrefixExists(connection, prefix);
    });
    values.subDomain = sys::to_lower_ascii(user + "." + m_context.schoolDomain);
    // Only these shapes ever reach SQL text (identifiers cannot be bound).
    if (!modSite::fIsSqlName(values.dbAccount) || !modSite::fIsSqlName(values.dbName)
        || !modSite::fIsSqlName(values.prefix))
        return failed(Status::BadName);

    // What is made from here on belongs to this site: recorded first.
    if (auto recorded = siteRecord::Write(m_context.apacheFolder, user, { values.dbAccount, values.dbName, values.prefix });
        recorded.is_error())
        return not_written(recorded.error(), siteRoot + "/site.record");

    // 7-8. The templates; the site's database password, keys and caps beside
    // them, each readable by its owner and the web server's group only.
    for (auto const& [file, fill] : { std::pair { "configuration.php", &modSite::fFillConfiguration },
             std::pair { "db.sql", &modSite::fFillDbScript } })
        if (auto filled = fill_template(siteFolder + file, fill, values); filled.is_error())
            return not_written(filled.error(), siteFolder + file);
    auto write_secret = [](std::string const& path, std::string const& text) -> platform::ErrorOr<void> {
        if (auto written = sys::replace_file_atomically(path, text, sys::Durability::Sync, 0640); written.is_error())
            return written.error();
        return sys::change_group(path, modSite::kWebServerGroup);
    };
    std::string const sitePassword
        = m_context.siteDbPassword.empty() ? siteSecrets::fRandomPassword() : m_context.siteDbPassword;
    std::string const passwordFile = siteFolder + "dbpassword.php";
    if (auto written = write_secret(passwordFile, "<?php return " + modSite::fPhpString(sitePassword) + ";\n");
        written.is_error())
        return not_written(written.error(), passwordFile);
    std::string const settingsFile = siteFolder + modWordPress::kSiteSettingsFile;
    if (auto written
        = write_secret(settingsFile, modWordPress::fSiteSettings(modWordPress::fMakeKeys(), m_context.uploadCaps));
        written.is_error())
        return not_written(written.error(), settingsFile);
    // WordPress's code is Debian's, shared by every site; the site writes
    // only its uploads and temporary files.
    if (auto linked = modWordPress::LinkSharedCode(siteFolder, sys::wordpress_folder()); linked.is_error())
        return not_written(linked.error(), siteFolder);
    for (std::string const& folder : { siteFolder + "wp-content/uploads", siteFolder + "tmp" }) {
        if (auto given = modWordPress::GiveToWebServer(folder); given.is_error())
            return not_written(given.error(), folder);
    }

    // 9. The SQL through the client; a failed load fails the installation.
    show(progress, "Φόρτωση βάσης δεδομένων...");
    auto loaded = modSiteDatabase::RunMysqlScript(m_context.installFolder + "mysql/bin/mysql", m_context.rootPassword,
        siteFolder + "db.sql", progress.idle);
    if (loaded.is_error())
        return failed(Status::ScriptFailed, loaded.error().message);

    // 10. The account for any host and for localhost, with every right on its
    // database. The password goes in as its server-side hash, asked for with
    // a bound parameter, so it never becomes SQL text.
    auto hashed = connection->query("SELECT PASSWORD(?)", { sitePassword });
    if (hashed.is_error() || hashed.value().empty() || !hashed.value()[0][0])
        return failed(Status::GrantsFailed, hashed.is_error() ? hashed.error().message : "PASSWORD()");
    std::string const hash = *hashed.value()[0][0];
    if (hash.find_first_not_of("*0123456789ABCDEFabcdef") != std::string::npos)
        return failed(Status::GrantsFailed, "PASSWORD()");
    for (std::string const& grant : {
             "GRANT USAGE ON *.* TO '" + values.dbAccount + "'@'%' IDENTIFIED BY PASSWORD '" + hash + "'",
             "GRANT USAGE ON *.* TO '" + values.dbAccount + "'@'localhost' IDENTIFIED BY PASSWORD '" + hash + "'",
             "GRANT ALL PRIVILEGES ON `" + values.dbName + "`.* TO '" + values.dbAccount + "'@'%' WITH GRANT OPTION",
         }) {
        if (auto granted = connection->execute(grant); granted.is_error())
            return failed(Status::GrantsFailed, granted.error().message);
    }
    // The local account of the same name gets the rights too: a client on
    // this machine is that account, not the "%" one.
    if (auto granted = connection->execute("GRANT ALL PRIVILEGES ON `" + values.dbName + "`.* TO '" + values.dbAccount
                + "'@'localhost' WITH GRANT OPTION");
        granted.is_error())
        return failed(Status::GrantsFailed, granted.error().message);

    // The administrator's password from the setting, as password_hash stores it.
    auto adminHash = m_adminHash.get();
    if (adminHash.is_error())
        return failed(Status::AdminNotSet, adminHash.error().message);
    auto set = modWordPress::fSetAdminPasswordHash(*connection, values.dbName, values.prefix, adminHash.value());
    if (set.is_error())
        return failed(Status::AdminNotSet, set.error().message);
    if (set.value() != 1)
        return failed(Status::AdminNotSet, "admin: " + std::to_string(set.value()));

    // Last: from now on the name has a site.
    if (auto finished = siteRecord::MarkFinished(m_context.apacheFolder, user); finished.is_error())
        return not_written(finished.error(), siteRoot + "/site.finished");

    SiteInstallResult result;
    result.dbAccount = values.dbAccount;
    result.dbName = values.dbName;
    result.prefix = values.prefix;
    result.adminPassword = m_adminPassword;
    return result;
}
