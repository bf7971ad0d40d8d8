// The site's values and its two templates, the names a pupil may not take,
// and the database login's text.

#include "site/modSite.h"
#include "site/modSiteDatabase.h"
#include "site/modVhosts.h"
#include "platform/sys/Files.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace modSite;


namespace {

SiteValues beta()
{
    return { "/opt/morvane/apache/vhosts/beta", "7066", "beta_1", "beta_1_joomla", "qkd", "beta.example.gr" };
}

}

// The two templates know different placeholders: %USER% only in db.sql,
// %DB_USER% only in configuration.php, and "%PREFIX" without its closing
// "%" in db.sql, so %PREFIX%_content there keeps a "%".
TEST(modSite, TemplatesGetTheirOwnPlaceholders)
{
    std::string const text = "%PATH%|%port%|%DB_USER%|%USER%|%DB_NAME%|%PREFIX%_content|%PREFIX_users|%SubDomain%";
    EXPECT_EQ(fFillConfiguration(text, beta()),
        "/opt/morvane/apache/vhosts/beta|7066|beta_1|%USER%|beta_1_joomla|qkd_content|%PREFIX_users|beta.example.gr");
    EXPECT_EQ(fFillDbScript(text, beta()),
        "/opt/morvane/apache/vhosts/beta|7066|%DB_USER%|beta_1|beta_1_joomla|qkd%_content|qkd_users|beta.example.gr");
    EXPECT_EQ(fFillConfiguration("", beta()), "");
}

TEST(modSite, FirstFreeNames)
{
    std::set<std::string> taken { "beta", "beta_1", "beta_joomla" };
    auto exists = [&](std::string const& name) { return taken.contains(name); };
    EXPECT_EQ(fFreeAccount("beta", exists), "beta_2");
    EXPECT_EQ(fFreeDatabase("beta", exists), "beta_1_joomla");
    EXPECT_EQ(fFreeAccount("gamma", exists), "gamma");
    EXPECT_EQ(fFreeDatabase("gamma", exists), "gamma_joomla");
}

TEST(modSite, PrefixDrawnAgainWhileTaken)
{
    std::vector<int> draws { 0, 1, 2, 0, 1, 2, 25, 24, 23 };
    size_t next = 0;
    SetLetterSource([&] { return draws[next++]; });
    std::vector<std::string> asked;
    auto prefix = fFreePrefix([&](std::string const& p) {
        asked.push_back(p);
        return p == "abc";
    });
    SetLetterSource({});
    EXPECT_EQ(prefix, "zyx");
    EXPECT_EQ(asked, (std::vector<std::string> { "abc", "abc", "zyx" }));
    std::string drawn = RandomLetters(300);
    EXPECT_EQ(drawn.size(), 300u);
    EXPECT_EQ(drawn.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    EXPECT_GT(std::set<char>(drawn.begin(), drawn.end()).size(), 20u);
}

TEST(modSite, QuotingForPhpAndSqlNames)
{
    EXPECT_EQ(fPhpString("4682"), "'4682'");
    EXPECT_EQ(fPhpString("it's\\"), "'it\\'s\\\\'");
    EXPECT_TRUE(fIsSqlName("beta_1_joomla"));
    for (char const* bad : { "", "beta'", "a`b", "a b", "Beta", "a-b" })
        EXPECT_FALSE(fIsSqlName(bad)) << bad;
}

TEST(modSiteDatabase, ConnectionString)
{
    EXPECT_EQ(modSiteDatabase::fConnectionString("4682"),
        "DRIVER={MySQL ODBC 3.51 Driver};SERVER=localhost;UID=root;PWD=4682;Port=7066;OPTION=18475;CHARSET=greek");
    EXPECT_EQ(modSiteDatabase::fConnectionString("a;b}c"),
        "DRIVER={MySQL ODBC 3.51 Driver};SERVER=localhost;UID=root;PWD={a;b}}c};Port=7066;OPTION=18475;CHARSET=greek");
}

// The server's own names and the system roles' are refused, and so are the
// school block's own host names; names that only start like one are not.
TEST(modVhosts, ReservedNames)
{
    std::string const apache = testsupport::make_current_test_folder() + "apache/";
    std::filesystem::create_directories(apache + "conf");
    (void)platform::sys::write_file(apache + "conf/tld.txt",
        "<VirtualHost %IP%:80>\n    ServerName %DOMAIN%\n    ServerAlias www.%DOMAIN% Intranet.%DOMAIN%\n"
        "    DocumentRoot \"%PATH%/htdocs\"\n</VirtualHost>\n");
    for (char const* name : { "www", "mail", "ftp", "admin", "root", "mysql", "localhost", "intranet" })
        EXPECT_TRUE(modVhosts::fIsReservedName(name, apache)) << name;
    for (char const* name : { "wwwbeta", "roots", "beta", "net", "domain" })
        EXPECT_FALSE(modVhosts::fIsReservedName(name, apache)) << name;
}
