#pragma once

// modShortCut: the desktop shortcut to the front end. A shortcut on this
// platform is a freedesktop desktop entry ("<name>.desktop") in the desktop
// folder: its name, the program, the working folder, the icon.

#include <string>

namespace modShortCut {

// As the installation run calls it: folder id 0 (the desktop), the install
// folder as working folder, its front end as program and icon, the name
// "Morvane Quintral". Failures show the two technical error boxes.
void CreateDesktopShortcut(int folderId, std::string const& workingFolder, std::string const& programPath,
    std::string const& name, std::string const& iconPath);

// Writes one shortcut file; false when the link path or the program path is
// empty or the file cannot be written. showCommand is kept for its callers
// (a desktop entry has no window state).
bool fCreateShellLink(std::string const& linkPath, std::string const& programPath, std::string const& workingFolder,
    std::string const& arguments, std::string const& iconPath, int iconIndex, int showCommand);

// The desktop entry's text (for the tests).
std::string DesktopEntryText(std::string const& name, std::string const& programPath, std::string const& workingFolder,
    std::string const& arguments, std::string const& iconPath);

inline constexpr char ShortcutName[] = "Morvane Quintral";

// The front end's entry in the desktop's menu: <root>/usr/share/applications.
std::string MenuEntryPath();
bool fCreateMenuEntry(std::string const& installFolder);
// The shortcut and the menu entry go with the installation.
void RemoveShortcutAndMenuEntry();
inline constexpr char ShortcutExtension[] = ".desktop";

}
