// Runs the installer's wizard without a window, on the real machine actions,
// so that a test can stop a run where it likes (a kill at a status line, as
// a crash or the cancel button would) and run the next one.
//   install_probe run SOURCE TARGET [STATUS [OCCURRENCE]]
//       the whole run into TARGET (the domain "school"); with STATUS, the
//       process ends at once (exit 3) when that status line is shown for the
//       OCCURRENCE-th time (default 1). Exit 0 when the last page is reached.
//   install_probe run-server SOURCE TARGET
//       the same in server mode on the one connection, with the second
//       address the wizard proposes.
//   install_probe remove
//       the next run's removal of an earlier installation.
//   install_probe pupil NAME
//       a pupil's site on the web server's side, as the front end adds it.
// Every box is printed and answered: Yes to questions, Cancel to Retry.
// KIT_SYSROOT names the system root.

#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "site/modVhosts.h"
#include "installer/InstallerActions.h"
#include "installer/WizardModel.h"
#include "installer/modInstaller.h"
#include "platform/sys/SystemRoot.h"
#include "platform/ui/Dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace ui = platform::ui;

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return 2;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ui::set_dialog_script([](ui::DialogRequest const& r) {
        std::printf("box %s | %s\n", r.title.c_str(), r.text.c_str());
        ui::Answer answer = r.buttons == ui::Buttons::YesNo ? ui::Answer::Yes
            : r.buttons == ui::Buttons::RetryCancel       ? ui::Answer::Cancel
                                                          : ui::Answer::Ok;
        return ui::DialogResult { answer, {} };
    });
    std::string const root = platform::sys::system_root();
    modInstaller::AppDataFolder = platform::sys::app_data_folder() + "/Veltrano/MORVANEJoomla/";
    modInstaller::PrivateFolder = root + "/var/lib/morvane/installer/";
    modGeneral::RegCreateKeyPath(modGeneral::HKEY_LOCAL_MACHINE, kInstallationKey); // as at start-up

    std::string stop_at;
    int stop_occurrence = 0, seen = 0;
    if (args[0] == "run" && args.size() >= 4) {
        stop_at = args[3];
        stop_occurrence = args.size() >= 5 ? std::atoi(args[4].c_str()) : 1;
    }
    modProgress::Display display;
    display.status = [&](std::string const& text) {
        std::printf("status %s\n", text.c_str());
        if (stop_occurrence > 0 && text == stop_at && ++seen == stop_occurrence)
            std::_Exit(3);
    };
    InstallerActions actions(display);

    if (args[0] == "remove" && args.size() == 1) {
        if (auto folder = actions.installed_folder())
            actions.remove_installation(*folder);
        return 0;
    }
    if (args[0] == "pupil" && args.size() == 2) {
        auto value = [](char const* name) {
            return modGeneral::fRegReadString(modGeneral::HKEY_LOCAL_MACHINE, kInstallationKey, name, false);
        };
        modVhosts::SiteHostPlace const place { value("Installation") + "apache/", value("Domain"), value("IP") };
        return modVhosts::CreateSiteHost(args[1], place) == modVhosts::SiteHostResult::Added ? 0 : 1;
    }
    bool const server = args[0] == "run-server";
    if ((args[0] != "run" && !server) || args.size() < 3)
        return 2;
    modInstaller::SourceFolder = args[1];
    wizard::WizardModel model(actions);
    model.Load(root + "/opt/");
    model.txtFolder = args[2];
    model.optServer = server;
    // Server mode: the folder page, the notice, the proposed address.
    for (int page = 0; page < (server ? 3 : 1); ++page)
        model.cmdNext_Click();
    if (model.Step != 5)
        return 1;
    model.timerStep2_Timer();
    if (model.Step != 6)
        return 1;
    model.txtDomain = "school";
    model.cmdNext_Click();
    return model.Step == 7 ? 0 : 1;
}
