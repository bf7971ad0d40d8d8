// The wizard's rules without a window: every guard of "Next", the run's
// order in both modes, the address boxes, the start-up checks and the
// command line, with a scripted answerer for every box.

#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "installer/WizardModel.h"
#include "installer/modInstaller.h"
#include "installer/modStartup.h"
#include "installer/modUninstall.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace wizard;
using namespace modGeneral;
namespace ui = platform::ui;

namespace {

struct FakeActions final : WizardActions {
    std::vector<std::string> calls;
    bool exists = false;
    std::vector<modNetwork::AdapterInfo> adapters;
    bool config_ok = true;
    bool dhcp = false;
    std::string free_address = "192.168.1.6";
    bool address_free = true;
    bool static_ok = true;
    bool second_ok = true;
    std::optional<std::string> earlier;
    bool stack_ok = true;

    bool folder_exists(std::string const&) override { return exists; }
    bool list_adapters(modNetwork::AdapterList& list) override
    {
        calls.push_back("list");
        list.assign(1, {});
        list.insert(list.end(), adapters.begin(), adapters.end());
        return !adapters.empty();
    }
    bool read_adapter_config(modNetwork::AdapterInfo const& a, modNetwork::AdapterConfig& c) override
    {
        calls.push_back("read " + a.NetConnectionID);
        c = {};
        AddToList(c.ipAddress, "192.168.1.5");
        AddToList(c.IPSubnet, "255.255.255.0");
        c.DHCPEnabled = dhcp;
        return config_ok;
    }
    std::string find_free_address(std::string const& a) override
    {
        calls.push_back("free " + a);
        return free_address;
    }
    bool is_address_free(std::string const& a) override
    {
        calls.push_back("isfree " + a);
        return address_free;
    }
    bool convert_to_static(modNetwork::AdapterInfo const&, modNetwork::AdapterConfig const&) override
    {
        calls.push_back("static");
        return static_ok;
    }
    bool add_second_address(modNetwork::AdapterInfo const& a, std::string const& ip, std::string const& mask) override
    {
        calls.push_back("second " + a.NetConnectionID + " " + ip + " " + mask);
        return second_ok;
    }
    std::optional<std::string> installed_folder() override { return earlier; }
    void remove_installation(std::string const& f) override { calls.push_back("remove " + f); }
    void install_helper_packages() override { calls.push_back("helpers"); }
    bool install_web_stack(std::string const& t) override
    {
        calls.push_back("stack " + t + " " + modInstaller::ServerIP);
        return stack_ok;
    }
    void install_front_end(std::string const& t) override { calls.push_back("frontend " + t); }
    void create_shortcut_and_uninstaller(std::string const& t) override { calls.push_back("shortcut " + t); }
    void write_domain(std::string const& d, std::string const&) override { calls.push_back("domain " + d); }
    void start_front_end(std::string const& t) override { calls.push_back("parvik " + t); }
    std::function<void()> on_status;
    void set_status(std::string const&) override
    {
        if (on_status)
            on_status();
    }
    std::vector<std::pair<double, double>> bars;
    void draw_bars(double overall, double step) override { bars.emplace_back(overall, step); }
    void end_now() override { calls.push_back("end"); }
};

class Wizard : public testing::Test {
protected:
    void SetUp() override
    {
        root = testsupport::make_current_test_folder();
        setenv("KIT_SYSROOT", root.c_str(), 1);
        RegCreateKeyPath(HKEY_LOCAL_MACHINE, kInstallationKey);
        ui::set_dialog_script([this](ui::DialogRequest const& r) {
            boxes.push_back(r.title + ": " + r.text);
            defaults.push_back(r.default_button);
            ui::Answer a = answers.empty() ? ui::Answer::Ok : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return ui::DialogResult { a, {} };
        });
        model.Load(root + "opt/");
    }
    void TearDown() override
    {
        ui::set_dialog_script({});
        unsetenv("KIT_SYSROOT");
    }
    std::string value(char const* name) { return fRegReadString(HKEY_LOCAL_MACHINE, kInstallationKey, name, false); }

    std::string root;
    FakeActions actions;
    WizardModel model { actions };
    std::vector<std::string> boxes;
    std::vector<ui::Answer> defaults;
    std::vector<ui::Answer> answers;
};

}

TEST_F(Wizard, StandAloneInstallsWithoutTouchingTheNetworkAndStoresTheDomainInLowerCase)
{
    EXPECT_EQ(model.txtFolder, root + "opt/MORVANE_WEB");
    model.cmdNext_Click();
    EXPECT_EQ(model.Step, 5);
    EXPECT_EQ(model.VisiblePage, 5);
    EXPECT_FALSE(model.NextVisible);
    EXPECT_TRUE(model.TimerEnabled);
    model.timerStep2_Timer();
    EXPECT_EQ(actions.calls, (std::vector<std::string> { "helpers", "stack " + root + "opt/MORVANE_WEB/ 127.0.0.127",
                                 "frontend " + root + "opt/MORVANE_WEB/", "shortcut " + root + "opt/MORVANE_WEB/" }));
    EXPECT_EQ(value("Installation"), root + "opt/MORVANE_WEB/");
    // Both bars at 0 twice; after the web stack only the overall bar, full.
    EXPECT_EQ(actions.bars, (std::vector<std::pair<double, double>> { { 0, 0 }, { 0, 0 }, { 1, -1 } }));
    for (auto name : { "IP", "Subnet", "LAN" })
        EXPECT_EQ(value(name), "") << name;
    EXPECT_EQ(model.Step, 6);
    EXPECT_TRUE(model.NextVisible);

    model.txtDomain = "  ";
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), "Domain εργασίας: Παρακαλώ επιλέξτε ένα domain της επιλογής σας");
    EXPECT_EQ(model.FocusTo, WizardModel::Focus::Domain);
    // A domain that is no host name would change the web server's settings.
    model.txtDomain = "kos\nServerAlias *";
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), "Domain εργασίας: Παρακαλώ εισάγετε ένα domain μόνο με λατινικά γράμματα, αριθμούς, παύλες και τελείες");
    EXPECT_EQ(model.Step, 6);
    model.txtDomain = " Gymnasio-Kos ";
    model.cmdNext_Click();
    EXPECT_EQ(actions.calls.back(), "domain gymnasio-kos.gr");
    EXPECT_EQ(value("Domain"), "gymnasio-kos.gr");
    EXPECT_EQ(model.Step, 7);
    EXPECT_EQ(model.CancelCaption, "Ολοκλήρωση");
    model.cmdCancel_Click();
    EXPECT_EQ(actions.calls.back(), "parvik " + root + "opt/MORVANE_WEB/");
    EXPECT_TRUE(model.Ended);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(Wizard, TheFolderPageGuards)
{
    model.txtFolder = " ";
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), "Φάκελος προορισμού: Παρακαλώ επιλέξτε τον φάκελο εγκατάστασης");
    EXPECT_EQ(model.Step, 1);
    // An existing folder: asked; No stays.
    actions.exists = true;
    model.txtFolder = root;
    answers = { ui::Answer::No };
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), "Φάκελος προορισμού: Ο προορισμός που επιλέξατε υπάρχει ήδη.\n\nΘέλετε να συνεχίσετε;");
    EXPECT_EQ(model.Step, 1);
    // A path that is not absolute: asked first (it exists), then refused.
    model.txtFolder = "school/web";
    answers = { ui::Answer::Yes };
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), ": Παρακαλώ εισάγετε μια έγκυρη διαδρομή δίσκου");
    EXPECT_EQ(model.Step, 1);
    // Nor a path that would change the servers' settings it is written into,
    // or that the database's scripts would split or read (a blank).
    actions.exists = false;
    for (auto path : { "/opt/a\"b", "/opt/a\nInclude /x", "/opt/a\\b", "/opt/MORVANE WEB", "/opt/a\tb", "/opt/a#b",
             "/opt/a$HOME", "/opt/a'b", "/opt/*", "/opt/a;b" }) {
        boxes.clear();
        model.txtFolder = path;
        model.cmdNext_Click();
        EXPECT_EQ(boxes, (std::vector<std::string> { ": Παρακαλώ εισάγετε μια έγκυρη διαδρομή δίσκου" })) << path;
        EXPECT_EQ(model.Step, 1);
    }
    for (auto path : { "/opt/MORVANE_WEB", "/srv/Σχολείο-2/web.1", "/opt/a+b,c@d" })
        EXPECT_TRUE(fIsUsableInstallFolder(path)) << path;
    actions.exists = true;
    // Browsing to a folder gives its "Web" folder; a cancelled picker changes nothing.
    model.cmdBrowse_Chosen("/srv");
    EXPECT_EQ(model.txtFolder, "/srv/Web");
    model.cmdBrowse_Chosen("");
    EXPECT_EQ(model.txtFolder, "/srv/Web");
}

TEST_F(Wizard, ServerModeWithSeveralConnectionsDhcpAndTheSecondAddress)
{
    model.optServer = true;
    model.txtFolder = root + "web";
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), "Σφάλμα: Δεν ήταν δυνατή η ανάκτηση των συνδέσεων του δικτύου σας.\nΗ εγκατάσταση δεν μπορεί να συνεχιστεί\n"
                            "Η λειτουργία διακομιστή χρειάζεται ενσύρματη ή ασύρματη σύνδεση δικτύου.");
    EXPECT_EQ(model.Step, 1);

    actions.adapters = { { "aa", "lan0" }, { "bb", "wlan0" } };
    actions.dhcp = true;
    model.cmdNext_Click();
    EXPECT_EQ(model.Step, 2);
    EXPECT_EQ(model.AdapterNames, (std::vector<std::string> { "lan0", "wlan0" }));
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), "Σύνδεση δικτύου: Παρακαλώ επιλέξτε μια σύνδεση δικτύου");
    model.lstAdaptersIndex = 1;
    actions.config_ok = false;
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), "Σφάλμα: Δεν ήταν δυνατή η συλλογή των απαιτούμενων πληροφοριών της σύνδεσης που επιλέξατε.");
    EXPECT_EQ(model.Step, 2);
    actions.config_ok = true;
    model.cmdNext_Click();
    EXPECT_EQ(model.Step, 3);
    EXPECT_EQ(model.SelectedAdapter, 2);
    EXPECT_TRUE(model.DhcpGroupVisible);
    EXPECT_EQ(model.DhcpAddress, "192.168.1.5");

    model.cmdNext_Click(); // the notice: a free address is proposed
    EXPECT_EQ(model.Step, 4);
    EXPECT_EQ(model.txtIP, (std::array<std::string, 4> { "192", "168", "1", "6" }));
    EXPECT_EQ(model.txtSubnet, (std::array<std::string, 4> { "255", "255", "255", "0" }));

    model.txtIP = { "192", "168", "", "6" };
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), "IP Διεύθυνση: Παρακαλώ εισάγετε μια έγκυρη IP διεύθυνση.");
    model.txtIP = { "192", "168", "1", "6" };
    model.txtSubnet = { "255", "255", "300", "0" }; // a mask box keeps 300, the mask is then refused
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), "Subnet mask: Παρακαλώ εισάγετε μια έγκυρη subnet mask διεύθυνση.");
    model.txtSubnet = { "255", "255", "255", "0" };
    actions.address_free = false;
    model.cmdNext_Click();
    EXPECT_EQ(boxes.back(), "IP Διεύθυνση: Η διεύθυνση IP που επιλέξατε χρησιμοποιείται ήδη");
    actions.address_free = true;
    model.cmdNext_Click();
    EXPECT_EQ(model.Step, 5);

    actions.calls.clear();
    model.timerStep2_Timer();
    EXPECT_EQ(value("IP"), "192.168.1.6");
    EXPECT_EQ(value("Subnet"), "255.255.255.0");
    EXPECT_EQ(value("LAN"), "wlan0");
    ASSERT_GE(actions.calls.size(), 3u);
    EXPECT_EQ(actions.calls[0], "static");
    EXPECT_EQ(actions.calls[1], "second wlan0 192.168.1.6 255.255.255.0");
    EXPECT_EQ(actions.calls[3], "stack " + root + "web/ 192.168.1.6");
    modInstaller::ServerIP = modInstaller::StandAloneIP;
}

TEST_F(Wizard, AFailedNetworkChangeClearsTheKeyAndEnds)
{
    model.optServer = true;
    actions.adapters = { { "aa", "lan0" } };
    actions.dhcp = true;
    actions.static_ok = false;
    model.cmdNext_Click();
    EXPECT_EQ(model.Step, 3); // one connection: straight to the notice
    model.cmdNext_Click();
    model.cmdNext_Click();
    ASSERT_EQ(model.Step, 5);
    model.timerStep2_Timer();
    EXPECT_TRUE(model.Ended);
    EXPECT_EQ(boxes.back(), "Σφάλμα: Δεν ήταν δυνατή ρύθμιση του δικτύου από DHCP σε STATIC\nΗ εγκατάσταση θα τερματιστεί");
    for (auto name : { "Installation", "IP", "Subnet", "LAN" })
        EXPECT_EQ(value(name), "") << name;
    modInstaller::ServerIP = modInstaller::StandAloneIP;
}

TEST_F(Wizard, AnEarlierInstallationIsRemovedOnlyWhenTheUserAgrees)
{
    actions.earlier = "/opt/old/";
    model.cmdNext_Click();
    answers = { ui::Answer::No };
    model.timerStep2_Timer();
    EXPECT_TRUE(model.Ended);
    EXPECT_EQ(boxes.back(), "Τερματισμός εγκατάστασης: Η εγκατάσταση θα τερματιστεί.");
    EXPECT_TRUE(actions.calls.empty());

    model.Ended = false;
    answers = { ui::Answer::Yes };
    model.timerStep2_Timer();
    EXPECT_EQ(actions.calls.front(), "remove /opt/old/");
    EXPECT_FALSE(model.Ended);

    actions.earlier.reset();
    actions.stack_ok = false;
    model.timerStep2_Timer();
    EXPECT_TRUE(model.Ended);
    EXPECT_EQ(boxes.back(), "Σφάλμα εγκατάστασης: Δεν ήταν δυνατή η εγκατάσταση του Morvane Quintral");
}

TEST_F(Wizard, CancelAsksAndYesEnds)
{
    answers = { ui::Answer::No, ui::Answer::Yes };
    model.cmdCancel_Click();
    EXPECT_FALSE(model.Ended);
    model.cmdCancel_Click();
    EXPECT_TRUE(model.Ended);
    EXPECT_EQ(boxes[0], "Έξοδος: Είστε σίγουροι ότι θέλετε να ακυρώσετε την εγκατάσταση;");
    EXPECT_EQ(defaults[0], ui::Answer::No); // Return keeps the installation going
    EXPECT_TRUE(actions.calls.empty()); // outside the run the window's loop ends
}

TEST_F(Wizard, CancelInTheMiddleOfTheRunEndsThere)
{
    model.cmdNext_Click();
    // The user clicks Cancel while the run shows a status, and answers Yes.
    actions.on_status = [this] {
        actions.on_status = nullptr;
        answers = { ui::Answer::Yes };
        model.cmdCancel_Click();
    };
    model.timerStep2_Timer();
    ASSERT_GE(actions.calls.size(), 3u);
    EXPECT_EQ(actions.calls[2], "end") << "ended at the status that followed the web stack";
    EXPECT_TRUE(model.Ended);
}

TEST_F(Wizard, AnUninstallRequestThatCannotStartItsCopySaysSo)
{
    ASSERT_FALSE(platform::sys::write_file(root + "file", "x").is_error());
    // Under a file, or in a folder that another account may write to: no
    // copy is made, nothing is started.
    ASSERT_FALSE(platform::sys::create_folder(root + "open", 0777).is_error());
    ::chmod((root + "open").c_str(), 0777);
    for (std::string folder : { root + "file/", root + "open/installer/" }) {
        boxes.clear();
        modInstaller::PrivateFolder = folder;
        answers = { ui::Answer::Yes };
        modUninstall::UninstallRequest();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], "Απεγκατάσταση εφαρμογής: Δεν ήταν δυνατή η εκκίνηση της απεγκατάστασης από τον φάκελο " + folder);
        EXPECT_FALSE(fFileExists(folder + modUninstall::UninstallProgram));
    }
    modInstaller::PrivateFolder.clear();
}

TEST(AddressBoxes, KeyFilter)
{
    struct Case {
        int index;
        std::string text;
        char32_t key;
        char32_t kept;
        bool next;
    } const cases[] = {
        { 0, "", '1', '1', false },      // digits go in
        { 0, "19", '2', '2', false },
        { 0, "192", '1', 0, true },      // a fourth key moves on and is dropped
        { 3, "192", '1', 0, false },     // the last box has no next one
        { 0, "10", '.', 0, true },       // "." moves on, 10 is kept
        { 3, "10", '.', 0, false },
        { 1, "1", 'a', 0, false },       // anything else is dropped
        { 1, "123", 8, 8, false },       // control keys (Backspace) go in
    };
    for (auto const& c : cases) {
        auto r = AddressKeyFilter(c.index, c.text, c.key);
        EXPECT_EQ(r.key, c.kept) << c.index << " " << c.text << " " << char(c.key);
        EXPECT_EQ(r.next_box, c.next) << c.index << " " << c.text << " " << char(c.key);
    }
    EXPECT_EQ(AddressBoxLostFocus("300"), "");
    EXPECT_EQ(AddressBoxLostFocus(" 25 "), "25");
    EXPECT_EQ(AddressBoxLostFocus("x"), "");
    EXPECT_EQ(JoinAddressBoxes({ "10", "", "300", "7" }), "10.7");
}

TEST(AddressBoxes, ShowAddressFillsOnlyTheNumericParts)
{
    FakeActions actions;
    WizardModel model(actions);
    model.ShowAddress("10.0.x.300", true);
    EXPECT_EQ(model.txtIP, (std::array<std::string, 4> { "10", "0", "0", "0" }));
    model.ShowAddress("1.2.3", true); // not four parts: nothing
    EXPECT_EQ(model.txtIP[0], "10");
    model.ShowAddress("255.255.0.0", false);
    EXPECT_EQ(model.txtSubnet, (std::array<std::string, 4> { "255", "255", "0", "0" }));
}

TEST(InstallerStartup, CommandLineAndChecks)
{
    using modStartup::Command;
    EXPECT_EQ(modStartup::fParseCommandLine("  /UNINSTALL "), Command::UninstallRequest);
    EXPECT_EQ(modStartup::fParseCommandLine("/Force"), Command::UninstallRun);
    EXPECT_EQ(modStartup::fParseCommandLine("/uninstall now"), Command::Install);
    EXPECT_EQ(modStartup::fParseCommandLine(""), Command::Install);

    EXPECT_TRUE(modStartup::fOsVersionError({ "debian", 11 }));
    EXPECT_FALSE(modStartup::fOsVersionError({ "debian", 12 }));
    EXPECT_FALSE(modStartup::fOsVersionError({ "ubuntu", 10 }));
    EXPECT_EQ(modStartup::fBrowserEngineError({ false, 0, 0 })->title, "Σφάλμα Εντοπισμού");
    EXPECT_EQ(modStartup::fBrowserEngineError({ true, 2, 38 })->title, "Αναβάθμιση της έκδοσης του WebKitGTK");
    EXPECT_FALSE(modStartup::fBrowserEngineError({ true, 2, 40 }));
    EXPECT_TRUE(modStartup::GetBrowserEngineVersion().found); // this machine's engine
}

// Without the right to write the system folder the installer says how to
// start it as administrator, and makes nothing.
TEST(InstallerStartup, OrdinaryUserIsToldHowToStartAsAdministrator)
{
    testsupport::TestFolder root(testsupport::TestFolder::Root::Yes);
    std::filesystem::remove_all(root / "etc");
    std::vector<ui::DialogRequest> boxes;
    ui::set_dialog_script([&](ui::DialogRequest const& request) {
        boxes.push_back(request);
        return ui::DialogResult { ui::Answer::Ok, {} };
    });
    char name[] = "Quintral";
    char* argv[] = { name, nullptr };
    EXPECT_EQ(modStartup::Main(1, argv), 1);
    ui::set_dialog_script({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Έλεγχος δικαιωμάτων");
    EXPECT_EQ(boxes[0].text, "Παρακαλούμε εκτελέστε το πρόγραμμα ως διαχειριστής του Linux\n"
                             "Ξεκινήστε το από το μενού («Morvane Quintral»), που ζητά τον κωδικό του διαχειριστή μέσω "
                             "pkexec, ή σε τερματικό με την εντολή: sudo " + platform::sys::program_folder() + "Quintral");
    EXPECT_FALSE(std::filesystem::exists(root / "var/lib/morvane/registry")) << "nothing written";
}

TEST(InstallerStartup, SourceFilesAreCheckedInOrder)
{
    std::string folder = testsupport::make_current_test_folder();
    auto const& files = modStartup::SourceFiles();
    CreateFolderPath(folder + "data");
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(modStartup::fMissingSourceFile(folder), files[i].second) << i;
        ASSERT_FALSE(platform::sys::write_file(folder + files[i].first, "x").is_error());
    }
    EXPECT_FALSE(modStartup::fMissingSourceFile(folder));
    EXPECT_EQ(files.front().first, "data/apache.zip");
    EXPECT_EQ(files[5].first, "data/students");
}

TEST(InstallerStartup, AnInstallationFolderThatWasDeletedCountsAsNotInstalled)
{
    std::string root = testsupport::make_current_test_folder();
    setenv("KIT_SYSROOT", root.c_str(), 1);
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, kInstallationKey);
    RegWriteString(HKEY_LOCAL_MACHINE, kInstallationKey, "Installation", root + "gone/");
    std::string folder;
    EXPECT_FALSE(modUninstall::fGetInstalledFolder(folder));
    CreateFolderPath(root + "web");
    RegWriteString(HKEY_LOCAL_MACHINE, kInstallationKey, "Installation", root + "web");
    EXPECT_TRUE(modUninstall::fGetInstalledFolder(folder));
    EXPECT_EQ(folder, root + "web/");
    // The removal deletes the whole folder only when it holds the installation.
    EXPECT_FALSE(modUninstall::fIsRemovableInstallFolder(root + "web/"));
    ASSERT_FALSE(platform::sys::write_file(root + "web/Parvik", "x").is_error());
    EXPECT_TRUE(modUninstall::fIsRemovableInstallFolder(root + "web/"));
    // Never a system folder or a user's home, even when the key names it and
    // the front end lies there.
    for (auto system : { "", "usr", "usr/lib", "etc", "var/www", "home", "home/teacher", "opt" }) {
        std::string const folder = root + system + (*system ? "/" : "");
        CreateFolderPath(folder);
        ASSERT_FALSE(platform::sys::write_file(folder + "Parvik", "x").is_error());
        RegWriteString(HKEY_LOCAL_MACHINE, kInstallationKey, "Installation", folder);
        EXPECT_FALSE(modUninstall::fIsRemovableInstallFolder(folder)) << system;
    }
    CreateFolderPath(root + "home/teacher/web");
    ASSERT_FALSE(platform::sys::write_file(root + "home/teacher/web/Parvik", "x").is_error());
    RegWriteString(HKEY_LOCAL_MACHINE, kInstallationKey, "Installation", root + "home/teacher/web/");
    EXPECT_TRUE(modUninstall::fIsRemovableInstallFolder(root + "home/teacher/web/"));
    for (auto system : { "/", "/usr", "/etc/", "/home" })
        EXPECT_FALSE(modUninstall::fIsRemovableInstallFolder(system)) << system;
    unsetenv("KIT_SYSROOT");
}
