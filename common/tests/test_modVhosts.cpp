// Virtual hosts and hosts lines on a test installation under a system root
// of the test's own.

#include "site/modVhosts.h"
#include "common/modGeneral.h"
#include "platform/service/Services.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
namespace sys = platform::sys;
using namespace modVhosts;

namespace {

std::string bytes_of(std::string const& path) { return sys::read_file(path).value_or("<missing>"); }

void put(std::string const& path, std::string const& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_FALSE(sys::write_file(path, bytes).is_error());
}

constexpr char kTemplate[] = "<VirtualHost 10.0.0.5:80>\r\n  ServerName %DOMAIN%\r\n  DocumentRoot \"%path%/htdocs\"\r\n"
                             "  ErrorLog \"%PATH%/htdocs/logs/%USER%.log\"\r\n</VirtualHost>";

class VhostsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::make_current_test_folder();
        root = folder + "root";
        apache = folder + "install/apache/";
        fs::create_directories(root + "/etc");
        setenv("KIT_SYSROOT", root.c_str(), 1);
        put(apache + "conf/vhosts.txt", kTemplate);
        put(apache + "conf/extra/httpd-vhosts.conf", "NameVirtualHost 10.0.0.5:80\r\n");
        // A stand-in web server under the test's root: it runs, and reloads.
        register_web_server({ "/bin/sleep", "600" }, { "/bin/true" });
    }
    void TearDown() override
    {
        (void)platform::service::remove_service(kApacheService);
        unsetenv("KIT_SYSROOT");
    }

    void register_web_server(std::vector<std::string> command, std::vector<std::string> reload)
    {
        platform::service::ServiceConfig config;
        config.name = kApacheService;
        config.command = std::move(command);
        config.reload_command = std::move(reload);
        ASSERT_FALSE(platform::service::register_service(config).is_error());
    }

    std::string hosts() const { return root + "/etc/hosts"; }
    std::string vhosts() const { return apache + "conf/extra/httpd-vhosts.conf"; }
    SiteHostPlace place() const { return { apache, "example.gr", "127.0.0.127" }; }

    std::string block_for(std::string const& user) const
    {
        std::string path = apache + "vhosts/" + user;
        return "<VirtualHost 10.0.0.5:80>\r\n  ServerName " + user + ".example.gr\r\n  DocumentRoot \"" + path
            + "/htdocs\"\r\n  ErrorLog \"" + path + "/htdocs/logs/" + user + ".log\"\r\n</VirtualHost>\r\n";
    }

    std::string folder, root, apache;
};

}

TEST(modVhostsNames, TheKitsUserNameRule)
{
    for (char const* good : { "a", "beta", "b2", "z0123456789abcde" })
        EXPECT_TRUE(fIsValidUserName(good)) << good;
    for (char const* bad : { "", "1abc", "Beta", "a-b", "a_b", "a.b", "../x", "a b", "abcdefghijklmnopq", "άλφα", "a\n" })
        EXPECT_FALSE(fIsValidUserName(bad)) << bad;
}

TEST(modVhostsNames, SchoolDomainsAreHostNames)
{
    for (char const* good : { "gymnasio.gr", "gymnasio-kos.gr", "1o-lykeio.kos.gr", "a.gr" })
        EXPECT_TRUE(fIsValidSchoolDomain(good)) << good;
    for (char const* bad : { "", ".gr", "a..gr", "-a.gr", "a-.gr", "a b.gr", "a\".gr", "a\n<Directory />.gr", "σχολείο.gr",
             "A.gr", "a/../b.gr", "a_b.gr" })
        EXPECT_FALSE(fIsValidSchoolDomain(bad)) << bad;
    EXPECT_FALSE(fIsValidSchoolDomain(std::string(64, 'a') + ".gr"));
    EXPECT_TRUE(fIsValidSchoolDomain(std::string(63, 'a') + ".gr"));
}

TEST(modVhostsLines, SplitAtLineFeedAsBytes)
{
    std::string folder = testsupport::make_current_test_folder();
    put(folder + "a", "one\r\ntwo\n\nthree");
    EXPECT_EQ(ReadLines(folder + "a"), (modGeneral::StringList { "", "one\r", "two", "", "three" }));
    put(folder + "b", "one\n");
    EXPECT_EQ(ReadLines(folder + "b"), (modGeneral::StringList { "", "one", "" }));
    put(folder + "c", "");
    EXPECT_EQ(ReadLines(folder + "c"), modGeneral::NewList());
    EXPECT_EQ(ReadLines(folder + "missing"), modGeneral::NewList());
}

// Beta with example.gr: the folders, the filled block after the existing
// text, the hosts line after an empty line, the progress texts in order.
TEST_F(VhostsTest, PupilsSiteHost)
{
    // Other lines stay byte for byte: a CR LF line, bytes that are no UTF-8,
    // no line break at the end.
    std::string const old_hosts = "127.0.0.1\tlocalhost\r\n# \xff\xfe odd\n10.1.1.1 other.example";
    put(hosts(), old_hosts);
    chmod(hosts().c_str(), 0444);
    std::vector<std::string> shown;
    std::string problem;
    EXPECT_EQ(CreateSiteHost("Beta", place(), [&](std::string const& text) { shown.push_back(text); }, &problem),
        SiteHostResult::Added) << problem;

    for (char const* sub : { "htdocs", "htdocs/logs", "htdocs/tmp" })
        EXPECT_TRUE(fs::is_directory(apache + "vhosts/beta/" + sub)) << sub;
    EXPECT_EQ(bytes_of(vhosts()), "NameVirtualHost 10.0.0.5:80\r\n" + block_for("beta"));
    EXPECT_EQ(bytes_of(hosts()), old_hosts + "\n\n127.0.0.127\tbeta.example.gr\t# joomla morvane\n");
    EXPECT_TRUE(sys::entry_info(hosts()).mode & 0200) << "attributes cleared";
    EXPECT_EQ(shown, (std::vector<std::string> { "Ενεργοποίηση subdomain", "Επανεκκίνηση υπηρεσίας" }));
}

TEST_F(VhostsTest, TwoSitesTwoBlocksTwoMarkedLines)
{
    put(hosts(), "127.0.0.1 localhost\n");
    ASSERT_EQ(CreateSiteHost("alpha", place()), SiteHostResult::Added);
    ASSERT_EQ(CreateSiteHost("beta", place()), SiteHostResult::Added);
    EXPECT_EQ(bytes_of(vhosts()), "NameVirtualHost 10.0.0.5:80\r\n" + block_for("alpha") + block_for("beta"));
    EXPECT_EQ(bytes_of(hosts()),
        "127.0.0.1 localhost\n\n\n127.0.0.127\talpha.example.gr\t# joomla morvane\n"
        "\n\n127.0.0.127\tbeta.example.gr\t# joomla morvane\n");
}

TEST_F(VhostsTest, MissingOrEmptyTemplateMakesOnlyTheFolders)
{
    put(hosts(), "127.0.0.1 localhost\n");
    for (bool empty : { false, true }) {
        if (empty)
            put(apache + "conf/vhosts.txt", "");
        else
            fs::remove(apache + "conf/vhosts.txt");
        std::string user = empty ? "gamma" : "delta";
        EXPECT_EQ(CreateSiteHost(user, place()), SiteHostResult::NoTemplate);
        EXPECT_TRUE(fs::is_directory(apache + "vhosts/" + user + "/htdocs/tmp"));
    }
    EXPECT_EQ(bytes_of(vhosts()), "NameVirtualHost 10.0.0.5:80\r\n");
    EXPECT_EQ(bytes_of(hosts()), "127.0.0.1 localhost\n");
}

TEST_F(VhostsTest, BadNamesMakeNothing)
{
    put(hosts(), "127.0.0.1 localhost\n");
    for (char const* bad : { "", "../../etc", "a b", "x;rm", "1st", "abcdefghijklmnopq" })
        EXPECT_EQ(CreateSiteHost(bad, place()), SiteHostResult::BadName) << bad;
    EXPECT_FALSE(fs::exists(apache + "vhosts"));
    EXPECT_EQ(bytes_of(vhosts()), "NameVirtualHost 10.0.0.5:80\r\n");
    EXPECT_EQ(bytes_of(hosts()), "127.0.0.1 localhost\n");
}

// A file that cannot be written is reported and left as it was.
TEST_F(VhostsTest, FailedAppendsAreReported)
{
    fs::remove(vhosts());
    fs::create_directories(vhosts()); // a folder where the file should be
    put(hosts(), "127.0.0.1 localhost\n");
    EXPECT_EQ(CreateSiteHost("beta", place()), SiteHostResult::VhostsNotWritten);
    EXPECT_EQ(bytes_of(hosts()), "127.0.0.1 localhost\n");

    fs::remove(vhosts());
    fs::remove(hosts());
    fs::create_directories(hosts());
    EXPECT_EQ(CreateSiteHost("beta", place()), SiteHostResult::HostsNotWritten);
    EXPECT_EQ(bytes_of(vhosts()), block_for("beta")) << "the virtual-host file is made when missing";
    EXPECT_FALSE(AddHostsEntry("x.example.gr", "127.0.0.127"));
    EXPECT_FALSE(UpdateSchoolHosts("example.gr", "127.0.0.127"));
}

// A web server that does not come back after the new virtual host is no
// success: the restart's words are handed on.
TEST_F(VhostsTest, FailedRestartIsReported)
{
    put(hosts(), "127.0.0.1 localhost\n");
    register_web_server({ "/bin/false" }, {});
    std::string problem;
    EXPECT_EQ(CreateSiteHost("beta", place(), {}, &problem), SiteHostResult::NotRestarted);
    EXPECT_FALSE(problem.empty());
    EXPECT_NE(bytes_of(vhosts()).find("beta.example.gr"), std::string::npos);
    EXPECT_NE(bytes_of(hosts()).find("beta.example.gr"), std::string::npos);
    put(apache + "conf/tld.txt", "<VirtualHost *:80>\r\n ServerName %DOMAIN%\r\n</VirtualHost>");
    EXPECT_FALSE(AddSchoolVirtualHost(apache, "school.example.gr"));
}

// The installer's domain step drops every marked line (any case) and every
// empty line, and ends with the school's two lines; its virtual host is the
// filled tld.txt.
TEST_F(VhostsTest, SchoolDomain)
{
    put(hosts(), "127.0.0.1 localhost\n\n\n10.0.0.5\told.example.gr\t# joomla morvane\n"
                 "::1 ip6-localhost\n\n10.0.0.5\tbeta.old.example.gr\t# JOOMLA Morvane\n");
    ASSERT_TRUE(CreateSiteHost("beta", place()) == SiteHostResult::Added);
    EXPECT_TRUE(UpdateSchoolHosts("school.example.gr", "10.0.0.5"));
    EXPECT_EQ(bytes_of(hosts()), "127.0.0.1 localhost\n::1 ip6-localhost\n\n"
                                 "10.0.0.5\twww.school.example.gr\t# joomla morvane\n"
                                 "10.0.0.5\tschool.example.gr\t# joomla morvane\n");

    EXPECT_FALSE(AddSchoolVirtualHost(apache, "school.example.gr")) << "no tld.txt";
    put(apache + "conf/tld.txt", "<VirtualHost 10.0.0.5:80>\r\n ServerName %DOMAIN%\r\n DocumentRoot \"%PATH%/htdocs\"\r\n</VirtualHost>");
    std::string before = bytes_of(vhosts());
    EXPECT_TRUE(AddSchoolVirtualHost(apache, "school.example.gr"));
    EXPECT_EQ(bytes_of(vhosts()), before + "<VirtualHost 10.0.0.5:80>\r\n ServerName school.example.gr\r\n DocumentRoot \""
            + folder + "install/apache/htdocs\"\r\n</VirtualHost>\r\n");
}

// A writer killed with SIGKILL at random moments leaves the old or a new
// hosts file: the first lines as they were, followed by whole entries only.
TEST_F(VhostsTest, KillDuringHostsRewriteLeavesOldOrNew)
{
    std::string original = "127.0.0.1 localhost\n";
    for (int i = 0; i < 3000; ++i)
        original += "10.9." + std::to_string(i / 250) + "." + std::to_string(i % 250) + "\thost" + std::to_string(i) + ".lan\n";
    put(hosts(), original);
    std::string const entry = "\n\n127.0.0.127\tkill.example.gr\t# joomla morvane\n";
    std::mt19937 random(4682);
    size_t last = 0;
    for (int round = 0; round < 12; ++round) {
        auto pid = sys::spawn({ HOSTS_WRITER, "kill.example.gr" });
        ASSERT_FALSE(pid.is_error());
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 150));
        ASSERT_FALSE(sys::kill(pid.value(), sys::Force::Yes).is_error());
        ASSERT_EQ(sys::wait_for(pid.value(), std::chrono::seconds(10)).value(), 128 + 9);

        std::string now = bytes_of(hosts());
        ASSERT_EQ(now.compare(0, original.size(), original), 0) << "round " << round;
        std::string rest = now.substr(original.size());
        ASSERT_EQ(rest.size() % entry.size(), 0u) << "round " << round;
        for (size_t at = 0; at < rest.size(); at += entry.size())
            ASSERT_EQ(rest.compare(at, entry.size(), entry), 0) << "round " << round;
        EXPECT_GE(rest.size(), last);
        last = rest.size();
    }
    EXPECT_GT(last, 0u) << "the writer never finished a rewrite";
}
