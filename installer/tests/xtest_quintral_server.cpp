// The real installer in server mode, inside the school network of
// namespaces the test makes (the machine's own network is never touched):
// clicked through with real input, the leased address turned fixed, the
// second address proposed and added, the web server on it reachable from
// the school's subnet only; the uninstall removes the second address.

#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "installer/modWebServices.h"
#include "installer/tests/SchoolNetwork.h"
#include "platform/service/Services.h"
#include "tests/support/LocalNetwork.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::eventually;
using namespace modGeneral;

namespace {

class QuintralServer : public SchoolNetwork {
protected:
    void SetUp() override
    {
        SchoolNetwork::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session = testsupport::XSession::start(1024, 768);
        ASSERT_TRUE(session);
        for (auto folder : { "/home/teacher/Desktop", "/opt" })
            CreateFolderPath(root + folder);
        environment = session->environment();
        environment["KIT_SYSROOT"] = root;
        environment["HOME"] = root + "home/teacher";
        environment["XDG_DATA_HOME"] = root + "home/teacher/.local/share";
    }

    void TearDown() override
    {
        // The services run in the server's namespace: stop them there.
        if (!root.empty())
            testsupport::run({ "ip", "netns", "exec", ns("srv"), std::string(MORVANE_BUILD_DIR) + "/dist/Quintral", "/force" },
                environment, 60s);
        SchoolNetwork::TearDown();
    }

    std::string window(std::string const& name, std::chrono::milliseconds timeout = 20s)
    {
        return session->wait_for_window(name, timeout);
    }

    void click(std::string const& id, int x, int y) { session->click_in(id, x, y); }

    std::string value(char const* name)
    {
        setenv("KIT_SYSROOT", root.c_str(), 1);
        std::string v = fRegReadString(HKEY_LOCAL_MACHINE, kInstallationKey, name, false);
        unsetenv("KIT_SYSROOT");
        return v;
    }

    std::unique_ptr<testsupport::XSession> session;
    std::map<std::string, std::string> environment;
};

constexpr int kNextX = 644, kNextY = 550;

}

TEST_F(QuintralServer, ServerModeAddsTheSecondAddressAndAdmitsTheSchoolSubnetOnly)
{
    testsupport::ChildProcess::Options options { environment, root + "quintral.log", {} };
    auto installer = testsupport::ChildProcess::start(
        { "ip", "netns", "exec", ns("srv"), std::string(MORVANE_BUILD_DIR) + "/dist/Quintral" }, options);
    std::string id = window("Morvane Quintral Installer");
    ASSERT_FALSE(id.empty()) << platform::sys::read_file(root + "quintral.log").value_or("");
    click(id, 40, 393); // optServer, then Next
    click(id, kNextX, kNextY);
    // One connection: straight to the notice, which shows the leased address.
    std::this_thread::sleep_for(1s);
    session->screenshot(root + "server-page3.png");
    click(id, kNextX, kNextY);
    // Page 4 proposes the first free address: .2 to .4 answer, .5 is the server.
    std::this_thread::sleep_for(2s);
    session->screenshot(root + "server-page4.png");
    click(id, kNextX, kNextY);
    ASSERT_TRUE(eventually([&] { return value("IP") == "10.200.7.6"; }, 30s));
    ASSERT_TRUE(eventually([&] { return fFileExists(root + "opt/MORVANE_WEB/uninstall"); }, 90s));
    EXPECT_EQ(value("Subnet"), "255.255.255.0");
    EXPECT_EQ(value("LAN"), "lan0");
    std::string addresses = in_server({ "ip", "-4", "address", "show", "dev", "lan0" });
    EXPECT_NE(addresses.find("10.200.7.6/24"), std::string::npos) << addresses;
    EXPECT_EQ(addresses.find("valid_lft 3"), std::string::npos) << addresses; // no longer leased

    // The school site answers on the second address from the school's
    // subnet, not from another one.
    EXPECT_TRUE(eventually([&] { return connects("n2", 80, "10.200.7.6"); }, 10s));
    EXPECT_FALSE(connects("out", 80, "10.200.7.6"));
    session->screenshot(root + "server-page6.png");
    installer.kill();

    // The uninstall takes the second address away again.
    auto removal = testsupport::ChildProcess::start(
        { "ip", "netns", "exec", ns("srv"), root + "opt/MORVANE_WEB/uninstall", "/force" }, options);
    std::string box = window("Morvane", 60s);
    ASSERT_FALSE(box.empty());
    session->xdotool({ "windowfocus", "--sync", box });
    session->xdotool({ "key", "Return" });
    EXPECT_TRUE(removal.wait_for(20s).has_value());
    addresses = in_server({ "ip", "-4", "address", "show", "dev", "lan0" });
    EXPECT_EQ(addresses.find("10.200.7.6"), std::string::npos) << addresses;
    EXPECT_NE(addresses.find("10.200.7.5/24"), std::string::npos) << addresses;
    EXPECT_EQ(value("IP"), "");
}
