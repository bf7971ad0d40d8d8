// The real installer from the built distribution folder, on a system root
// and a network of the test's own, clicked through in stand-alone mode with
// real input: the web stack installed and running, the domain page, the
// last page starting the real front end on the school's page; then the
// uninstall ("/uninstall", then the copy with "/force") removing it all, and
// a new installation afterwards asking no removal question.

#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "site/modSiteService.h"
#include "installer/modUninstall.h"
#include "installer/modWebServices.h"
#include "platform/service/Services.h"
#include "platform/sys/Accounts.h"
#include "platform/sys/Files.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalNetwork.h"
#include "tests/support/TestFolder.h"
#include "tests/support/XSession.h"
#include "platform/db/Database.h"
#include "platform/sys/PrivateStore.h"
#include "site/SiteSecrets.h"
#include "site/modSiteDatabase.h"

#include <gtest/gtest.h>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::eventually;
using namespace modGeneral;

namespace {

class QuintralWindow : public testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "the installer needs root";
        ASSERT_EQ(testsupport::enter_own_network(), "");
        session = testsupport::XSession::start(1024, 768);
        ASSERT_TRUE(session);
        root = testsupport::make_current_test_folder();
        root.pop_back();
        home = root + "/home/teacher";
        CreateFolderPath(home + "/Desktop");
        CreateFolderPath(root + "/etc");
        CreateFolderPath(root + "/opt");
        setenv("KIT_SYSROOT", root.c_str(), 1);
        environment = session->environment();
        environment["KIT_SYSROOT"] = root;
        environment["HOME"] = home;
        environment["XDG_DATA_HOME"] = home + "/.local/share";
        environment["ODBCSYSINI"] = root + "/etc";
    }

    void TearDown() override
    {
        for (char const* name :
            { modWebServices::ApacheServiceName, modWebServices::MySqlServiceName, modSiteService::kServiceName })
            (void)platform::service::remove_service(name);
        unsetenv("KIT_SYSROOT");
    }

    testsupport::ChildProcess start(std::vector<std::string> argv)
    {
        return testsupport::ChildProcess::start(argv, { environment, root + "/quintral.log", {} });
    }

    std::string window(std::string const& name, std::chrono::milliseconds timeout = 20s)
    {
        return session->wait_for_window(name, timeout);
    }

    void click(std::string const& id, int x, int y) { session->click_in(id, x, y); }

    void answer_box(std::string const& title, std::string const& key = "Return")
    {
        std::string id = window(title);
        ASSERT_FALSE(id.empty()) << "no box " << title;
        session->xdotool({ "windowfocus", "--sync", id });
        session->xdotool({ "key", key });
    }

    void shot(std::string const& name) { session->screenshot(root + "/" + name + ".png"); }

    std::string value(char const* name) { return fRegReadString(HKEY_LOCAL_MACHINE, kInstallationKey, name, false); }

    std::unique_ptr<testsupport::XSession> session;
    std::string root, home;
    std::map<std::string, std::string> environment;
};

constexpr char kInstaller[] = "Morvane Quintral Installer";
// cmdNext and cmdCancel, in the window's own pixels.
constexpr int kNextX = 644, kNextY = 550, kCancelX = 742, kCancelY = 550;

}

// The wizard shows before the checks that load the browser engine and look
// for the packages; a missing package still ends the program with its box.
TEST_F(QuintralWindow, AMissingPackageEndsWithItsBoxAfterTheWizardShows)
{
    std::string dist = root + "/dist/";
    CreateFolderPath(dist + "data");
    ASSERT_TRUE(std::filesystem::copy_file(std::string(MORVANE_BUILD_DIR) + "/dist/Quintral", dist + "Quintral"));
    ASSERT_TRUE(std::filesystem::copy_file(std::string(MORVANE_BUILD_DIR) + "/dist/data/apache.zip", dist + "data/apache.zip"));
    auto installer = start({ dist + "Quintral" });
    EXPECT_FALSE(window(kInstaller).empty());
    answer_box("Σφάλμα");
    EXPECT_EQ(installer.wait_for(10s), 1) << platform::sys::read_file(root + "/quintral.log").value_or("");
}

TEST_F(QuintralWindow, StandAloneInstallationThenUninstall)
{
    auto installer = start({ std::string(MORVANE_BUILD_DIR) + "/dist/Quintral" });
    std::string id = window(kInstaller);
    ASSERT_FALSE(id.empty()) << platform::sys::read_file(root + "/quintral.log").value_or("");
    shot("page1");
    click(id, kNextX, kNextY);
    std::string target = root + "/opt/MORVANE_WEB/";
    // Page 6 comes when the run has ended: the services answer by then.
    ASSERT_TRUE(eventually([&] { return value("Installation") == target && fFileExists(target + "uninstall"); }, 60s));
    ASSERT_TRUE(eventually([&] {
        std::string state;
        return modWebServices::fGetServiceState(modWebServices::MySqlServiceName, state) == 1 && state == "Running";
    }, 30s));
    // Page 6 is up once its domain field has the focus (its blue border;
    // the window manager centres the wizard, so the place is fixed).
    ASSERT_TRUE(eventually([&] { return session->pixel(300, 439) == 0x3584E4u; }, 30s)) << "no page 6";
    shot("page6");
    session->xdotool({ "type", "--delay", "30", "Gymnasio" });
    click(id, kNextX, kNextY);
    ASSERT_TRUE(eventually([&] { return value("Domain") == "gymnasio.gr"; }));
    shot("page7");
    EXPECT_EQ(testsupport::http_request("127.0.0.127", 80, "POST", "/ping.php", "www.gymnasio.gr", "t=1").body, "OK");
    EXPECT_TRUE(fFileExists(home + "/Desktop/Morvane Quintral.desktop"));
    EXPECT_TRUE(fFileExists(root + "/usr/share/applications/morvane-parvik.desktop"));
    EXPECT_EQ(testsupport::run({ "desktop-file-validate", home + "/Desktop/Morvane Quintral.desktop" }).status, 0);
    EXPECT_EQ(testsupport::run({ "desktop-file-validate", root + "/usr/share/applications/morvane-parvik.desktop" }).status, 0);
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, modUninstall::UninstallKey, "DisplayName", false), "Morvane - Quintral");
    // The site service for pupils' accounts: the group, the service at boot, answering.
    auto group = platform::sys::find_group(modSiteService::kGroupName);
    EXPECT_TRUE(!group.is_error() && group.value());
    auto siteService = platform::service::read_service(modSiteService::kServiceName);
    ASSERT_TRUE(!siteService.is_error() && siteService.value());
    EXPECT_EQ(siteService.value()->start_type, platform::service::StartType::Automatic);
    EXPECT_TRUE(modSiteService::fServiceServesMe());
    EXPECT_EQ(testsupport::run({ "nft", "list", "table", "inet", "morvane" }).status, 0);
    // The installation's own database root password: drawn at random, kept in
    // root's secrets file only (not in the registry store every account
    // reads), and the server took it at its first start.
    auto secrets = platform::sys::PrivateStore::at(platform::sys::secrets_file());
    auto rootPassword = secrets.get(siteSecrets::kDbRootPassword);
    ASSERT_TRUE(!rootPassword.is_error() && rootPassword.value());
    EXPECT_EQ(rootPassword.value()->size(), 16u);
    EXPECT_EQ(value("DbRootPassword"), "");
    struct stat secretsFile {};
    ASSERT_EQ(::stat(platform::sys::secrets_file().c_str(), &secretsFile), 0);
    EXPECT_EQ(secretsFile.st_mode & 07777, 0600u);
    EXPECT_EQ(secretsFile.st_uid, 0u);
    for (auto const& [password, opens] : { std::pair { *rootPassword.value(), true }, std::pair { std::string("4682"), false } }) {
        auto connection = platform::db::Connection::open(modSiteDatabase::fConnectionString(password));
        EXPECT_EQ(!connection.is_error(), opens) << password;
    }
    EXPECT_NE(platform::sys::read_file(target + "mysql/my.ini").value_or("").find("secure_file_priv = \"" + target
                  + "mysql/files\""),
        std::string::npos);

    // "Ολοκλήρωση" starts the front end, which shows the school's page.
    click(id, kCancelX, kCancelY);
    EXPECT_TRUE(installer.wait_for(10s).has_value());
    // Parvik's window (borderless on this screen, so found by its class).
    std::string parvik;
    EXPECT_TRUE(eventually([&] {
        auto r = session->xdotool({ "search", "--onlyvisible", "--class", "Parvik" });
        parvik = r.status == 0 ? r.output.substr(0, r.output.find('\n')) : "";
        return !parvik.empty();
    }, 30s));
    std::this_thread::sleep_for(1s);
    shot("parvik");
    session->xdotool({ "windowfocus", "--sync", parvik });
    session->xdotool({ "key", "Escape" });

    // The uninstall: the question, then the copy with "/force" and its box.
    auto request = start({ target + "uninstall", "/uninstall" });
    answer_box("Απεγκατάσταση εφαρμογής", "Return"); // Yes is the first button
    answer_box("Morvane");
    EXPECT_TRUE(eventually([&] { return !fFolderExists(target); }, 30s));
    std::string state;
    EXPECT_EQ(modWebServices::fGetServiceState(modWebServices::ApacheServiceName, state), 0);
    EXPECT_EQ(modWebServices::fGetServiceState(modWebServices::MySqlServiceName, state), 0);
    EXPECT_EQ(platform::service::service_state(modSiteService::kServiceName).value_or(platform::service::State::Running),
        platform::service::State::NotFound);
    EXPECT_FALSE(fFileExists(modSiteService::fSocketPath()));
    for (auto name : { "Installation", "Domain" })
        EXPECT_EQ(value(name), "") << name;
    EXPECT_FALSE(secrets.get(siteSecrets::kDbRootPassword).value_or(std::nullopt)) << "its database is gone";
    EXPECT_EQ(fRegReadString(HKEY_LOCAL_MACHINE, modUninstall::UninstallKey, "DisplayName", false), "");
    // What stays: the uninstaller's copy, in a folder only root can change,
    // and the hosts lines. No rule of the kit drops anything any more.
    EXPECT_TRUE(fFileExists(root + "/var/lib/morvane/installer/uninstall"));
    EXPECT_FALSE(fFileExists(home + "/.local/share/Veltrano/MORVANEJoomla/uninstall"));
    EXPECT_EQ(platform::sys::entry_info(root + "/var/lib/morvane/installer").mode, 0700u);
    EXPECT_NE(testsupport::run({ "nft", "list", "table", "inet", "morvane" }).status, 0);
    EXPECT_NE(platform::sys::read_file(root + "/etc/hosts").value_or("").find("www.gymnasio.gr\t# joomla morvane"),
        std::string::npos);
    // The shortcut and the menu entry went with the front end.
    EXPECT_FALSE(fFileExists(home + "/Desktop/Morvane Quintral.desktop"));
    EXPECT_FALSE(fFileExists(root + "/usr/share/applications/morvane-parvik.desktop"));

    // A new installation finds nothing earlier: no removal question.
    auto again = start({ std::string(MORVANE_BUILD_DIR) + "/dist/Quintral" });
    id = window(kInstaller);
    click(id, kNextX, kNextY);
    ASSERT_TRUE(eventually([&] { return fFileExists(target + "uninstall"); }, 60s));
    EXPECT_TRUE(window("Επιβεβαίωση απεγκατάστασης", 100ms).empty());
    again.kill();
    modWebServices::WebComponents c;
    modWebServices::SetComponentPaths(c, false, target);
    modWebServices::UninstallWebStack(c, false);
}
