// An installation run that ends early, at each of its steps (killed there, as
// a crash or the cancel button ends it) or by a failure, and then the next
// run: its removal of what the first one left must leave the machine clean
// (no service, no server answering, no rule of the kit's firewall, no key),
// and the clean installation after it must work. The real web stack under a
// system root and in a network of the test's own.

#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "site/modSiteService.h"
#include "installer/modUninstall.h"
#include "installer/modWebServices.h"
#include "platform/service/Services.h"
#include "platform/sys/Files.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalNetwork.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace modGeneral;
using namespace std::chrono_literals;

namespace {

struct EndOfRun {
    char const* name;
    char const* status;   // the run is killed when this status line shows ...
    int occurrence;       // ... for this time; 0: the run goes on
    bool port_80_taken;   // the web server cannot start: the run fails
};

std::ostream& operator<<(std::ostream& out, EndOfRun const& e) { return out << e.name; }

class InterruptedRun : public testing::TestWithParam<EndOfRun> {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "the servers and the network namespace need root";
        ASSERT_EQ(testsupport::enter_own_network(), "");
        root = testsupport::make_current_test_folder();
        root.pop_back();
        target = root + "/opt/MORVANE_WEB/";
        for (auto folder : { "/etc", "/opt", "/home/teacher/Desktop" })
            CreateFolderPath(root + folder);
        setenv("KIT_SYSROOT", root.c_str(), 1);
        environment = { { "KIT_SYSROOT", root }, { "HOME", root + "/home/teacher" },
            { "XDG_DATA_HOME", root + "/home/teacher/.local/share" }, { "ODBCSYSINI", root + "/etc" } };
    }

    void TearDown() override
    {
        for (char const* name :
            { modWebServices::ApacheServiceName, modWebServices::MySqlServiceName, modSiteService::kServiceName })
            (void)platform::service::remove_service(name);
        unsetenv("KIT_SYSROOT");
    }

    int probe(std::vector<std::string> args, std::string const& log)
    {
        args.insert(args.begin(), INSTALL_PROBE);
        auto child = testsupport::ChildProcess::start(args, { environment, root + "/" + log, {} });
        return child.wait_for(120s).value_or(-1);
    }

    std::string log(std::string const& name) { return platform::sys::read_file(root + "/" + name).value_or(""); }

    int service(char const* name)
    {
        std::string state;
        return modWebServices::fGetServiceState(name, state);
    }

    std::string root, target;
    std::map<std::string, std::string> environment;
};

}

TEST_P(InterruptedRun, TheNextRunRemovesWhatWasLeftAndInstallsCleanly)
{
    EndOfRun const& end = GetParam();
    std::optional<testsupport::ChildProcess> holder;
    if (end.port_80_taken) {
        holder = testsupport::ChildProcess::start({ "/usr/bin/python3", "-c",
            "import socket,time\ns=socket.socket()\ns.bind(('127.0.0.127',80))\ns.listen(8)\ntime.sleep(120)\n" });
        ASSERT_TRUE(testsupport::eventually([] { return testsupport::accepts("127.0.0.127", 80); }));
    }
    std::vector<std::string> first { "run", std::string(MORVANE_BUILD_DIR) + "/dist/", target };
    if (end.occurrence > 0) {
        first.push_back(end.status);
        first.push_back(std::to_string(end.occurrence));
    }
    int const ended = probe(first, "first.log");
    ASSERT_EQ(ended, end.occurrence > 0 ? 3 : 1) << log("first.log");
    holder.reset();

    // The next run's removal.
    ASSERT_EQ(probe({ "remove" }, "remove.log"), 0) << log("remove.log");
    EXPECT_EQ(service(modWebServices::ApacheServiceName), 0);
    EXPECT_EQ(service(modWebServices::MySqlServiceName), 0);
    EXPECT_EQ(service(modSiteService::kServiceName), 0);
    EXPECT_FALSE(testsupport::accepts("127.0.0.127", 80));
    EXPECT_FALSE(testsupport::accepts("127.0.0.127", modWebServices::MySqlPort));
    EXPECT_NE(testsupport::run({ "nft", "list", "table", "inet", "morvane" }).status, 0) << "a rule of the kit stayed";
    std::string folder;
    EXPECT_FALSE(modUninstall::fGetInstalledFolder(folder)) << folder;
    for (auto left : { "apache", "php", "mysql", "Parvik" })
        EXPECT_FALSE(fFileExists(target + left)) << left;
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "PHPRC", false), "");

    // A clean installation after it.
    ASSERT_EQ(probe({ "run", std::string(MORVANE_BUILD_DIR) + "/dist/", target }, "second.log"), 0) << log("second.log");
    // Nothing earlier found, nothing failed: at most the question about the existing folder.
    std::string boxes;
    std::istringstream lines(log("second.log"));
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("box ") && !line.starts_with("box Φάκελος προορισμού"))
            boxes += line + "\n";
    EXPECT_EQ(boxes, "");
    EXPECT_EQ(testsupport::http_request("127.0.0.127", 80, "POST", "/ping.php", "www.school.gr", "t=1").body, "OK");
    EXPECT_TRUE(modSiteService::fServiceServesMe());
    ASSERT_EQ(probe({ "remove" }, "remove2.log"), 0) << log("remove2.log");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, InterruptedRun,
    testing::Values(EndOfRun { "BeforeTheHelperPackages", "Εγκατάσταση MySQL ODBC", 1, false },
        EndOfRun { "BeforeTheGuiTools", "Εγκατάσταση MySQL GUI Tools", 1, false },
        EndOfRun { "BeforeApachesFiles", "Εξαγωγή αρχείων Apache", 1, false },
        EndOfRun { "BeforeApachesSettings", "Εγκατάσταση Apache", 2, false },
        EndOfRun { "BeforePhp", "Εγκατάσταση PHP", 1, false },
        EndOfRun { "BeforePhpsSettings", "Εγκατάσταση PHP", 2, false },
        EndOfRun { "BeforeTheDatabasesFiles", "Εξαγωγή αρχείων MySQL", 1, false },
        EndOfRun { "BeforeTheDatabasesSettings", "Εγκατάσταση MySQL", 2, false },
        EndOfRun { "BeforeApachesStart", "Εκκίνηση της υπηρεσίας Apache (jmorvaneapache)", 1, false },
        EndOfRun { "BeforeTheDatabasesStart", "Εκκίνηση της υπηρεσίας MySQL (jmorvanemysql)", 1, false },
        EndOfRun { "BeforeTheFrontEnd", "Εγκατάσταση βοηθητικών εφαρμογών...", 1, false },
        EndOfRun { "BeforeTheDomainPage", "", 2, false },
        EndOfRun { "TheWebServerCannotStart", "", 0, true }),
    [](auto const& info) { return std::string(info.param.name); });
