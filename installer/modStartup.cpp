#include "installer/modStartup.h"
#include "site/InstallationKey.h"
#include "common/modGeneral.h"
#include "installer/frmMain.h"
#include "installer/modInstaller.h"
#include "installer/modUninstall.h"
#include "platform/sys/Accounts.h"
#include "platform/sys/Files.h"
#include "platform/sys/Library.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace modStartup {

using namespace modGeneral;
namespace ui = platform::ui;

Command fParseCommandLine(std::string const& commandLine)
{
    std::string line = fTrim(commandLine);
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (line == "/uninstall")
        return Command::UninstallRequest;
    if (line == "/force")
        return Command::UninstallRun;
    return Command::Install;
}

OsVersion GetOsVersion()
{
    OsVersion version;
    std::string text = platform::sys::read_file(platform::sys::system_root() + "/etc/os-release").value_or("");
    auto value = [&](std::string const& key) -> std::string {
        size_t at = text.find("\n" + key + "=");
        size_t start = at == std::string::npos ? (text.rfind(key + "=", 0) == 0 ? 0 : std::string::npos) : at + 1;
        if (start == std::string::npos)
            return {};
        start += key.size() + 1;
        std::string v = text.substr(start, text.find('\n', start) - start);
        std::erase(v, '"');
        return v;
    };
    version.id = value("ID");
    version.major = std::atoi(value("VERSION_ID").c_str());
    return version;
}

std::optional<StartupError> fOsVersionError(OsVersion const& v)
{
    if (v.id == "debian" && v.major > 0 && v.major < 12)
        return StartupError { "Για να λειτουργήσει το Morvane Quintral θα πρέπει να έχετε εγκατεστημένο το Debian 12 ή νεότερο.",
            "Morvane Quintral" };
    return std::nullopt;
}

EngineVersion GetBrowserEngineVersion()
{
    EngineVersion version;
    // Kept loaded, even at exit (never destroyed): the engine starts threads
    // of its own that an unload would pull away from under them.
    static auto& library = *new auto(platform::sys::Library::load("libwebkit2gtk-4.1.so.0"));
    if (library.is_error())
        return version;
    using Getter = unsigned (*)();
    auto major = reinterpret_cast<Getter>(library.value().symbol("webkit_get_major_version"));
    auto minor = reinterpret_cast<Getter>(library.value().symbol("webkit_get_minor_version"));
    if (!major || !minor)
        return version;
    version.found = true;
    version.major = int(major());
    version.minor = int(minor());
    return version;
}

std::optional<StartupError> fBrowserEngineError(EngineVersion const& v)
{
    if (!v.found)
        return StartupError { "Δεν βρέθηκε η διαδρομή του WebKitGTK", "Σφάλμα Εντοπισμού" };
    if (v.major < RequiredEngineMajor || (v.major == RequiredEngineMajor && v.minor < RequiredEngineMinor))
        return StartupError { "Εντοπίστηκε πως έχετε εγκατεστημένο τον WebKitGTK " + std::to_string(v.major) + "."
                + std::to_string(v.minor) + ".\n\nΓια να λειτουργήσει το Morvane Quintral θα πρέπει να έχετε εγκατεστημένο τουλάχιστον τον WebKitGTK "
                + std::to_string(RequiredEngineMajor) + "." + std::to_string(RequiredEngineMinor),
            "Αναβάθμιση της έκδοσης του WebKitGTK" };
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> const& SourceFiles()
{
    static std::vector<std::pair<std::string, std::string>> const files {
        { "data/apache.zip", "Δεν βρέθηκαν τα αρχεία εγκατάστασης του Apache. Η εγκατάσταση θα τερματιστεί." },
        { "data/mysql.zip", "Δεν βρέθηκαν τα αρχεία εγκατάστασης της MySQL. Η εγκατάσταση θα τερματιστεί." },
        { "data/php.zip", "Δεν βρέθηκαν τα αρχεία εγκατάστασης της PHP. Η εγκατάσταση θα τερματιστεί." },
        { "data/gui.zip", "Δεν βρέθηκαν τα αρχεία εγκατάστασης του MySQL GUI. Η εγκατάσταση θα τερματιστεί." },
        { "data/odbc.zip", "Δεν βρέθηκαν τα αρχεία εγκατάστασης του MySQL ODBC. Η εγκατάσταση θα τερματιστεί." },
        { "data/students", "Δεν βρέθηκαν τα αρχεία εγκατάστασης του Students. Η εγκατάσταση θα τερματιστεί." },
        { "data/libmorvane_engine.so", "Δεν βρέθηκε το αρχείο εγκατάστασης libmorvane_engine.so. Η εγκατάσταση θα τερματιστεί." },
        { "data/libmorvane_sound.so", "Δεν βρέθηκε το αρχείο εγκατάστασης libmorvane_sound.so. Η εγκατάσταση θα τερματιστεί." },
    };
    return files;
}

std::optional<std::string> fMissingSourceFile(std::string const& sourceFolder)
{
    for (auto const& [file, message] : SourceFiles())
        if (!fFileExists(sourceFolder + file))
            return message;
    return std::nullopt;
}

static int fail(StartupError const& e)
{
    ui::message_box(e.text, e.title, ui::Icon::Error);
    return 1;
}

int Main(int argc, char** argv)
{
    ui::set_default_title("Morvane Quintral");
    // Started through pkexec, the installer runs as root with root's home:
    // the shortcut, the uninstaller's copy and the data folder belong to the
    // person who asked for it, so their home is taken back.
    if (auto asker = platform::sys::environment_variable("PKEXEC_UID"); !asker.empty() && platform::sys::is_superuser()) {
        auto home = platform::sys::home_folder_of(std::uint32_t(std::strtoul(asker.c_str(), nullptr, 10)));
        if (!home.is_error() && home.value()) {
            platform::sys::set_environment_variable("HOME", *home.value());
            platform::sys::set_environment_variable("XDG_DATA_HOME", std::nullopt);
            platform::sys::set_environment_variable("XDG_CONFIG_HOME", std::nullopt);
        }
    }
    // The first frame is page 1's texts and controls.
    ui::prepare_text_while_starting();
    if (auto started = ui::initialize(argc, argv); started.is_error()) {
        std::fprintf(stderr, "Quintral: %s\n", started.error().message.c_str());
        return 1;
    }
    if (!fCanWriteSystemFolder())
        return fail({ "Παρακαλούμε εκτελέστε το πρόγραμμα ως διαχειριστής του Linux\n"
                      "Ξεκινήστε το από το μενού («Morvane Quintral»), που ζητά τον κωδικό του διαχειριστή μέσω pkexec, "
                      "ή σε τερματικό με την εντολή: sudo " + platform::sys::program_folder() + "Quintral",
            "Έλεγχος δικαιωμάτων" });
    if (auto e = fOsVersionError(GetOsVersion()))
        return fail(*e);
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    Command const command = fParseCommandLine(commandLine);
    // Loading the engine to read its version takes 50-80 ms: the wizard
    // checks it after its first frame (below), the uninstall runs here.
    if (command != Command::Install)
        if (auto e = fBrowserEngineError(GetBrowserEngineVersion()))
            return fail(*e);

    RunningOnWow64 = fIsWow64();
    modInstaller::AppDataFolder = fGetAppDataFolder() + "Veltrano/MORVANEJoomla/";
    modInstaller::PrivateFolder = platform::sys::system_root() + "/var/lib/morvane/installer/";
    modInstaller::SourceFolder = platform::sys::program_folder();
    RegCreateKeyPath(HKEY_LOCAL_MACHINE, kInstallationKey);
    CreateFolderPath(modInstaller::AppDataFolder);

    switch (command) {
    case Command::UninstallRequest:
        modUninstall::UninstallRequest();
        return 0;
    case Command::UninstallRun:
        modUninstall::UninstallRun();
        return 0;
    case Command::Install:
        break;
    }
    // The wizard shows at once; the engine's check, then the packages',
    // follow its first frame in that order, and a failure of either shows
    // its box and ends the program as before the window.
    frmMain window;
    int status = 0;
    window.form().after_first_frame([&status] {
        std::optional<StartupError> error = fBrowserEngineError(GetBrowserEngineVersion());
        if (!error)
            if (auto missing = fMissingSourceFile(modInstaller::SourceFolder))
                error = StartupError { *missing, "Σφάλμα" };
        if (error) {
            status = fail(*error);
            ui::quit();
        }
    });
    window.Show();
    ui::run();
    return status;
}

}
