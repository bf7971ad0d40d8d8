#include "installer/modWebServices.h"
#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "common/modUnzip.h"
#include "site/modVhosts.h"
#include "installer/modInstaller.h"
#include "installer/modPackages.h"
#include "installer/modProgress.h"
#include "installer/modWinFirewall.h"
#include "platform/net/Firewall.h"
#include "platform/registry/Registry.h"
#include "platform/service/Services.h"
#include "platform/sys/Accounts.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <vector>

namespace modWebServices {

using namespace modGeneral;
using modProgress::SetStatus;
namespace service = platform::service;
namespace ui = platform::ui;

static char const* const EnvironmentKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

static void Warn(bool showErrors, std::string const& text)
{
    if (showErrors)
        ui::message_box(text, "", ui::Icon::Warning, ui::Buttons::Ok);
}

static std::string with_slash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

static std::string without_slash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void SetComponentPaths(WebComponents& c, bool clear, std::string const& folder)
{
    c = WebComponents {};
    if (clear)
        return;
    std::string const base = folder.empty() ? modInstaller::SourceFolder : folder;
    c.ApachePath = base + "apache";
    c.InstallApache = true;
    c.StartApache = true;
    c.ApacheService = ApacheServiceName;
    c.PhpPath = base + "php";
    c.InstallPhp = true;
    c.MySqlPath = base + "mysql";
    c.InstallMySql = true;
    c.MySqlService = MySqlServiceName;
    c.StartMySql = true;
}

bool fExtractComponent(int kind, std::string const& folder, bool showErrors)
{
    static char const* const archives[] = { "", "apache.zip", "php.zip", "mysql.zip" };
    static char const* const labels[] = { "", "Apache", "PHP", "MySQL" };
    if (kind < 1 || kind > 3)
        return false;
    std::string const archive = modInstaller::SourceFolder + "data/" + archives[kind];
    std::string const label = labels[kind];
    SetStatus("Εξαγωγή αρχείων " + label);
    modUnzip::UnzipTotal = modUnzip::fCountZipEntries(archive);
    modUnzip::UnzipStep = 10;
    modUnzip::UnzipLabel = label;
    if (!modUnzip::fUnzipTo(archive, folder, true)) {
        Warn(showErrors, "Δεν ήταν δυνατή η αποσυμπίεση των αρχείων (" + label + ")");
        return false;
    }
    modProgress::DrawStep(1);
    modUnzip::UnzipTotal = 0;
    modUnzip::UnzipDone = 0;
    modUnzip::UnzipStep = 0;
    return true;
}

bool fInstallApache(WebComponents& c, bool showErrors)
{
    SetStatus("Εγκατάσταση Apache");
    c.ApachePath = fTrim(c.ApachePath);
    c.ApacheService = fTrim(c.ApacheService);
    if (c.ApachePath.empty()) {
        Warn(showErrors, "Δεν έχει οριστεί η διαδρομή του φακέλου του Apache.");
        return false;
    }
    if (c.ApacheService.empty()) {
        Warn(showErrors, "Δεν έχει οριστεί το όνομα της υπηρεσίας του Apache.");
        return false;
    }
    c.ApachePath = with_slash(c.ApachePath);
    if (!fEnsureFolder(c.ApachePath, false))
        return false;
    if (!fExtractComponent(ApacheComponent, c.ApachePath, showErrors)) {
        Warn(showErrors, "Δεν ήταν δυνατή η εξαγωγή αρχείων του Apache.");
        return false;
    }
    SetStatus("Εγκατάσταση Apache");
    std::string const conf = c.ApachePath + "conf/";
    struct Replacement {
        std::string file, find, with;
    } const replacements[] = {
        { conf + "httpd.conf", "%SERVERPATH%", without_slash(c.ApachePath) },
        { conf + "httpd.conf", "%IP%", modInstaller::ServerIP },
        { conf + "extra/httpd-vhosts.conf", "%IP%", modInstaller::ServerIP },
        { conf + "tld.txt", "%IP%", modInstaller::ServerIP },
        { conf + "vhosts.txt", "%IP%", modInstaller::ServerIP },
    };
    for (size_t i = 0; i < std::size(replacements); ++i)
        if (!fReplaceInFile(replacements[i].file, replacements[i].find, replacements[i].with)) {
            Warn(showErrors, "Δεν ήταν δυνατός ο ορισμός των ρυθμίσεων του Apache (" + std::to_string(i + 1) + ").");
            return false;
        }
    // The database tool answers a browser on the server itself only.
    if (!fReplaceInFile(conf + "httpd.conf", "%OWNIP%", fOwnAddresses())) {
        Warn(showErrors, "Δεν ήταν δυνατός ο ορισμός των ρυθμίσεων του Apache (1).");
        return false;
    }
    if (!fInstallApacheService(c.ApachePath, c.ApacheService, showErrors)) {
        Warn(showErrors, "Δεν ήταν δυνατή η εγκατάσταση της υπηρεσίας του Apache.");
        return false;
    }
    return true;
}

std::string fOwnAddresses()
{
    std::string list;
    for (auto const& address : platform::net::local_addresses())
        list += (list.empty() ? "" : " ") + address;
    return list.empty() ? "127.0.0.1" : list;
}

bool fInstallMySql(WebComponents& c, bool showErrors)
{
    SetStatus("Εγκατάσταση MySQL");
    c.MySqlPath = fTrim(c.MySqlPath);
    c.MySqlService = fTrim(c.MySqlService);
    if (c.MySqlPath.empty()) {
        Warn(showErrors, "Δεν έχει οριστεί η διαδρομή του φακέλου της MySQL.");
        return false;
    }
    if (c.MySqlService.empty()) {
        Warn(showErrors, "Δεν έχει οριστεί το όνομα της υπηρεσίας της MySQL.");
        return false;
    }
    c.MySqlPath = with_slash(c.MySqlPath);
    if (!fEnsureFolder(c.MySqlPath, false))
        return false;
    if (!fExtractComponent(MySqlComponent, c.MySqlPath, showErrors)) {
        Warn(showErrors, "Δεν ήταν δυνατή η εξαγωγή αρχείων της MySQL.");
        return false;
    }
    SetStatus("Εγκατάσταση MySQL");
    if (!fReplaceInFile(c.MySqlPath + "my.ini", "%SQLPATH%", without_slash(c.MySqlPath))) {
        Warn(showErrors, "Δεν ήταν δυνατός ο ορισμός των ρυθμίσεων της MySQL.");
        return false;
    }
    if (!fInstallMySqlService(c.MySqlPath, c.MySqlService, showErrors)) {
        Warn(showErrors, "Δεν ήταν δυνατή η εγκατάσταση της υπηρεσίας της MySQL.");
        return false;
    }
    return true;
}

bool fInstallPhp(WebComponents& c, bool showErrors)
{
    SetStatus("Εγκατάσταση PHP");
    c.PhpPath = with_slash(c.PhpPath);
    if (!fEnsureFolder(c.PhpPath, false))
        return false;
    if (!fExtractComponent(PhpComponent, c.PhpPath, showErrors)) {
        Warn(showErrors, "Δεν ήταν δυνατή η εξαγωγή αρχείων της PHP.");
        return false;
    }
    // The database client library needs no copy here: PHP's own MySQL
    // module comes from the system's PHP.
    SetStatus("Εγκατάσταση PHP");
    if (!fConfigurePhp(c, showErrors)) {
        Warn(showErrors, "Δεν ήταν δυνατός ο ορισμός των ρυθμίσεων της PHP.");
        return false;
    }
    return true;
}

static platform::ErrorOr<void> MakeSessionFolder(std::string const& folder)
{
    if (!fFolderExists(folder))
        if (auto made = platform::sys::create_folder(folder, 0700); made.is_error())
            return made.error();
    // Debian's own mode for session folders: every web server child may
    // write its session there, none may list the others' (the installer is
    // root, so root owns it).
    return platform::sys::change_mode(folder, 01733);
}

bool fConfigurePhp(WebComponents& c, bool showErrors)
{
    c.PhpPath = with_slash(c.PhpPath);
    if (!fReplaceInFile(c.PhpPath + "php.ini", "%PHPPATH%", without_slash(c.PhpPath))) {
        Warn(showErrors, "Δεν ήταν δυνατός ο ορισμός των ρυθμίσεων της PHP.");
        return false;
    }
    if (auto made = MakeSessionFolder(c.PhpPath + "sessions"); made.is_error()) {
        Warn(showErrors, "Δεν ήταν δυνατή η δημιουργία του φακέλου των συνεδριών της PHP.");
        return false;
    }
    SetPhpRc(c.PhpPath);
    if (!fLinkPhpToApache(c, showErrors)) {
        Warn(showErrors, "Δεν ήταν δυνατή η σύνδεση της PHP με τον Apache.");
        return false;
    }
    return true;
}

bool fLinkPhpToApache(WebComponents& c, bool showErrors)
{
    c.ApachePath = with_slash(c.ApachePath);
    std::string const conf = c.ApachePath + "conf/httpd.conf";
    if (!fFileExists(conf)) {
        Warn(showErrors, "Δεν ήταν δυνατός ο εντοπισμός του αρχείου httpd.conf");
        return false;
    }
    // Both files are worked on as bytes; Apache's own line ends are LF.
    std::string snippet = platform::sys::read_file(with_slash(c.PhpPath) + "php.conf").value_or("");
    if (snippet.empty()) {
        Warn(showErrors, "Δεν εντοπίστηκαν οι ρυθμίσεις της PHP.");
        return false;
    }
    snippet = platform::sys::replace_ignoring_case(snippet, "%PHPPATH%", without_slash(c.PhpPath));
    auto old_text = platform::sys::read_file(conf);
    if (old_text.is_error())
        return false;
    return !platform::sys::replace_file_atomically(conf, old_text.value() + "\n\n" + snippet).is_error();
}

static bool saved_value_exists(std::string const& name)
{
    auto registry = platform::registry::Registry::open(platform::registry::Root::LocalMachine, platform::registry::View::Bits32);
    if (registry.is_error())
        return false;
    auto value = registry.value().read_value(kInstallationKey, name);
    return !value.is_error() && value.value().has_value();
}

static std::string ReadSystemPhpRc()
{
    return fRegReadString(HKEY_LOCAL_MACHINE, EnvironmentKey, "PHPRC", false);
}

void SetPhpRc(std::string const& phpFolder)
{
    std::string const folder = without_slash(phpFolder);
    auto same = [](std::string a, std::string b) {
        std::transform(a.begin(), a.end(), a.begin(), ::tolower);
        std::transform(b.begin(), b.end(), b.begin(), ::tolower);
        return a == b;
    };
    // The installer's own PHPRC is the system's: the value services get.
    if (same(ReadSystemPhpRc(), folder))
        RestorePhpRc();
    std::string saved = ReadSystemPhpRc().substr(0, 255);
    RegWriteString(HKEY_LOCAL_MACHINE, kInstallationKey, "PHPRC", saved);
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, EnvironmentKey);
    RegWriteString(HKEY_LOCAL_MACHINE, EnvironmentKey, "PHPRC", folder);
    BroadcastEnvironmentChange();
}

void RestorePhpRc()
{
    // An empty saved value counts: it means there was no PHPRC before.
    bool const existed = saved_value_exists("PHPRC");
    std::string const saved = fRegReadString(HKEY_LOCAL_MACHINE, kInstallationKey, "PHPRC", false);
    RegRemoveValue(HKEY_LOCAL_MACHINE, kInstallationKey, "PHPRC");
    if (existed) {
        if (!saved.empty())
            RegWriteString(HKEY_LOCAL_MACHINE, EnvironmentKey, "PHPRC", saved);
        else
            RegRemoveValue(HKEY_LOCAL_MACHINE, EnvironmentKey, "PHPRC");
    }
    BroadcastEnvironmentChange();
}

static bool install_service(std::vector<std::string> const& command, std::string const& service, bool showErrors)
{
    (void)service::remove_service(service); // an older service of that name goes
    fRunHiddenAndWait(command);
    std::string state;
    if (fGetServiceState(service, state) != 0)
        return true;
    Warn(showErrors, "Δεν ήταν δυνατή η εγκατάσταση της υπηρεσίας " + service);
    return false;
}

bool fInstallApacheService(std::string const& folder, std::string const& service, bool showErrors)
{
    std::string const exe = with_slash(folder) + "bin/httpd";
    std::string const conf = with_slash(folder) + "conf/httpd.conf";
    for (auto const& path : { exe, conf })
        if (!fFileExists(path)) {
            Warn(showErrors, "Δεν βρέθηκε το αρχείο " + path);
            return false;
        }
    modWinFirewall::fAddFirewallException(exe, modWinFirewall::ApacheRuleName, { ApachePort });
    // The launcher registers the service to start with the machine.
    return install_service({ exe, "-k", "install", "-n", service, "-f", conf }, service, showErrors);
}

bool fInstallMySqlService(std::string const& folder, std::string const& service, bool showErrors)
{
    std::string const exe = with_slash(folder) + "bin/mysqld";
    std::string const settings = with_slash(folder) + "my.ini";
    for (auto const& path : { exe, settings })
        if (!fFileExists(path)) {
            Warn(showErrors, "Δεν βρέθηκε το αρχείο " + path);
            return false;
        }
    // Debian's MariaDB core package does not make the server's account; on
    // the machine's root the installer does (uninstall leaves it, as
    // Debian's packages leave theirs).
    if (auto account = platform::sys::ensure_system_account(MySqlAccount); !account) {
        Warn(showErrors, std::string("Δεν ήταν δυνατή η δημιουργία του λογαριασμού συστήματος ") + MySqlAccount
                + " της βάσης δεδομένων: " + account.error().message);
        return false;
    }
    modWinFirewall::fAddFirewallException(exe, modWinFirewall::MySqlRuleName, { MySqlPort });
    return install_service({ exe, "--install", service, "--defaults-file=" + settings }, service, showErrors);
}

static bool remove_service(std::vector<std::string> const& command, std::string const& exe, std::string const& service,
    bool showErrors)
{
    if (!fFileExists(exe)) {
        Warn(showErrors, "Δεν βρέθηκε το αρχείο " + exe);
        return false;
    }
    fRunHiddenAndWait(command);
    std::string state;
    if (fGetServiceState(service, state) != 1)
        return true;
    Warn(showErrors, "Δεν ήταν δυνατή η απεγκατάσταση της υπηρεσίας " + service);
    return false;
}

bool fRemoveApacheService(std::string const& folder, std::string const& service, bool showErrors)
{
    std::string const exe = with_slash(folder) + "bin/httpd";
    return remove_service({ exe, "-k", "uninstall", "-n", service }, exe, service, showErrors);
}

bool fRemoveMySqlService(std::string const& folder, std::string const& service, bool showErrors)
{
    std::string const exe = with_slash(folder) + "bin/mysqld";
    return remove_service({ exe, "--remove", service }, exe, service, showErrors);
}

int fGetServiceState(std::string const& name, std::string& state)
{
    state.clear();
    auto s = service::service_state(name);
    if (s.is_error())
        return -1;
    switch (s.value()) {
    case service::State::Running:
        state = "Running";
        return 1;
    case service::State::Stopped:
        state = "Stopped";
        return 1;
    case service::State::NotFound:
        return 0;
    }
    return -1;
}

static bool switch_service(std::string const& name, bool start, bool showErrors)
{
    if (start)
        (void)service::start_service(name);
    else
        (void)service::stop_service(name);
    std::string state;
    int found = fGetServiceState(name, state);
    if (found == 1) {
        std::transform(state.begin(), state.end(), state.begin(), ::tolower);
        return state == (start ? "running" : "stopped");
    }
    if (found == 0)
        Warn(showErrors, std::string(start ? "Δεν ήταν δυνατή η εκκίνηση της υπηρεσίας " : "Δεν ήταν δυνατός ο τερματισμός της υπηρεσίας ") + name);
    return false;
}

bool fStartService(std::string const& name, bool showErrors) { return switch_service(name, true, showErrors); }

bool fStopService(std::string const& name, bool showErrors) { return switch_service(name, false, showErrors); }

// The conflicting services this installer stopped, started again by
// RestoreAfterFailure (never one that was not running before).
static std::vector<std::string> stopped_conflicts;

static bool systemd_unit_active(std::string const& name)
{
    if (!platform::sys::system_root().empty())
        return false; // a test root has no units of the machine's
    std::vector<std::string> const argv { "systemctl", "--quiet", "is-active", name + ".service" };
    auto run = platform::sys::run_and_capture(argv, std::chrono::seconds(10));
    return !run.is_error() && run.value().exit_code == 0;
}

void SwitchConflictingServices(bool start)
{
    for (char const* name : ConflictingServices) {
        std::string state;
        bool const kit_service = fGetServiceState(name, state) == 1;
        if (start) {
            if (std::find(stopped_conflicts.begin(), stopped_conflicts.end(), name) == stopped_conflicts.end())
                continue;
            if (kit_service)
                (void)service::start_service(name);
            else
                fRunHiddenAndWait({ "systemctl", "start", std::string(name) + ".service" });
            continue;
        }
        if (kit_service && state == "Running") {
            (void)service::stop_service(name);
            stopped_conflicts.push_back(name);
        } else if (!kit_service && systemd_unit_active(name)) {
            fRunHiddenAndWait({ "systemctl", "stop", std::string(name) + ".service" });
            stopped_conflicts.push_back(name);
        }
    }
    if (start)
        stopped_conflicts.clear();
    RegWriteDword(HKEY_LOCAL_MACHINE, kInstallationKey, "restoreServices", 1);
}

void RestoreAfterFailure(bool showStatus)
{
    WebComponents c;
    SetComponentPaths(c, false, "");
    if (fFolderExists(c.ApachePath) || fFolderExists(c.PhpPath) || fFolderExists(c.MySqlPath))
        UninstallWebStack(c, showStatus);
    SetComponentPaths(c, true, "");
    if (fRegReadDword(HKEY_LOCAL_MACHINE, kInstallationKey, "restoreServices") > 0)
        SwitchConflictingServices(true);
    RegRemoveValue(HKEY_LOCAL_MACHINE, kInstallationKey, "restoreServices");
}

bool fInstallWebStack(WebComponents& c, bool showErrors)
{
    if (c.InstallApache && !fInstallApache(c, showErrors))
        return false;
    modProgress::DrawOverall(0.2);
    modProgress::DrawStep(0);
    if (c.InstallPhp && !fInstallPhp(c, showErrors))
        return false;
    modProgress::DrawOverall(0.4);
    modProgress::DrawStep(0);
    if (c.InstallMySql && !fInstallMySql(c, showErrors))
        return false;
    modProgress::DrawOverall(0.6);
    modProgress::DrawStep(0);
    if (c.StartApache) {
        SetStatus("Εκκίνηση της υπηρεσίας Apache (" + c.ApacheService + ")");
        int failures = 0;
        while (!fStartService(c.ApacheService, showErrors)) {
            SwitchConflictingServices(false);
            if (++failures < 2)
                continue;
            auto answer = ui::message_box("Η υπηρεσία " + c.ApacheService
                    + " δεν είναι δυνατό να ξεκινήσει. Παρακαλώ, τερματίστε όσες εφαρμογές χρησιμοποιούν την θύρα 80 του υπολογιστή, και δοκιμάστε ξανά.",
                "", ui::Icon::Warning, ui::Buttons::RetryCancel);
            if (answer != ui::Answer::Retry) {
                RestoreAfterFailure(true);
                return false;
            }
        }
        modProgress::DrawOverall(0.8);
        modProgress::DrawStep(0);
    }
    if (c.StartMySql) {
        SetStatus("Εκκίνηση της υπηρεσίας MySQL (" + c.MySqlService + ")");
        if (!fStartService(c.MySqlService, showErrors))
            return false;
        modProgress::DrawOverall(1);
        modProgress::DrawStep(0);
    }
    SetStatus("");
    modProgress::HideStepBar();
    return true;
}

void UninstallWebStack(WebComponents& c, bool showStatus)
{
    modProgress::DrawOverall(0);
    if (showStatus)
        SetStatus("Απεγκατάσταση Apache");
    if (c.InstallApache) {
        c.ApachePath = with_slash(fTrim(c.ApachePath));
        c.ApacheService = fTrim(c.ApacheService);
        fStopService(c.ApacheService, false);
        fRemoveApacheService(c.ApachePath, c.ApacheService, false);
        fRemoveFolder(c.ApachePath);
    }
    modProgress::DrawOverall(1.0 / 3);
    if (showStatus)
        SetStatus("Απεγκατάσταση PHP");
    if (c.InstallPhp) {
        c.PhpPath = with_slash(c.PhpPath);
        fRemoveFolder(c.PhpPath);
        RestorePhpRc();
    }
    modProgress::DrawOverall(2.0 / 3);
    if (showStatus)
        SetStatus("Απεγκατάσταση MySQL");
    if (c.InstallMySql) {
        c.MySqlPath = with_slash(fTrim(c.MySqlPath));
        c.MySqlService = fTrim(c.MySqlService);
        fStopService(c.MySqlService, false);
        fRemoveMySqlService(c.MySqlPath, c.MySqlService, false);
        fRemoveFolder(c.MySqlPath);
    }
    modProgress::DrawOverall(1);
}

bool fWriteHostsEntries(std::string const& domain)
{
    modVhosts::UpdateSchoolHosts(domain, modInstaller::ServerIP);
    return true;
}

void AppendDomainVirtualHost(std::string const& domain, std::string const& apacheFolder)
{
    modVhosts::AddSchoolVirtualHost(apacheFolder, domain);
}

void RunFrontEndPackage(std::string const& installFolder)
{
    // Abandoned, as every command of the run, when it hangs for five minutes.
    (void)fShellAndPoll({ modInstaller::SourceFolder + "data/students", "-s2", "-d", installFolder }, vbNormalFocus,
        std::chrono::minutes(5));
}

void InstallHelperPackages()
{
    SetStatus("Εγκατάσταση MySQL ODBC");
    modPackages::InstallPackageQuietly(modInstaller::SourceFolder + "data/odbc.zip");
    SetStatus("Εγκατάσταση MySQL GUI Tools");
    modPackages::InstallPackageQuietly(modInstaller::SourceFolder + "data/gui.zip");
}

void InstallEngineLibraries()
{
    std::string const target = fGetSystemDirectory32() + "/";
    CreateFolderPath(target); // the system's library folder exists on a real system, not always under a test root
    for (char const* name : modPackages::EngineLibraries)
        (void)modPackages::CopyFile(modInstaller::SourceFolder + "data/" + name, target + name);
    // The loader finds libraries of that folder through its cache.
    if (platform::sys::system_root().empty())
        fRunHiddenAndWait(std::vector<std::string> { "ldconfig" });
    struct Registered {
        char const* library;
        char const* message;
    } const registered[] = {
        { modPackages::EngineLibraries[0], "Δεν ήταν δυνατή η εγκατάσταση του αρχείου libmorvane_engine.so" },
        { modPackages::EngineLibraries[1], "Δεν ήταν δυνατή η εγκατάσταση του αρχείου libmorvane_sound.so" },
    };
    for (auto const& r : registered)
        if (!fRegisterDll(target + r.library, true))
            ui::message_box(r.message, "Σφάλμα εγκατάστασης", ui::Icon::Warning, ui::Buttons::Ok);
}

}
