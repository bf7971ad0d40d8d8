#include "site/modWordPress.h"

#include "platform/db/Database.h"
#include "platform/sys/Files.h"
#include "platform/sys/PrivateStore.h"
#include "site/SiteInstallation.h"
#include "site/modSite.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace modWordPress {

namespace sys = platform::sys;

namespace {

std::uint64_t megabytes(std::string const& text, std::uint64_t fallback)
{
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > (1ull << 20))
        return fallback;
    return value << 20;
}

}

UploadCaps fUploadCaps(std::string const& fileMb, std::string const& siteMb)
{
    UploadCaps caps;
    caps.fileBytes = megabytes(fileMb, caps.fileBytes);
    caps.siteBytes = megabytes(siteMb, caps.siteBytes);
    return caps;
}

UploadCaps fUploadCaps()
{
    return fUploadCaps(site::fReadKeyValue("SiteUploadFileMB"), site::fReadKeyValue("SiteUploadSiteMB"));
}

Keys fMakeKeys()
{
    Keys keys;
    for (char const* name : { "AUTH_KEY", "SECURE_AUTH_KEY", "LOGGED_IN_KEY", "NONCE_KEY", "AUTH_SALT",
             "SECURE_AUTH_SALT", "LOGGED_IN_SALT", "NONCE_SALT" })
        keys.emplace_back(name, sys::random_password(64));
    return keys;
}

std::string fSiteSettings(Keys const& keys, UploadCaps const& caps)
{
    std::string text = "<?php\n// Made when the site was created: its keys and salts, and its upload caps.\nreturn [\n"
                       "    'keys' => [\n";
    for (auto const& [name, value] : keys)
        text += "        " + modSite::fPhpString(name) + " => " + modSite::fPhpString(value) + ",\n";
    text += "    ],\n    'upload_file_bytes' => " + std::to_string(caps.fileBytes) + ",\n    'upload_site_bytes' => "
        + std::to_string(caps.siteBytes) + ",\n];\n";
    return text;
}

platform::ErrorOr<void> LinkSharedCode(std::string const& siteFolder, std::string const& codeFolder)
{
    static constexpr char const* kOwn[] = { "wp-config.php", "wp-content", "wp-config-sample.php", ".htaccess",
        "readme.html", "license.txt" };
    auto names = sys::list_folder(codeFolder);
    if (names.is_error())
        return names.error();
    std::vector<std::string> sorted = names.value();
    std::sort(sorted.begin(), sorted.end());
    for (std::string const& name : sorted) {
        if (std::find(std::begin(kOwn), std::end(kOwn), name) != std::end(kOwn))
            continue;
        if (auto linked = sys::make_symlink(codeFolder + "/" + name, siteFolder + name); linked.is_error())
            return linked.error();
    }
    for (char const* shared : { "themes", "languages" }) {
        if (auto linked = sys::make_symlink(codeFolder + "/wp-content/" + shared, siteFolder + "wp-content/" + shared);
            linked.is_error())
            return linked.error();
    }
    return {};
}

platform::ErrorOr<void> GiveToWebServer(std::string const& folder)
{
    if (auto grouped = sys::change_group(folder, modSite::kWebServerGroup); grouped.is_error())
        return grouped.error();
    return sys::change_mode(folder, 02770);
}

platform::ErrorOr<std::int64_t> fSetAdminPasswordHash(platform::db::Connection& connection, std::string const& database,
    std::string const& prefix, std::string const& hash)
{
    if (!modSite::fIsSqlName(database) || !modSite::fIsSqlName(prefix))
        return platform::Error { EINVAL, "not a database or table name" };
    return connection.execute("UPDATE `" + database + "`.`" + prefix + "_users` SET `user_pass` = ? WHERE `user_login` = ?",
        { hash, modSite::kAdminUser });
}

}
