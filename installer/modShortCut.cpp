#include "installer/modShortCut.h"
#include "common/modGeneral.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"
#include "platform/ui/Dialogs.h"

#include <cerrno>
#include <cstring>

namespace modShortCut {

// A value of a desktop entry: the entry's own escapes for line ends and
// backslashes, so that no value can add a line of its own.
static std::string entry_value(std::string const& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// One argument of the Exec key: quoted, with the characters the entry
// format reserves inside quotes escaped (and "%" doubled).
static std::string exec_argument(std::string const& argument)
{
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return entry_value(out + "\"");
}

std::string DesktopEntryText(std::string const& name, std::string const& programPath, std::string const& workingFolder,
    std::string const& arguments, std::string const& iconPath)
{
    std::string exec = exec_argument(programPath);
    for (auto const& argument : platform::sys::split_command_line(arguments))
        exec += " " + exec_argument(argument);
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n"
                       "Name="
        + entry_value(name) + "\n" + "Comment=Created by Ostrival\n" + "Exec=" + exec + "\n";
    if (!workingFolder.empty())
        text += "Path=" + entry_value(workingFolder) + "\n";
    if (!iconPath.empty())
        text += "Icon=" + entry_value(iconPath) + "\n";
    text += "Terminal=false\n";
    return text;
}

bool fCreateShellLink(std::string const& linkPath, std::string const& programPath, std::string const& workingFolder,
    std::string const& arguments, std::string const& iconPath, int /*iconIndex*/, int /*showCommand*/)
{
    if (linkPath.empty() || programPath.empty())
        return false;
    std::string name = linkPath.substr(linkPath.rfind('/') + 1);
    if (name.size() > std::strlen(ShortcutExtension) && name.ends_with(ShortcutExtension))
        name.resize(name.size() - std::strlen(ShortcutExtension));
    // Desktops start only entries that may be run.
    return !platform::sys::replace_file_atomically(linkPath,
        DesktopEntryText(name, programPath, workingFolder, arguments, iconPath), platform::sys::Durability::Sync, 0755)
                .is_error();
}

void CreateDesktopShortcut(int folderId, std::string const& workingFolder, std::string const& programPath,
    std::string const& name, std::string const& iconPath)
{
    std::string folder;
    if (!modGeneral::fGetSystemFolderPath(0, folderId, folder) || folder.empty()) {
        platform::ui::message_box("---error--- on fGetSystemFolderPath " + std::to_string(folderId) + " " + std::to_string(ENOENT)
                + " // " + std::strerror(ENOENT),
            "", platform::ui::Icon::Error);
        return;
    }
    modGeneral::CreateFolderPath(folder);
    std::string const link = (folder.back() == '/' ? folder : folder + "/") + name + ShortcutExtension;
    if (!fCreateShellLink(link, programPath, workingFolder, "", iconPath, 0, 5)) {
        int error = errno ? errno : EIO;
        platform::ui::message_box(" ---error--- on fCreateShellLink 1  // " + std::to_string(error) + " // " + std::strerror(error), "",
            platform::ui::Icon::Error);
    }
}

std::string MenuEntryPath() { return platform::sys::system_root() + "/usr/share/applications/morvane-parvik.desktop"; }

bool fCreateMenuEntry(std::string const& installFolder)
{
    std::string const folder = MenuEntryPath().substr(0, MenuEntryPath().rfind('/'));
    modGeneral::CreateFolderPath(folder);
    std::string text = DesktopEntryText("Morvane Parvik", installFolder + "Parvik", installFolder, "", installFolder + "Parvik.svg");
    text += "GenericName=Pupils' menu\nGenericName[el]=Εφαρμογή των μαθητών\n"
            "Comment[el]=Ιστοσελίδες των μαθητών και παιχνίδια δεξιοτήτων\nCategories=Education;\n";
    return !platform::sys::replace_file_atomically(MenuEntryPath(), text).is_error();
}

void RemoveShortcutAndMenuEntry()
{
    std::string desktop;
    if (modGeneral::fGetSystemFolderPath(0, modGeneral::CSIDL_DESKTOP, desktop) && !desktop.empty())
        (void)platform::sys::remove_file(desktop + "/" + ShortcutName + ShortcutExtension);
    (void)platform::sys::remove_file(MenuEntryPath());
}

}
