// The web stack installed, started and removed by the installer's own
// operations, from the built packages of the distribution folder, under a
// system root of the test's own and in a network of its own: the real web
// server with PHP and the real database server.

#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "installer/modInstaller.h"
#include "installer/modWebServices.h"
#include "platform/service/Services.h"
#include "platform/sys/Files.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalNetwork.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace modWebServices;
using namespace modGeneral;
namespace sys = platform::sys;
namespace ui = platform::ui;

namespace {

constexpr char EnvironmentKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// A program that holds a TCP port until it is killed.
std::vector<std::string> port_holder(std::string const& address, int port)
{
    return { "/usr/bin/python3", "-c",
        "import socket,time\ns=socket.socket()\ns.setsockopt(socket.SOL_SOCKET,socket.SO_REUSEADDR,1)\ns.bind(('" + address
            + "'," + std::to_string(port) + "))\ns.listen(8)\ntime.sleep(120)\n" };
}

class WebServices : public testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "the servers and the network namespace need root";
        ASSERT_EQ(testsupport::enter_own_network(), "");
        root = testsupport::make_current_test_folder();
        root.pop_back();
        setenv("KIT_SYSROOT", root.c_str(), 1);
        modInstaller::SourceFolder = std::string(MORVANE_BUILD_DIR) + "/dist/";
        modInstaller::AppDataFolder = root + "/appdata/";
        modInstaller::ServerIP = modInstaller::StandAloneIP;
        target = root + "/opt/MORVANE_WEB/";
        RegCreateKeyPath(HKEY_LOCAL_MACHINE, kInstallationKey);
        ui::set_dialog_script([this](ui::DialogRequest const& r) {
            boxes.push_back(r.text);
            ui::Answer answer = answers.empty() ? ui::Answer::Ok : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return ui::DialogResult { answer, {} };
        });
    }

    void TearDown() override
    {
        ui::set_dialog_script({});
        for (char const* name : { ApacheServiceName, MySqlServiceName, "nginx", "apache2" })
            (void)platform::service::remove_service(name);
        unsetenv("KIT_SYSROOT");
    }

    std::string read(std::string const& path) { return sys::read_file(path).value_or(""); }

    // A service of the kit's own layer standing in for a server of the
    // machine that also wants port 80.
    void register_conflict(std::string const& name, std::string const& address, int port)
    {
        platform::service::ServiceConfig config;
        config.name = name;
        config.command = port_holder(address, port);
        config.ready = { { address, port } };
        ASSERT_FALSE(platform::service::register_service(config).is_error());
        auto started = platform::service::start_service(name);
        ASSERT_FALSE(started.is_error()) << started.error().message;
    }

    std::string root;
    std::string target;
    std::vector<std::string> boxes;
    std::vector<ui::Answer> answers;
};

}

TEST_F(WebServices, InstallsTheStackStartsItAndRemovesItAgain)
{
    WebComponents c;
    SetComponentPaths(c, false, target);
    EXPECT_EQ(c.ApachePath, target + "apache");
    ASSERT_TRUE(fInstallWebStack(c, true)) << (boxes.empty() ? "" : boxes.back());
    EXPECT_TRUE(boxes.empty());

    // The placeholders: the folder in "/" form without its trailing "/", the
    // stand-alone address everywhere.
    std::string conf = read(target + "apache/conf/httpd.conf");
    EXPECT_NE(conf.find(target + "apache/"), std::string::npos);
    EXPECT_EQ(conf.find(target + "apache//"), std::string::npos);
    for (auto file : { "conf/httpd.conf", "conf/extra/httpd-vhosts.conf", "conf/tld.txt", "conf/vhosts.txt" }) {
        std::string text = read(target + "apache/" + file);
        EXPECT_EQ(text.find("%IP%"), std::string::npos) << file;
        EXPECT_NE(text.find("127.0.0.127"), std::string::npos) << file;
    }
    EXPECT_EQ(read(target + "mysql/my.ini").find("%SQLPATH%"), std::string::npos);
    // PHP's sessions in its own folder (a pupil's site keeps its own in
    // its folder): root's, writable by all but listed by none, like Debian's.
    std::string const ini = read(target + "php/php.ini");
    EXPECT_EQ(ini.find("%PHPPATH%"), std::string::npos);
    EXPECT_NE(ini.find(target + "php/sessions"), std::string::npos);
    for (auto file : { "php/php.ini", "apache/conf/vhosts.txt" })
        EXPECT_EQ(read(target + file).find("/var/lib/php"), std::string::npos) << file;
    struct stat sessions {};
    ASSERT_EQ(::stat((target + "php/sessions").c_str(), &sessions), 0);
    EXPECT_TRUE(S_ISDIR(sessions.st_mode));
    EXPECT_EQ(sessions.st_mode & 07777, 01733u);
    EXPECT_EQ(sessions.st_uid, 0u);
    EXPECT_NE(conf.find(target + "php"), std::string::npos); // the PHP snippet went to the end

    // Both services run and the school site answers.
    std::string state;
    EXPECT_EQ(fGetServiceState(ApacheServiceName, state), 1);
    EXPECT_EQ(state, "Running");
    EXPECT_EQ(fGetServiceState(MySqlServiceName, state), 1);
    EXPECT_EQ(state, "Running");
    EXPECT_EQ(testsupport::http_request("127.0.0.127", 80, "POST", "/ping.php", "", "t=1").body, "OK");

    // PHPRC did not exist before: saved empty, and the system's is the PHP folder.
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, EnvironmentKey, "PHPRC", false), target + "php");
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, kInstallationKey, "PHPRC", false), "");

    // The school domain: a hosts file with earlier marked lines keeps its
    // other lines and ends with exactly the two new ones after one empty line.
    CreateFolderPath(root + "/etc");
    ASSERT_FALSE(sys::write_file(root + "/etc/hosts", "127.0.0.1\tlocalhost\n\n127.0.0.127\twww.old.gr\t# joomla morvane\n10.0.0.1\tprinter\n").is_error());
    EXPECT_TRUE(fWriteHostsEntries("school.gr"));
    std::string hosts = read(root + "/etc/hosts");
    EXPECT_EQ(hosts.find("old.gr"), std::string::npos) << hosts;
    EXPECT_NE(hosts.find("127.0.0.1\tlocalhost\n10.0.0.1\tprinter\n\n"), std::string::npos) << hosts;
    EXPECT_NE(hosts.find("www.school.gr"), std::string::npos);
    AppendDomainVirtualHost("school.gr", target + "apache/");
    EXPECT_NE(read(target + "apache/conf/extra/httpd-vhosts.conf").find("school.gr"), std::string::npos);
    EXPECT_EQ(testsupport::http_request("127.0.0.127", 80, "POST", "/ping.php", "www.school.gr", "t=1").body, "OK");

    UninstallWebStack(c, true);
    EXPECT_EQ(fGetServiceState(ApacheServiceName, state), 0);
    EXPECT_EQ(fGetServiceState(MySqlServiceName, state), 0);
    EXPECT_EQ(testsupport::http_request("127.0.0.127", 80, "GET", "/", "").status, 0);
    for (auto folder : { "apache", "php", "mysql" })
        EXPECT_FALSE(fFolderExists(target + folder)) << folder;
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, EnvironmentKey, "PHPRC", false), "");
    RegValueFound = true;
    fRegReadString(HKEY_LOCAL_MACHINE, kInstallationKey, "PHPRC", false);
    EXPECT_FALSE(RegValueFound);
}

TEST_F(WebServices, AServerOnPort80OfTheListIsStoppedAndTheSecondStartSucceeds)
{
    register_conflict("nginx", "127.0.0.127", 80);
    WebComponents c;
    SetComponentPaths(c, false, target);
    c.StartMySql = false;
    ASSERT_TRUE(fInstallWebStack(c, true)) << (boxes.empty() ? "" : boxes.back());
    EXPECT_TRUE(boxes.empty()); // no question
    std::string state;
    EXPECT_EQ(fGetServiceState("nginx", state), 1);
    EXPECT_EQ(state, "Stopped");
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kInstallationKey, "restoreServices"), 1);
    EXPECT_EQ(testsupport::http_request("127.0.0.127", 80, "POST", "/ping.php", "", "t=1").body, "OK");
    UninstallWebStack(c, false);
}

TEST_F(WebServices, APortTheKitCannotFreeAsksTwiceAndCancelRestoresTheStoppedServices)
{
    // A listed service that runs (elsewhere) and a program that holds port 80.
    register_conflict("apache2", "127.0.0.1", 8080);
    testsupport::ChildProcess holder = testsupport::ChildProcess::start(port_holder("127.0.0.127", 80));
    ASSERT_TRUE(testsupport::eventually([] { return testsupport::accepts("127.0.0.127", 80); }));
    answers = { ui::Answer::Retry, ui::Answer::Cancel };
    WebComponents c;
    SetComponentPaths(c, false, target);
    EXPECT_FALSE(fInstallWebStack(c, true));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("θύρα 80"), std::string::npos);
    EXPECT_EQ(boxes[1], boxes[0]);
    std::string state;
    EXPECT_EQ(fGetServiceState("apache2", state), 1);
    EXPECT_EQ(state, "Running"); // started again
    RegValueFound = true;
    fRegReadDword(HKEY_LOCAL_MACHINE, kInstallationKey, "restoreServices");
    EXPECT_EQ(fRegReadDword(HKEY_LOCAL_MACHINE, kInstallationKey, "restoreServices"), 0);
    UninstallWebStack(c, false);
}
