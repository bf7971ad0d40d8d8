// modGeneral: child programs, the administrator probe, library registration,
// file versions.

#include "common/modGeneral.h"


#include "platform/sys/FileVersion.h"
#include "platform/sys/Files.h"
#include "platform/sys/Library.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"
#include "platform/ui/Events.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

namespace modGeneral {

namespace sys = platform::sys;

long fShell(std::vector<std::string> const& argv, int windowStyle, std::string const& stdinFile)
{
    sys::SpawnOptions options;
    if (windowStyle == vbHide)
        options.output = sys::SpawnOptions::Output::Null;
    options.input_file = stdinFile;
    auto pid = sys::spawn(argv, options);
    return pid.is_error() ? 0 : pid.value();
}

void fRunHiddenAndWait(std::vector<std::string> const& argv)
{
    long pid = fShell(argv, vbHide);
    if (pid == 0)
        return;
    // After five minutes the caller goes on as if the command had ended;
    // the child is left to finish on its own.
    (void)sys::wait_for(static_cast<int>(pid), std::chrono::minutes(5));
}

void fRunHiddenAndWaitCommandLine(std::string const& commandLine)
{
    fRunHiddenAndWait(sys::split_command_line(commandLine));
}

// Polls every 100 ms, letting window events run, until the program ends or
// the deadline (when there is one) passes; true when it ended.
static bool poll_until_ended(long pid, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    while (true) {
        platform::ui::do_events();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!fIsProcessRunning(pid))
            return true;
        if (deadline && std::chrono::steady_clock::now() >= *deadline)
            return false;
    }
}

void ShellAndPoll(std::vector<std::string> const& argv, int windowStyle)
{
    long pid = fShell(argv, windowStyle);
    if (pid == 0)
        return; // nothing started, nothing to wait for
    poll_until_ended(pid, std::nullopt);
}

bool fShellAndPoll(std::vector<std::string> const& argv, int windowStyle, std::chrono::milliseconds limit)
{
    long pid = fShell(argv, windowStyle);
    if (pid == 0)
        return false;
    if (poll_until_ended(pid, std::chrono::steady_clock::now() + limit))
        return true;
    (void)sys::kill(static_cast<int>(pid));
    (void)sys::wait_for(static_cast<int>(pid), std::chrono::seconds(1));
    return false;
}

void ShellAndPollCommandLine(std::string const& commandLine, int windowStyle)
{
    ShellAndPoll(sys::split_command_line(commandLine), windowStyle);
}

bool fIsProcessRunning(long processId)
{
    if (processId <= 0 || processId > 0x7FFFFFFF)
        return false;
    return sys::is_running(static_cast<int>(processId));
}

bool fCanWriteSystemFolder()
{
    // The number 10 as four little-endian bytes at the start of a new file.
    // The probe never opens an entry that is already there (a planted link
    // would be followed as root): a leftover of an interrupted run, or a
    // link, is removed as itself and the probe made anew once.
    std::string const probe = fGetSystemDirectory() + "/veltrano.exe";
    std::string const bytes("\x0a\x00\x00\x00", 4);
    auto created = sys::create_new_file(probe, bytes);
    if (created.is_error() && created.error().code == EEXIST && !sys::remove_file(probe).is_error())
        created = sys::create_new_file(probe, bytes);
    if (created.is_error())
        return false;
    return !sys::remove_file(probe).is_error();
}

// Programs and services of this platform read the system environment (the
// registry key) when they start; no running program listens for a change, so
// there is nothing to broadcast.
void BroadcastEnvironmentChange() { }

bool fRegisterDll(std::string const& path, bool doRegister)
{
    auto library = sys::Library::load(path);
    if (library.is_error())
        return false;
    void* entry = library.value().symbol(doRegister ? "DllRegisterServer" : "DllUnregisterServer");
    // A library without the entry point cannot register itself: a failure.
    if (!entry)
        return false;
    using Entry = long (*)();
    long result = reinterpret_cast<Entry>(entry)();
    return result == 0;
}

std::string fGetFileVersion(std::string& path)
{
    std::erase(path, '"');
    return sys::file_version(path);
}

}
