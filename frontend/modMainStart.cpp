// Main, the front end's start-up in its order, and the installation check
// against the real school server.

#include "frontend/modMain.h"

#include "common/modGeneral.h"
#include "site/modSiteService.h"
#include "frontend/frmMain.h"
#include "frontend/modThemes.h"
#include "frontend/net/CNetGetbas.h"
#include "frontend/net/modContent.h"
#include "platform/sys/Accounts.h"
#include "platform/sys/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Events.h"

namespace modMain {

bool FindInstallation()
{
    Installation found;
    NetworkLimits limits = fNetworkLimits();
    std::string problem = fCheckInstallation(found, [&](std::string const& url, std::string const& body) {
        CNetGetbas::FetchOptions options;
        options.deadline = fPingDeadline(limits);
        options.maxBytes = 1024; // "OK"
        return CNetGetbas::FetchUrl(url, body, options);
    });
    if (!problem.empty()) {
        platform::ui::message_box(problem, "Σφάλμα", platform::ui::Icon::Warning);
        return false;
    }
    SchoolDomain = found.SchoolDomain;
    InstallFolder = found.InstallFolder;
    ApacheFolder = found.ApacheFolder;
    HostsIp = found.HostsIp;
    return true;
}

int Main()
{
    if (ProgramFolder.empty())
        ProgramFolder = platform::sys::program_folder();
    // Requests block the start-up; window events still run between them.
    CNetGetbas::set_message_pump([] { platform::ui::do_events(); });

    // 1. Administrator rights: root may write the system folder; a pupil's
    // account has them when the kit's site service serves it (a member of
    // the group "morvane").
    bool const superuser = platform::sys::is_superuser();
    bool const administrator = superuser ? modGeneral::fCanWriteSystemFolder() : modSiteService::fServiceServesMe();
    if (!administrator) {
        // A pupil cannot become administrator: the IT person adds the account.
        std::string text = "Παρακαλούμε εκτελέστε το πρόγραμμα ως διαχειριστής του Linux";
        if (!superuser)
            text += "\nΖητήστε από τον υπεύθυνο πληροφορικής του σχολείου να προσθέσει τον λογαριασμό σας "
                    "στην ομάδα morvane και μετά συνδεθείτε ξανά.";
        platform::ui::message_box(text, "Έλεγχος δικαιωμάτων", platform::ui::Icon::Error);
        return 1;
    }

    // The page's window and browser are made now, hidden, and the browser's
    // page process started on an empty page in the theme folder, so that it
    // is up when the checks below have passed. Nothing is shown before step
    // 8: a check that fails ends the program with the window never mapped.
    // The folders are those of step 5, which makes them.
    DataFolder = modGeneral::fGetAppDataFolder() + "Veltrano/MorvaneJoomla/";
    ThemeFolder = DataFolder + "theme";
    frmMain* window = nullptr;
    if (platform::ui::is_initialized()) {
        window = new frmMain; // lives as long as the program (which ends with _exit)
        window->Prepare();
    }

    // 2. The vendor's content, before the installation is looked at; it is
    // kept in the user's own cache folder. From here every network step of
    // the start is bounded together.
    modGeneral::CreateFolderPath(modContent::fContentSettings().cacheFolder);
    SetNetworkDeadlines(fNetworkLimits(), std::chrono::steady_clock::now());
    modContent::LoadContentCache();
    modContent::RefreshContent();
    modContent::LoadContentCache();

    // 3. The installation and the school server.
    if (!FindInstallation())
        return 1;

    // 4. The existing sites.
    ListSites(SiteList);

    // 5. The per-user folders (a folder that cannot be made is skipped).
    modGeneral::CreateFolderPath(DataFolder);
    modGeneral::CreateFolderPath(ThemeFolder);
    modGeneral::CreateFolderPath(ThemeFolder + "/images");

    // 6. and 7. The theme, then the downloaded files over it.
    modThemes::UnpackThemeBundle();
    modContent::UnpackExtraFiles();

    // 8. The page window; the program lives in its events from here on.
    if (!window)
        window = new frmMain;
    window->Show();
    // What the start read and built (the theme bundle, the page's text, the
    // answers) goes back to the system.
    platform::ui::release_unused_memory();
    platform::ui::run();
    return 0;
}

}
