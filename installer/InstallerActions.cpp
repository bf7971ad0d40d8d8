#include "installer/InstallerActions.h"
#include "common/modGeneral.h"
#include "site/modSiteService.h"
#include "common/modUnzip.h"
#include "installer/modShortCut.h"
#include "installer/modUninstall.h"
#include "installer/modWebServices.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/ui/Dialogs.h"
#include "site/SiteSecrets.h"

#include <cstdlib>

using namespace modGeneral;

InstallerActions::InstallerActions(modProgress::Display display)
    : m_display(std::move(display))
{
    modProgress::SetProgressDisplay(m_display);
    // The extraction's progress goes to the step bar.
    modUnzip::SetUnzipProgressDisplay([this](long done, long total) {
        if (m_display.step)
            m_display.step(total > 0 ? double(done) / double(total) : 0);
    });
}

bool InstallerActions::folder_exists(std::string const& path) { return fFolderExists(path); }
bool InstallerActions::list_adapters(modNetwork::AdapterList& list) { return modNetwork::fListAdapters(list); }
bool InstallerActions::read_adapter_config(modNetwork::AdapterInfo const& a, modNetwork::AdapterConfig& c)
{
    return modNetwork::fReadAdapterConfig(a, c);
}
std::string InstallerActions::find_free_address(std::string const& address) { return modNetwork::fFindFreeAddress(address); }
bool InstallerActions::is_address_free(std::string const& address) { return modNetwork::fIsAddressFree(address); }
bool InstallerActions::convert_to_static(modNetwork::AdapterInfo const& a, modNetwork::AdapterConfig const& c)
{
    return modNetwork::fConvertToStatic(a, c);
}
bool InstallerActions::add_second_address(modNetwork::AdapterInfo const& a, std::string const& address, std::string const& mask)
{
    return modNetwork::fAddSecondAddress(a, address, mask);
}

std::optional<std::string> InstallerActions::installed_folder()
{
    std::string folder;
    if (!modUninstall::fGetInstalledFolder(folder))
        return std::nullopt;
    return folder;
}

void InstallerActions::remove_installation(std::string const& folder) { modUninstall::RemoveInstallation(folder); }
void InstallerActions::install_helper_packages() { modWebServices::InstallHelperPackages(); }

bool InstallerActions::install_web_stack(std::string const& target)
{
    modWebServices::WebComponents components;
    modWebServices::SetComponentPaths(components, false, target);
    // Each installation's own root password, before the server's first start
    // sets it; only root reads it (so do the older settings, moved there).
    (void)siteSecrets::MovePasswordsOutOfTheRegistry();
    if (auto made = siteSecrets::fMakeRootPassword(); made.is_error()) {
        platform::ui::message_box("Δεν ήταν δυνατή η αποθήκευση του κωδικού πρόσβασης της βάσης δεδομένων:\r\n\r\n"
                + made.error().message,
            "Σφάλμα", platform::ui::Icon::Error);
        return false;
    }
    return modWebServices::fInstallWebStack(components, true);
}

void InstallerActions::install_front_end(std::string const& target)
{
    modWebServices::RunFrontEndPackage(target);
    modWebServices::InstallEngineLibraries();
    // Pupils' accounts create their sites through the site service.
    if (auto installed = modSiteService::InstallSiteService(target); installed.is_error())
        platform::ui::message_box("Δεν ήταν δυνατή η εκκίνηση της υπηρεσίας σελίδων του Morvane:\r\n\r\n"
                + installed.error().message,
            "Σφάλμα", platform::ui::Icon::Warning);
}

void InstallerActions::create_shortcut_and_uninstaller(std::string const& target)
{
    modShortCut::CreateDesktopShortcut(CSIDL_DESKTOP, target, target + "Parvik", modShortCut::ShortcutName, target + "Parvik.svg");
    modShortCut::fCreateMenuEntry(target);
    (void)platform::sys::copy_file(platform::sys::program_path(), target + modUninstall::UninstallProgram);
    modUninstall::WriteUninstallEntry(target);
}

void InstallerActions::write_domain(std::string const& domain, std::string const& target)
{
    modWebServices::fWriteHostsEntries(domain);
    modWebServices::AppendDomainVirtualHost(domain, target + "apache/");
}

void InstallerActions::start_front_end(std::string const& target) { fShell({ target + "Parvik" }, vbNormalFocus); }
void InstallerActions::set_status(std::string const& text) { modProgress::SetStatus(text); }
void InstallerActions::draw_bars(double overall, double step)
{
    if (overall >= 0)
        modProgress::DrawOverall(overall);
    if (step >= 0)
        modProgress::DrawStep(step);
}
// Every file the run wrote was replaced whole, so nothing is left half written;
// the next run offers to remove what was installed so far.
void InstallerActions::end_now() { std::_Exit(0); }
