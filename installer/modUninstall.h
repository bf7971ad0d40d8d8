#pragma once

// modUninstall: the installation key's product values, the entry in the
// list of installed programs, the test for an earlier installation, and the
// uninstall: the installer started with "/uninstall" copies itself out of
// the install folder and starts the copy with "/force", which removes
// everything the installation made.

#include <string>

namespace modUninstall {

inline constexpr char UninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quintral";
inline constexpr char UninstallProgram[] = "uninstall";

// The value "Installation" when it names an existing folder (with its "/").
bool fGetInstalledFolder(std::string& folder);
void WriteUninstallEntry(std::string const& installFolder);
// Removes Installation, IP, Subnet, LAN and Domain, and the uninstall entry.
void ClearInstallationKey();

// "/uninstall": the question, the copy into the application data folder,
// the copy started with "/force".
void UninstallRequest();
// "/force": the removal behind the splash window, then the closing box.
void UninstallRun();
// The removal itself (web stack, second address, install folder, values),
// also run by an installation that found an earlier one.
void RemoveInstallation(std::string const& folder);

// Safe form: an install folder the removal may delete whole: absolute, not
// the root, a system folder or the home folder, and the one the key names.
bool fIsRemovableInstallFolder(std::string const& folder);

}
