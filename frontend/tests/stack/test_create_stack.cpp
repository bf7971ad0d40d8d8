// The create command end to end against the real servers of a test
// installation (Apache with PHP on a loopback address, MariaDB on 7066,
// unixODBC), started by the test from the built packages.

#include "frontend/modMain.h"
#include "site/modSite.h"
#include "frontend/tests/stack/SiteStack.h"
#include "platform/http/Http.h"
#include "platform/registry/Registry.h"
#include "platform/sys/Files.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using stacktest::SiteStack;

namespace {

std::string const kSuccess = "Ο νέος χρήστης δημιουργήθηκε. Τα στοιχεία σύνδεσης για την σελίδα διαχείρισης είναι:\r\n\r\n"
                             "Όνομα χρήστη: admin\r\nΚωδικός πρόσβασης: ";

#define START_STACK(site)                                   \
    do {                                                    \
        ASSERT_TRUE((site).ok()) << (site).stack().error(); \
    } while (false)

std::string messages(std::vector<stacktest::Box> const& boxes)
{
    std::string all;
    for (auto const& box : boxes)
        all += "[" + box.title + "] " + box.text + "\n";
    return all;
}

// GET through the kit's own HTTP client: the name is resolved by the kit's
// hosts file under the system root, as the pupils' browsers do with theirs.
platform::http::Response get(std::string const& url)
{
    auto client = platform::http::Client::create();
    EXPECT_FALSE(client.is_error());
    auto answer = client.value().perform({ platform::http::Method::Get, url, {}, {}, platform::http::HttpVersion::Http11, {} });
    EXPECT_FALSE(answer.is_error()) << url << ": " << (answer.is_error() ? answer.error().message : "");
    return answer.is_error() ? platform::http::Response {} : answer.value();
}

}

class CreateStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::getuid() != 0)
            GTEST_SKIP() << "the web stack needs root";
        m_site = std::make_unique<SiteStack>();
        site = m_site.get();
        ASSERT_TRUE(site->ok()) << site->stack().error();
    }
    void TearDown() override { m_site.reset(); }
    std::unique_ptr<SiteStack> m_site;
    SiteStack* site = nullptr;
};

// " Beta ": folders, virtual host, hosts line, database, account, tables
// with the prefix, both templates filled; the site answers through Apache
// with PHP reading its database, and its administrator logs in with admin
// and the password the pupil typed.
TEST_F(CreateStack, PupilsSiteEndToEnd)
{
    site->create(" Beta ", " Kal0-Sxoleio ");
    ASSERT_EQ(site->boxes.size(), 1u) << messages(site->boxes);
    EXPECT_EQ(site->boxes[0].title, "Στοιχεία σύνδεσης");
    EXPECT_EQ(site->boxes[0].text, kSuccess + "Kal0-Sxoleio");
    std::string const domain = "beta." + site->stack().domain();
    EXPECT_EQ(modMain::SiteList, (modMain::StringList { "", domain }));

    std::string const root = site->apache() + "vhosts/beta";
    for (char const* sub : { "/htdocs", "/htdocs/logs", "/htdocs/tmp" })
        EXPECT_TRUE(fs::is_directory(root + sub)) << sub;
    std::string vhosts = site->read(site->apache() + "conf/extra/httpd-vhosts.conf");
    EXPECT_NE(vhosts.find("ServerName " + domain + "\n"), std::string::npos) << vhosts;
    EXPECT_NE(vhosts.find("DocumentRoot \"" + root + "/htdocs\""), std::string::npos) << vhosts;
    std::string hosts = site->read(site->hosts_file());
    EXPECT_NE(hosts.find("\n\n" + site->stack().address() + "\t" + domain + "\t# joomla morvane\n"), std::string::npos) << hosts;

    // The database, the account and its password, the tables with one prefix.
    EXPECT_TRUE(site->has_row("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", { "beta_joomla" }));
    EXPECT_TRUE(site->has_row("SELECT 1 FROM mysql.user WHERE User = ? AND Host = '%'", { "beta" }));
    EXPECT_TRUE(site->has_row("SELECT 1 FROM mysql.user WHERE User = ? AND Host = 'localhost'", { "beta" }));
    std::string const dbPassword = site->site_db_password("beta");
    EXPECT_EQ(dbPassword.size(), 12u) << "a random password of its own";
    EXPECT_TRUE(site->connect("beta", dbPassword)) << "the site's account opens with its password";
    EXPECT_FALSE(site->connect("beta", "4682"));
    auto tables = site->root().query("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?", { "beta_joomla" });
    ASSERT_FALSE(tables.is_error());
    ASSERT_GE(tables.value().size(), 2u);
    std::string prefix = tables.value()[0][0]->substr(0, 3);
    for (auto const& row : tables.value())
        EXPECT_EQ(row[0]->substr(0, 4), prefix + "_") << *row[0];
    EXPECT_TRUE(site->has_row("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?",
        { "beta_joomla", prefix + "_posts" }));

    // Both templates filled: no placeholder of theirs is left.
    std::string config = site->read(root + "/htdocs/configuration.php");
    std::string script = site->read(root + "/htdocs/db.sql");
    for (char const* placeholder : { "%PATH%", "%PORT%", "%DB_USER%", "%DB_NAME%", "%PREFIX%", "%SUBDOMAIN%" })
        EXPECT_EQ(config.find(placeholder), std::string::npos) << placeholder;
    for (char const* placeholder : { "%PATH%", "%PORT%", "%USER%", "%DB_NAME%", "%PREFIX", "%SUBDOMAIN%" })
        EXPECT_EQ(script.find(placeholder), std::string::npos) << placeholder;
    EXPECT_NE(config.find("beta_joomla"), std::string::npos);
    EXPECT_NE(script.find(prefix + "_posts"), std::string::npos);

    // Through Apache, by the kit's hosts file: PHP reads the database.
    auto home = get("http://" + domain + "/");
    EXPECT_EQ(home.status, 200) << home.body;

    // The administrator logs in with the password the pupil typed (what the
    // site is for is in test_wordpress_stack.cpp).
    std::string const jar = site->stack().system_root() + "/cookies.txt";
    EXPECT_EQ(stacktest::wordpress_login(site->stack(), domain, "wrong", jar).status, 200);
    EXPECT_EQ(stacktest::wordpress_login(site->stack(), domain, "Kal0-Sxoleio", jar).status, 302);
}

// Taken names: the account beta taken gives beta_1 (its database stays
// beta_joomla); the database beta_joomla taken gives beta_1_joomla; a prefix
// that some table starts with is drawn again.
TEST_F(CreateStack, TakenNamesAreNotReused)
{
    auto& root = site->root();
    ASSERT_FALSE(root.execute("CREATE USER 'gamma'@'%' IDENTIFIED BY 'x'").is_error());
    ASSERT_FALSE(root.execute("CREATE DATABASE delta_joomla").is_error());
    ASSERT_FALSE(root.execute("CREATE TABLE delta_joomla.abc_taken (a INT)").is_error());

    site->create("gamma");
    EXPECT_EQ(site->boxes.size(), 1u) << messages(site->boxes);
    EXPECT_TRUE(site->has_row("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = 'gamma_joomla'"));
    EXPECT_TRUE(site->has_row("SELECT 1 FROM mysql.db WHERE User = 'gamma_1' AND Db = 'gamma_joomla'"));
    EXPECT_TRUE(site->connect("gamma_1", site->site_db_password("gamma")));

    // The first prefix drawn is abc (taken), the next one xyz.
    std::vector<int> draws { 0, 1, 2, 23, 24, 25 };
    size_t next = 0;
    modSite::SetLetterSource([&] { return draws[next < draws.size() ? next++ : 0]; });
    site->boxes.clear();
    site->create("delta");
    modSite::SetLetterSource({});
    EXPECT_EQ(site->boxes.size(), 1u) << messages(site->boxes);
    EXPECT_TRUE(site->has_row("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'delta_1_joomla' "
                              "AND TABLE_NAME = 'xyz_posts'"));
    EXPECT_TRUE(site->has_row("SELECT 1 FROM mysql.db WHERE User = 'delta' AND Db = 'delta_1_joomla'"));
}

// Two sites: two blocks and two marked lines; both answer. With nothing
// typed and no school setting, each gets random database and admin
// passwords of its own, and neither opens the other.
TEST_F(CreateStack, TwoSitesAnswerSideBySide)
{
    std::string before = site->read(site->apache() + "conf/extra/httpd-vhosts.conf");
    site->create("epsilon");
    site->create("zeta");
    ASSERT_EQ(site->boxes.size(), 2u) << messages(site->boxes);
    std::string const adminE = site->boxes[0].text.substr(kSuccess.size());
    std::string const adminZ = site->boxes[1].text.substr(kSuccess.size());
    EXPECT_EQ(adminE.size(), 12u);
    EXPECT_NE(adminE, adminZ);
    std::string const dbE = site->site_db_password("epsilon"), dbZ = site->site_db_password("zeta");
    EXPECT_NE(dbE, dbZ);
    EXPECT_NE(dbE, adminE);
    EXPECT_TRUE(site->connect("epsilon", dbE));
    EXPECT_FALSE(site->connect("epsilon", dbZ));
    std::string const jar = site->stack().system_root() + "/cookies.txt";
    std::string const zeta = "zeta." + site->stack().domain();
    EXPECT_EQ(stacktest::wordpress_login(site->stack(), zeta, adminE, jar).status, 200) << "epsilon's password does not open zeta";
    EXPECT_EQ(stacktest::wordpress_login(site->stack(), zeta, adminZ, jar).status, 302);
    std::string after = site->read(site->apache() + "conf/extra/httpd-vhosts.conf");
    auto e = after.find("ServerName epsilon.", before.size());
    auto z = after.find("ServerName zeta.", before.size());
    EXPECT_TRUE(e != std::string::npos && z != std::string::npos && e < z);
    for (char const* name : { "epsilon", "zeta" })
        EXPECT_EQ(get("http://" + std::string(name) + "." + site->stack().domain() + "/").status, 200) << name;
}

// No base.zip beside the front end, or no vhosts.txt: the Part's boxes and no
// site.
TEST_F(CreateStack, MissingArchiveOrTemplate)
{
    std::string kit = site->context().programFolder;
    site->context().programFolder = site->stack().system_root() + "/empty-kit/";
    fs::create_directories(site->context().programFolder);
    site->create("eta");
    site->context().programFolder = kit;
    ASSERT_EQ(site->boxes.size(), 2u) << messages(site->boxes);
    EXPECT_EQ(site->boxes[0].text, "Δεν βρέθηκε το αρχείο base.zip");
    EXPECT_EQ(site->boxes[1].text, "Δεν ήταν δυνατή η εγκατάσταση του Joomla!");
    EXPECT_FALSE(site->has_row("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = 'eta_joomla'"));

    site->boxes.clear();
    std::string const vhosts_txt = site->apache() + "conf/vhosts.txt";
    fs::rename(vhosts_txt, vhosts_txt + ".away");
    site->create("theta");
    fs::rename(vhosts_txt + ".away", vhosts_txt);
    ASSERT_EQ(site->boxes.size(), 1u) << messages(site->boxes);
    EXPECT_EQ(site->boxes[0].text, "Δεν ήταν δυνατή η δημιουργία του λογαριασμού");
    EXPECT_EQ(site->read(site->apache() + "conf/extra/httpd-vhosts.conf").find("theta"), std::string::npos);
}

// The school's settings for the site account and the administrator (shared
// by every site then): the grants and the administrator's stored hash
// follow them, also over a password the pupil typed, and the box shows the
// one set.
TEST(CreateStackSettings, PasswordsFromTheSettings)
{
    testsupport::WebStackOptions options;
    options.site_db_password = "d'b;pw\\";
    options.site_admin_password = "Διαχ-9";
    if (::getuid() != 0)
        GTEST_SKIP() << "the web stack needs root";
    SiteStack site(options);
    START_STACK(site);
    site.create("lambda", "typed");
    ASSERT_EQ(site.boxes.size(), 1u) << messages(site.boxes);
    EXPECT_EQ(site.boxes[0].text, kSuccess + "Διαχ-9");
    EXPECT_TRUE(site.connect("lambda", "{d'b;pw\\}"));
    EXPECT_FALSE(site.connect("lambda", "4682"));
    std::string const password_file = site.apache() + "vhosts/lambda/htdocs/dbpassword.php";
    EXPECT_EQ(site.read(password_file), "<?php return 'd\\'b;pw\\\\';\n");
    EXPECT_EQ(fs::status(password_file).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string const domain = "lambda." + site.stack().domain();
    EXPECT_EQ(get("http://" + domain + "/").status, 200);
    std::string const jar = site.stack().system_root() + "/cookies.txt";
    EXPECT_EQ(stacktest::wordpress_login(site.stack(), domain, "typed", jar).status, 200) << "the school's setting wins";
    EXPECT_EQ(stacktest::wordpress_login(site.stack(), domain, "Διαχ-9", jar).status, 302);
}

// A virtual-host template that Apache cannot parse: the server does not come
// back, and the command says so with Apache's words instead of a success.
TEST_F(CreateStack, WebServerThatDoesNotComeBackIsReported)
{
    std::string const vhosts_txt = site->apache() + "conf/vhosts.txt";
    ASSERT_FALSE(platform::sys::write_file(vhosts_txt, "<VirtualHost %IP%:80>\nServerNam %DOMAIN%\n").is_error());
    site->create("mu");
    ASSERT_EQ(site->boxes.size(), 1u) << messages(site->boxes);
    EXPECT_EQ(site->boxes[0].text.rfind("Δεν ήταν δυνατή η δημιουργία του λογαριασμού\r\n\r\nΔεν ήταν δυνατή η "
                                        "επανεκκίνηση του διακομιστή ιστοσελίδων:\r\n", 0),
        0u)
        << site->boxes[0].text;
    EXPECT_FALSE(site->has_row("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = 'mu_joomla'"));
}
