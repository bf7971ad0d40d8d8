// modGeneral: system folders.

#include "common/modGeneral.h"

#include "platform/sys/SystemRoot.h"

namespace modGeneral {

namespace sys = platform::sys;

bool RunningOnWow64 = false;

std::string fGetSystemDirectory() { return sys::system_folder(); }

// The folder that receives the 32-bit libraries the installer copies. There
// is no system32/SysWOW64 pair here, so RunningOnWow64 changes nothing.
std::string fGetSystemDirectory32() { return sys::system_folder_32(); }

// The kit is built for the machine's own architecture: no program of it runs
// under a 32-bit compatibility layer. (The registry keeps both views apart all
// the same.)
bool fIsWow64() { return false; }

static std::string without_trailing_slash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string fGetSpecialFolder(int csidl)
{
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
    case CSIDL_COMMON_DESKTOPDIRECTORY:
        return sys::desktop_folder();
    case CSIDL_PROGRAMS:
        return sys::app_data_folder() + "/applications";
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        return sys::app_data_folder();
    case CSIDL_COMMON_APPDATA:
        return sys::system_root() + "/var/lib";
    case CSIDL_WINDOWS:
    case CSIDL_SYSTEM:
        return sys::system_folder();
    case CSIDL_PROGRAM_FILES:
        return without_trailing_slash(sys::program_files_folder());
    case CSIDL_PROFILE:
        return sys::home_folder();
    case CSIDL_SYSTEMX86:
        return sys::system_folder_32();
    default:
        return {};
    }
}

std::string fGetProgramFilesFolder()
{
    std::string folder = fGetSpecialFolder(CSIDL_PROGRAM_FILES);
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

bool fGetSystemFolderPath(long /*owner*/, int csidl, std::string& path)
{
    std::string folder = fGetSpecialFolder(csidl);
    auto first = folder.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    folder = folder.substr(first, folder.find_last_not_of(" \t") - first + 1);
    path = folder;
    return true;
}

std::string fGetAppDataFolder()
{
    std::string folder;
    if (!fGetSystemFolderPath(0, CSIDL_APPDATA, folder))
        return {};
    return folder + "/";
}

}
