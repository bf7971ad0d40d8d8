// The site's values and its two templates, and the database login's texts.

#include "frontend/modDatabase.h"
#include "frontend/modMain.h"
#include "site/modSite.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <set>

using namespace modSite;
namespace ui = platform::ui;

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

TEST(modDatabase, ConnectionString)
{
    EXPECT_EQ(modDatabase::fConnectionString("4682"),
        "DRIVER={MySQL ODBC 3.51 Driver};SERVER=localhost;UID=root;PWD=4682;Port=7066;OPTION=18475;CHARSET=greek");
    EXPECT_EQ(modDatabase::fConnectionString("a;b}c"),
        "DRIVER={MySQL ODBC 3.51 Driver};SERVER=localhost;UID=root;PWD={a;b}}c};Port=7066;OPTION=18475;CHARSET=greek");
}

// A refused password asks again, as long as an answer comes; an empty answer
// or Cancel gives up; any other error is its own box's text.
TEST(modDatabase, PasswordPromptLoop)
{
    std::vector<std::string> tried;
    std::vector<std::string> answers { "first", "" };
    std::vector<ui::DialogRequest> prompts;
    ui::set_dialog_script([&](ui::DialogRequest const& r) {
        prompts.push_back(r);
        std::string a = answers[prompts.size() - 1];
        return ui::DialogResult { a.empty() ? ui::Answer::Cancel : ui::Answer::Ok, a };
    });
    modDatabase::Opener denied = [&](std::string const& connection) -> platform::ErrorOr<std::unique_ptr<platform::db::Connection>> {
        tried.push_back(connection.substr(connection.find("PWD="), connection.find(";Port") - connection.find("PWD=")));
        return platform::Error { 1045, "[28000] [ma-3.1.15]Access Denied for user 'root'@'localhost'" };
    };
    auto outcome = modDatabase::fOpenDatabase("4682", denied);
    EXPECT_EQ(outcome.kind, modDatabase::OpenOutcome::Kind::Cancelled);
    EXPECT_EQ(tried, (std::vector<std::string> { "PWD=4682", "PWD=first" }));
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].kind, ui::DialogRequest::Kind::Input);
    EXPECT_EQ(prompts[0].text, "Δεν ήταν δυνατή η σύνδεση στην τοπική βάση δεδομένων.\r\n\r\n"
                               "Παρακαλώ πληκτρολογήστε τον κωδικό πρόσβασης του χρήστη root.");
    EXPECT_EQ(prompts[0].title, "Απαιτείται ο κωδικός πρόσβασης του χρήστη root");
    EXPECT_EQ(prompts[0].default_value, "");
    EXPECT_FALSE(modMain::DbConnection);

    prompts.clear();
    auto other = modDatabase::fOpenDatabase("4682", [](std::string const&) -> platform::ErrorOr<std::unique_ptr<platform::db::Connection>> {
        return platform::Error { 2002, "[HY000] [ma-3.1.15]Can't connect to server on 'localhost' (115)" };
    });
    EXPECT_EQ(other.kind, modDatabase::OpenOutcome::Kind::Failed);
    EXPECT_EQ(other.message, "Δεν ήταν δυνατή η σύνδεση στην τοπική βάση δεδομένων: \r\n\r\n"
                             "2002//[ma-3.1.15]Can't connect to server on 'localhost' (115)");
    EXPECT_TRUE(prompts.empty());
    ui::set_dialog_script({});
}
