#pragma once

// The values of one pupil's site and the two templates of base.zip filled
// with them: plain text work, no files, no database.

#include <functional>
#include <string>

namespace modSite {

inline constexpr char kPort[] = "7066";          // the installation's MariaDB port
inline constexpr char kDefaultPassword[] = "4682"; // every password setting when absent
inline constexpr char kAdminUser[] = "admin";
inline constexpr char kWebServerGroup[] = "www-data"; // the group Apache serves the sites as

// What the templates get.
struct SiteValues {
    std::string sitePath;   // ApacheFolder + "vhosts/" + user, no "/" at the end
    std::string port;       // "7066"
    std::string dbAccount;  // user, or user_1, user_2, ...
    std::string dbName;     // user_joomla, or user_1_joomla, ...
    std::string prefix;     // three random letters
    std::string subDomain;  // user + "." + the school domain, in lower case
};

// configuration.php: %PATH% %PORT% %DB_USER% %DB_NAME% %PREFIX% %SUBDOMAIN%.
std::string fFillConfiguration(std::string const& text, SiteValues const&);
// db.sql: %PATH% %PORT% %USER% %DB_NAME% "%PREFIX" (no closing "%")
// %SUBDOMAIN%. So %PREFIX%_content becomes the prefix followed by "%_content"
// there, and %PREFIX_content the prefix followed by "_content".
std::string fFillDbScript(std::string const& text, SiteValues const&);

using Exists = std::function<bool(std::string const&)>;
// user, user_1, user_2, ...: the first that does not exist.
std::string fFreeAccount(std::string const& user, Exists const& exists);
// user_joomla, user_1_joomla, user_2_joomla, ...
std::string fFreeDatabase(std::string const& user, Exists const& exists);
// Three letters drawn again while some table name starts with them.
std::string fFreePrefix(Exists const& exists);

// `count` letters, each drawn uniformly from a-z (seeded from the clock).
std::string RandomLetters(int count);
// Tests: the source of the letters' draws (0..25); empty puts the clock's back.
void SetLetterSource(std::function<int()>);

// A text as a PHP single-quoted string literal.
std::string fPhpString(std::string const& text);

// True for the names the account and database loops make (a-z, 0-9, "_"),
// the only ones that go into SQL text.
bool fIsSqlName(std::string const& name);

}
