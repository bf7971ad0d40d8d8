// The installation check (key values, school server ping) and the site list.

#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "tests/support/TestFolder.h"

#include <filesystem>

#include <algorithm>
#include <gtest/gtest.h>

using testsupport::TestFolder;

namespace {

// A test installation: the installation key under a temporary system root.
struct KeyValues {
    std::string domain, installation, ip;
};

void write_key(KeyValues const& values)
{
    using namespace modGeneral;
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, modMain::kInstallationKey);
    RegWriteString(HKEY_LOCAL_MACHINE, modMain::kInstallationKey, "Domain", values.domain);
    RegWriteString(HKEY_LOCAL_MACHINE, modMain::kInstallationKey, "Installation", values.installation);
    RegWriteString(HKEY_LOCAL_MACHINE, modMain::kInstallationKey, "IP", values.ip);
}

// The school server as FetchUrl would answer (already trimmed of blanks),
// one answer per address, with every request recorded.
struct FakeServer {
    FakeServer(std::string plain, std::string www) : plain_answer(std::move(plain)), www_answer(std::move(www)) { }
    std::string plain_answer, www_answer;
    std::vector<std::string> requests;
    modMain::PostFunction post()
    {
        return [this](std::string const& url, std::string const& body) {
            requests.push_back(url + " " + body);
            return url.starts_with("http://www.") ? www_answer : plain_answer;
        };
    }
};

}

struct KeyCase {
    char const* name;
    std::string domain;
    bool installation_exists;
    std::string expected_message; // "" when the check passes
};

class InstallationKey : public testing::TestWithParam<KeyCase> { };

TEST_P(InstallationKey, ChecksDomainAndFolder)
{
    TestFolder root(TestFolder::Root::Yes);
    std::string folder = root / "kit";
    if (GetParam().installation_exists)
        std::filesystem::create_directories(folder);
    write_key({ GetParam().domain, folder, "10.1.1.1" });
    FakeServer server { "OK", "OK" };
    modMain::Installation found;
    std::string expected = GetParam().expected_message;
    if (expected.ends_with(": "))
        expected += expected.starts_with("Ο φάκελος") ? folder : GetParam().domain;
    EXPECT_EQ(modMain::fCheckInstallation(found, server.post()), expected);
    if (expected.empty()) {
        EXPECT_EQ(found.SchoolDomain, GetParam().domain);
    } else {
        EXPECT_TRUE(server.requests.empty()) << "no ping after a failed key check";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallationKey,
    testing::Values(
        KeyCase { "LowerGrPasses", "example.gr", true, "" },
        KeyCase { "EmptyDomain", "", true,
            "Δεν βρέθηκε το αρχικό domain. Παρακαλώ εγκαταστήστε ξανά το Morvane Quintral" },
        KeyCase { "UpperGrIsWrong", "example.GR", true, "Το αρχικό domain δεν είναι σωστό: " },
        KeyCase { "OtherTopLevel", "example.com", true, "Το αρχικό domain δεν είναι σωστό: " },
        KeyCase { "MissingFolder", "example.gr", false,
            "Ο φάκελος εγκατάστασης του Morvane Quintral δεν είναι σωστός: " }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Installation, MissingKeyAsksToInstallAgain)
{
    TestFolder root(TestFolder::Root::Yes);
    FakeServer server { "OK", "OK" };
    modMain::Installation found;
    EXPECT_EQ(modMain::fCheckInstallation(found, server.post()),
        "Δεν βρέθηκε το αρχικό domain. Παρακαλώ εγκαταστήστε ξανά το Morvane Quintral");
}

TEST(Installation, EmptyInstallationValue)
{
    TestFolder root(TestFolder::Root::Yes);
    write_key({ "example.gr", "", "" });
    FakeServer server { "OK", "OK" };
    modMain::Installation found;
    EXPECT_EQ(modMain::fCheckInstallation(found, server.post()),
        "Δεν βρέθηκε ο φάκελος εγκατάστασης του Morvane Quintral");
}

TEST(Installation, FoldersGetExactlyOneSeparator)
{
    TestFolder root(TestFolder::Root::Yes);
    std::filesystem::create_directories(root / "kit");
    for (std::string value : { root / "kit", root / "kit/" }) {
        write_key({ "example.gr", value, "" });
        FakeServer server { "OK", "" };
        modMain::Installation found;
        ASSERT_EQ(modMain::fCheckInstallation(found, server.post()), "");
        EXPECT_EQ(found.InstallFolder, root / "kit/");
        EXPECT_EQ(found.ApacheFolder, root / "kit/apache/");
    }
}

TEST(Installation, HostsIpFromTheIpValue)
{
    struct Case {
        std::string value, expected;
    };
    for (auto const& c : std::vector<Case> {
             { "  192.168.1.10  ", "192.168.1.10" },
             { "10.0.0", "127.0.0.127" },
             { "", "127.0.0.127" },
             { "   ", "127.0.0.127" },
             { "a.b.c.d", "a.b.c.d" }, // the rule is only "three dots"
         })
        EXPECT_EQ(modMain::fHostsIpFrom(c.value), c.expected) << "IP value '" << c.value << "'";

    TestFolder root(TestFolder::Root::Yes);
    std::filesystem::create_directories(root / "kit");
    write_key({ "example.gr", root / "kit", " 192.168.1.10 " });
    FakeServer server { "OK", "" };
    modMain::Installation found;
    ASSERT_EQ(modMain::fCheckInstallation(found, server.post()), "");
    EXPECT_EQ(found.HostsIp, "192.168.1.10");
}

TEST(Installation, SchoolServerPing)
{
    struct Case {
        char const* what;
        std::string plain, www;
        bool passes;
        size_t requests;
    };
    TestFolder root(TestFolder::Root::Yes);
    std::filesystem::create_directories(root / "kit");
    write_key({ "example.gr", root / "kit", "" });
    for (auto const& c : std::vector<Case> {
             { "plain address answers", "OK", "", true, 1 },
             { "only www answers", "", "OK", true, 2 },
             { "OK with a line break is no answer", "OK\r\n", "OK\n", false, 2 },
             { "other text", "ok", "Not Found", false, 2 },
             { "nothing answers", "", "", false, 2 },
         }) {
        FakeServer server { c.plain, c.www };
        modMain::Installation found;
        std::string message = modMain::fCheckInstallation(found, server.post());
        if (c.passes)
            EXPECT_EQ(message, "") << c.what;
        else
            EXPECT_TRUE(message.starts_with("Δεν βρέθηκε εγκατεστημένο το Morvane Quintral.\nΟ διακομιστής του σχολείου δεν απαντά."))
                << c.what << ": " << message;
        ASSERT_EQ(server.requests.size(), c.requests) << c.what;
        EXPECT_EQ(server.requests[0], "http://example.gr/ping.php t=1");
        if (c.requests > 1) {
            EXPECT_EQ(server.requests[1], "http://www.example.gr/ping.php t=1");
        }
    }
}

TEST(ListSites, EntriesOfVhostsInLowerCaseWithTheDomain)
{
    TestFolder folder;
    std::filesystem::create_directories(folder / "apache/vhosts/Alpha");
    std::filesystem::create_directories(folder / "apache/vhosts/beta");
    folder.write("apache/vhosts/Alpha/site.finished", "1\n");
    folder.write("apache/vhosts/beta/site.finished", "1\n");
    // Neither a create cut short (no marker that it finished) nor a file is a site.
    std::filesystem::create_directories(folder / "apache/vhosts/gamma/htdocs");
    folder.write("apache/vhosts/Notes", "a plain file");

    modMain::StringList list { "", "left over" };
    modMain::ListSites(list, folder / "apache/", "Example.gr");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "");
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (modMain::StringList { "", "alpha.Example.gr", "beta.Example.gr" }));
}

TEST(ListSites, MissingVhostsFolderGivesAnEmptyList)
{
    TestFolder folder;
    modMain::StringList list { "", "x.example.gr" };
    modMain::ListSites(list, folder / "apache", "example.gr");
    EXPECT_EQ(list, modMain::StringList { "" });
}
