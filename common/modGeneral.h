#pragma once

// modGeneral: the small file, folder, registry and process helpers that the
// installer and the front end both carry. No helper lets a failure escape: each
// reports through its result (false, 0 or an empty string) exactly as it says.
//
// Paths are native paths; "/" plays the role the other platform's "\" plays.
// Folder paths the helpers return end in "/"; the helpers that take a folder
// accept it with or without the trailing "/". Text is UTF-8 in memory; text
// files are read and written in code page 1253.

#include <chrono>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace modGeneral {

// ---------------------------------------------------------------- lists

// The growable list of texts: element 0 exists and stays empty, the elements
// in use are 1 to Count, so an empty list holds exactly one empty element.
using StringList = std::vector<std::string>;
StringList NewList();                                   // { "" }
void AddToList(StringList& list, std::string const& text); // mends an empty vector to the shape first
int ListCount(StringList const& list);                  // the upper bound: size() - 1, 0 when empty

// ---------------------------------------------------------------- files and folders

bool fFolderExists(std::string const& path);           // one trailing "/" dropped; symbolic links followed
bool fFileExists(std::string const& path);             // any entry, a folder too; path used as given
void CreateFolderPath(std::string const& path);        // every missing level, never the root; silent
void DeleteFolder(std::string const& path, bool showErrors = false);
bool fRemoveFolder(std::string const& path, bool showErrors = false);
bool fEnsureFolder(std::string const& path, bool showErrors);
std::string fReadTextFile(std::string const& path);    // code page 1253 -> UTF-8; "" when missing/unreadable
bool fWriteTextFile(std::string const& path, std::string const& text); // UTF-8 -> code page 1253, as given
// The bytes as they are, for files of other programs of this platform (the
// hosts file, Apache's configuration). Every write helper here replaces the
// file atomically (a link keeps pointing where it did); true when it did.
bool fWriteFileBytes(std::string const& path, std::string const& bytes);
void WriteTextLines(std::string const& path, StringList const& lines); // elements 1..Count, each + CR LF
// The same with LF line ends, for files that other programs of this platform
// own (the hosts file, Apache and MariaDB configuration).
enum class LineEnd { CrLf, Lf };
void WriteTextLines(std::string const& path, StringList const& lines, LineEnd lineEnd);
bool fReplaceInFile(std::string const& path, std::string const& find, std::string const& replacement);
std::string fGetShortPath(std::string const& path);    // the path itself when it exists, else ""
std::string fBrowseForFolder();                        // chosen folder + "/", "" on cancel
std::string fTrimAtNul(std::string const& text);
std::string fTrim(std::string_view text);        // without the blanks at both ends (tabs and line ends stay)

// ---------------------------------------------------------------- system folders

// CSIDL numbers fGetSpecialFolder and fGetSystemFolderPath know.
constexpr int CSIDL_DESKTOP = 0;                // the user's desktop folder
constexpr int CSIDL_PROGRAMS = 2;               // ~/.local/share/applications
constexpr int CSIDL_DESKTOPDIRECTORY = 16;      // the user's desktop folder
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 25; // the user's desktop folder (no shared desktop here)
constexpr int CSIDL_APPDATA = 26;               // $XDG_DATA_HOME
constexpr int CSIDL_LOCAL_APPDATA = 28;         // $XDG_DATA_HOME
constexpr int CSIDL_COMMON_APPDATA = 35;        // <root>/var/lib
constexpr int CSIDL_WINDOWS = 36;               // <root>/etc
constexpr int CSIDL_SYSTEM = 37;                // <root>/etc
constexpr int CSIDL_PROGRAM_FILES = 38;         // <root>/opt
constexpr int CSIDL_PROFILE = 40;               // $HOME
constexpr int CSIDL_SYSTEMX86 = 41;             // <root>/usr/local/lib

std::string fGetSystemDirectory();              // <root>/etc, no trailing "/"
std::string fGetSystemDirectory32();            // <root>/usr/local/lib, no trailing "/"
extern bool RunningOnWow64;                     // set by the installer from fIsWow64
bool fIsWow64();                                // always false: no 32-bit-on-64-bit layer here
std::string fGetSpecialFolder(int csidl);       // no trailing "/"; "" for an unknown number
std::string fGetProgramFilesFolder();           // <root>/opt/
bool fGetSystemFolderPath(long owner, int csidl, std::string& path); // owner is ignored
std::string fGetAppDataFolder();                // $XDG_DATA_HOME + "/"

// ---------------------------------------------------------------- registry

// Roots as their handle values.
constexpr std::uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;

// Cleared by every fRegReadString, set when the value exists and has data.
extern bool RegValueFound;

// Key paths use "\" between levels, as registry paths do everywhere.
// use64 picks the 64-bit view; the system's own keys all live in the 32-bit one.
std::string fRegReadString(std::uint32_t root, std::string const& subKey, std::string const& valueName,
    bool expand, bool use64 = false);
std::int32_t fRegReadDword(std::uint32_t root, std::string const& subKey, std::string const& valueName,
    bool use64 = false);
void RegWriteString(std::uint32_t root, std::string const& subKey, std::string const& valueName,
    std::string const& value, bool use64 = false);  // never creates the key
void RegWriteDword(std::uint32_t root, std::string const& subKey, std::string const& valueName,
    std::int32_t value, bool use64 = false);        // never creates the key
void RegRemoveValue(std::uint32_t root, std::string const& subKey, std::string const& valueName,
    bool use64 = false);
void RegCreateKeyPath(std::uint32_t root, std::string const& path, bool use64 = false);
// Deletes the key with everything below it; silent when it is missing.
void RegDeleteKey(std::uint32_t root, std::string const& path, bool use64 = false);

// Expands %NAME% from the environment, as ExpandEnvironmentStrings does: an
// unknown name (or a lone "%") stays as written.
std::string fExpandEnvironmentStrings(std::string const& text);

// ---------------------------------------------------------------- processes and system

// Window styles of fShell / ShellAndPoll. Hidden: stdout and stderr go to
// /dev/null and stdin reads /dev/null. Any other style keeps the caller's.
constexpr int vbHide = 0;
constexpr int vbNormalFocus = 1;

// Starts the program (argv[0] searched in PATH when it has no "/"), no shell.
// stdinFile: empty, or a file the program reads as its standard input.
// The process id, or 0 when it could not start.
long fShell(std::vector<std::string> const& argv, int windowStyle, std::string const& stdinFile = {});

// Runs hidden and waits at most 5 minutes; reports nothing.
void fRunHiddenAndWait(std::vector<std::string> const& argv);
// The same for a command line split by platform::sys::split_command_line:
// blanks separate, double quotes group (a "" inside quotes is one quote).
// fRunHiddenAndWait({"net", "start", name}) is the argument vector;
// fRunHiddenAndWait(text) with a string is the command line.
void fRunHiddenAndWaitCommandLine(std::string const& commandLine);
template<typename Text>
    requires std::convertible_to<Text const&, std::string_view>
void fRunHiddenAndWait(Text const& commandLine) { fRunHiddenAndWaitCommandLine(std::string(std::string_view(commandLine))); }

// Starts the program and returns when it has ended, letting window events run
// every 100 ms meanwhile. Returns at once when nothing started.
void ShellAndPoll(std::vector<std::string> const& argv, int windowStyle);
// The same, but a program still running after `limit` is abandoned: ended
// (SIGTERM) so that it changes nothing later, and false. True when it ended
// by itself.
bool fShellAndPoll(std::vector<std::string> const& argv, int windowStyle, std::chrono::milliseconds limit);
void ShellAndPollCommandLine(std::string const& commandLine, int windowStyle);
template<typename Text>
    requires std::convertible_to<Text const&, std::string_view>
void ShellAndPoll(Text const& commandLine, int windowStyle) { ShellAndPollCommandLine(std::string(std::string_view(commandLine)), windowStyle); }

bool fIsProcessRunning(long processId);        // our ended children are reaped, so they are not running
bool fCanWriteSystemFolder();                  // probe file "veltrano.exe" in the system folder, always removed
void BroadcastEnvironmentChange();             // nothing to broadcast here (see modGeneral_process.cpp)
bool fRegisterDll(std::string const& path, bool doRegister); // DllRegisterServer / DllUnregisterServer
std::string fGetFileVersion(std::string& path); // removes every '"' from path; "major.minor" or ""

}
