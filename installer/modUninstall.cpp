#include "installer/modUninstall.h"
#include "site/InstallationKey.h"
#include "common/frmSplashMsg.h"
#include "common/modGeneral.h"
#include "site/modSiteService.h"
#include "installer/modInstaller.h"
#include "installer/modNetwork.h"
#include "installer/modShortCut.h"
#include "installer/modWebServices.h"
#include "installer/modWinFirewall.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"
#include "platform/ui/Dialogs.h"
#include "platform/sys/PrivateStore.h"
#include "site/SiteSecrets.h"

#include <algorithm>

namespace modUninstall {

using namespace modGeneral;
namespace ui = platform::ui;

bool fGetInstalledFolder(std::string& folder)
{
    std::string value = fRegReadString(HKEY_LOCAL_MACHINE, kInstallationKey, "Installation", true);
    if (value.empty() || !fFolderExists(value))
        return false;
    folder = value.back() == '/' ? value : value + "/";
    return true;
}

void WriteUninstallEntry(std::string const& installFolder)
{
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, UninstallKey);
    std::string const program = installFolder + UninstallProgram;
    RegWriteString(HKEY_LOCAL_MACHINE, UninstallKey, "DisplayIcon", program);
    RegWriteString(HKEY_LOCAL_MACHINE, UninstallKey, "DisplayName", "Morvane - Quintral");
    RegWriteString(HKEY_LOCAL_MACHINE, UninstallKey, "InstallLocation", installFolder);
    RegWriteString(HKEY_LOCAL_MACHINE, UninstallKey, "Publisher", "Morvane");
    RegWriteString(HKEY_LOCAL_MACHINE, UninstallKey, "UninstallString", program + " /uninstall");
    RegWriteDword(HKEY_LOCAL_MACHINE, UninstallKey, "NoModify", 1);
    RegWriteDword(HKEY_LOCAL_MACHINE, UninstallKey, "NoRepair", 1);
}

void ClearInstallationKey()
{
    for (char const* name : { "Installation", "IP", "Subnet", "LAN", "Domain" })
        RegRemoveValue(HKEY_LOCAL_MACHINE, kInstallationKey, name);
    // The database it opened is gone with the installation folder.
    (void)platform::sys::PrivateStore::at(platform::sys::secrets_file()).set(siteSecrets::kDbRootPassword, std::nullopt);
    RegDeleteKey(HKEY_LOCAL_MACHINE, UninstallKey);
}

void UninstallRequest()
{
    if (ui::message_box("Είστε σίγουρος πως θέλετε να απεγκαταστήσετε το Morvane Quintral;", "Απεγκατάσταση εφαρμογής",
            ui::Icon::Question, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    std::string const copy = modInstaller::PrivateFolder + UninstallProgram;
    // Without its copy nothing is removed: the user is told so.
    if (!modInstaller::fEnsurePrivateFolder() || platform::sys::copy_file(platform::sys::program_path(), copy).is_error()
        || fShell({ copy, "/force" }, vbNormalFocus) == 0)
        ui::message_box("Δεν ήταν δυνατή η εκκίνηση της απεγκατάστασης από τον φάκελο " + modInstaller::PrivateFolder,
            "Απεγκατάσταση εφαρμογής", ui::Icon::Error);
}

static std::string without_slash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// A folder of the system, or a user's home (a folder right inside /home),
// under the system root or on the machine itself.
static bool is_system_folder(std::string const& path)
{
    static char const* const system_folders[] = { "", "/bin", "/boot", "/dev", "/etc", "/home", "/lib", "/lib32", "/lib64",
        "/libx32", "/media", "/mnt", "/opt", "/proc", "/root", "/run", "/sbin", "/srv", "/sys", "/tmp", "/usr", "/usr/bin",
        "/usr/include", "/usr/lib", "/usr/lib64", "/usr/libexec", "/usr/local", "/usr/local/bin", "/usr/local/lib",
        "/usr/sbin", "/usr/share", "/usr/src", "/var", "/var/cache", "/var/lib", "/var/log", "/var/tmp", "/var/www" };
    if (path == "/")
        return true;
    for (std::string const& root : { platform::sys::system_root(), std::string() }) {
        for (char const* system : system_folders)
            if (path == without_slash(root + system))
                return true;
        std::string const homes = without_slash(root + "/home") + "/";
        if (path.starts_with(homes) && path.find('/', homes.size()) == std::string::npos)
            return true;
    }
    return path == without_slash(platform::sys::home_folder());
}

bool fIsRemovableInstallFolder(std::string const& folder)
{
    if (folder.empty() || folder.front() != '/')
        return false;
    auto real = platform::sys::real_path(folder);
    std::string const path = without_slash(real.is_error() ? folder : real.value());
    if (is_system_folder(path))
        return false;
    std::string installed;
    if (!fGetInstalledFolder(installed) || without_slash(installed) != path)
        return false;
    // It must hold the installation: the front end or the uninstaller beside it.
    return fFileExists(installed + "Parvik") || fFileExists(installed + UninstallProgram);
}

// What the installation put into its folder besides the web stack.
static void remove_installed_files(std::string const& folder)
{
    for (char const* file : { "Parvik", "morvane-http", "Parvik.svg", "base.zip", "data.dat", modSiteService::kProgramName, "morvane-sites", UninstallProgram })
        (void)platform::sys::remove_file(folder + file);
    DeleteFolder(folder + "Games/", false);
}

void RemoveInstallation(std::string const& folder)
{
    modWebServices::WebComponents c;
    modWebServices::SetComponentPaths(c, false, folder);
    modSiteService::RemoveSiteService();
    modWebServices::UninstallWebStack(c, true);
    modNetwork::RemoveSecondAddress();
    modWinFirewall::RemoveFirewallExceptions();
    // The whole folder only when it is the installation's own; otherwise
    // only what the installation made there has gone (the web stack).
    if (fIsRemovableInstallFolder(folder))
        DeleteFolder(folder, false);
    else
        remove_installed_files(folder);
    ClearInstallationKey();
    // A shortcut or menu entry to a removed front end would only fail.
    modShortCut::RemoveShortcutAndMenuEntry();
}

void UninstallRun()
{
    std::string folder;
    if (fGetInstalledFolder(folder)) {
        ShowSplashMessage("Παρακαλώ περιμένετε...");
        RemoveInstallation(folder);
        if (auto* splash = SplashMsgIfLoaded())
            splash->form().unload();
    }
    ui::message_box("Η εφαρμογή απεγκαταστάθηκε με επιτυχία", "Morvane", ui::Icon::Information);
}

}
