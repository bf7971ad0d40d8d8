#pragma once

// The installer's start-up, in its order: administrator rights, the system,
// the browser engine the front end needs, the installer-wide values, the
// command line, the packages of the distribution folder. Every failed check
// shows its error box and ends the program.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace modStartup {

enum class Command { Install, UninstallRequest, UninstallRun };
// The command line trimmed and in lower case: "/uninstall", "/force", else install.
Command fParseCommandLine(std::string const& commandLine);

struct StartupError {
    std::string text;
    std::string title;
};

// The system: <root>/etc/os-release. Debian before 12 is refused; other
// systems with the libraries the kit needs pass.
struct OsVersion {
    std::string id;  // "debian", "ubuntu", ... ("" when unknown)
    int major = 0;
};
OsVersion GetOsVersion();
std::optional<StartupError> fOsVersionError(OsVersion const&);

// The browser engine of the front end (WebKitGTK 4.1), found and at least
// the version the front end's page code needs.
struct EngineVersion {
    bool found = false;
    int major = 0;
    int minor = 0;
};
inline constexpr int RequiredEngineMajor = 2;
inline constexpr int RequiredEngineMinor = 40;
EngineVersion GetBrowserEngineVersion();
std::optional<StartupError> fBrowserEngineError(EngineVersion const&);

// The packages below the installer's folder, in the order they are checked,
// with the message shown for the first one missing.
std::vector<std::pair<std::string, std::string>> const& SourceFiles();
// The first missing package's message, or nullopt when all are there.
std::optional<std::string> fMissingSourceFile(std::string const& sourceFolder);

// The start-up entry: returns the program's exit code.
int Main(int argc, char** argv);

}
