// The database administration tool on a server-mode installation, asked for
// from the school's LAN, from the server itself, and on a pupil's host: only
// a browser on the server, on the school's own host, gets it.

#include "installer/tests/SchoolNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace std::chrono_literals;

namespace {

class Adminer : public SchoolNetwork {
protected:
    void SetUp() override
    {
        SchoolNetwork::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (auto folder : { "home/teacher/Desktop", "opt" })
            modGeneral::CreateFolderPath(root + folder);
        environment = { { "KIT_SYSROOT", root }, { "HOME", root + "home/teacher" },
            { "XDG_DATA_HOME", root + "home/teacher/.local/share" }, { "ODBCSYSINI", root + "etc" } };
    }

    void TearDown() override
    {
        // The services run in the server's namespace: the removal stops them there.
        if (!environment.empty())
            in_server_probe({ "remove" });
        SchoolNetwork::TearDown();
    }

    testsupport::RunResult in_server_probe(std::vector<std::string> args)
    {
        args.insert(args.begin(), { "ip", "netns", "exec", ns("srv"), INSTALL_PROBE });
        return testsupport::run(args, environment, 120s);
    }

    // The answer's body and then its status code, from a host of the network.
    std::string get(std::string const& host, std::string const& name, std::string const& path)
    {
        return testsupport::run({ "ip", "netns", "exec", ns(host), "curl", "-s", "-m", "10", "-H", "Host: " + name, "-w",
                                    "\n%{http_code}", "http://10.200.7.6" + path })
            .output;
    }

    std::map<std::string, std::string> environment;
};

bool has_status(std::string const& answer, std::string const& code) { return answer.ends_with("\n" + code); }

}

TEST_F(Adminer, OnlyABrowserOnTheServerGetsItAndOnlyOnTheSchoolsOwnHost)
{
    auto installed = in_server_probe({ "run-server", std::string(MORVANE_BUILD_DIR) + "/dist/", root + "opt/MORVANE_WEB" });
    ASSERT_EQ(installed.status, 0) << installed.output;
    auto pupil = in_server_probe({ "pupil", "pupila" });
    ASSERT_EQ(pupil.status, 0) << pupil.output;

    // From the server itself, on the school's host and on the first block.
    for (std::string name : { "www.school.gr", "10.200.7.6" }) {
        std::string answer = get("srv", name, "/adminer/");
        EXPECT_TRUE(has_status(answer, "200")) << name << ": " << answer;
        EXPECT_NE(answer.find("Adminer"), std::string::npos) << name;
    }
    // Its session is kept in the kit's PHP folder under the system root,
    // never in the machine's own session folder.
    std::string const headers = testsupport::run({ "ip", "netns", "exec", ns("srv"), "curl", "-s", "-m", "10", "-o",
                                                     "/dev/null", "-D", "-", "http://10.200.7.6/adminer/" })
                                    .output;
    std::smatch cookie;
    ASSERT_TRUE(std::regex_search(headers, cookie, std::regex("Set-Cookie: adminer_sid=([0-9a-zA-Z,-]+)", std::regex::icase)))
        << headers;
    std::string const file = "sess_" + cookie[1].str();
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "opt/MORVANE_WEB/php/sessions/" + file)) << file;
    EXPECT_FALSE(std::filesystem::exists("/var/lib/php/sessions/" + file)) << file;

    // From a computer of the school's LAN: refused, though the site answers.
    std::string site = get("n2", "www.school.gr", "/");
    EXPECT_TRUE(has_status(site, "200")) << site;
    for (std::string name : { "www.school.gr", "10.200.7.6" }) {
        std::string answer = get("n2", name, "/adminer/");
        EXPECT_TRUE(has_status(answer, "403")) << name << ": " << answer;
        EXPECT_EQ(answer.find("Adminer"), std::string::npos) << name;
    }
    // A pupil's host has no such path, not even for the server.
    for (std::string host : { "srv", "n2" }) {
        std::string answer = get(host, "pupila.school.gr", "/adminer/");
        EXPECT_TRUE(has_status(answer, "404")) << host << ": " << answer;
        EXPECT_EQ(answer.find("Adminer"), std::string::npos) << host;
    }
}
