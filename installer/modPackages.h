#pragma once

// The installer's helper packages: stand-ins of our own for the platform's
// quiet package installs. A package is a ZIP archive holding a program
// "install" at its top; installing it quietly unpacks it into a scratch
// folder, runs "install" hidden (at most 5 minutes) and removes the folder.

#include <string>

namespace modPackages {

// False when the archive is missing, cannot be unpacked, or its install
// program is missing or fails.
bool InstallPackageQuietly(std::string const& archive);

// The typing game's engine libraries (drawing, then sound) that the
// installer copies into the 32-bit system folder and registers.
inline constexpr char const* EngineLibraries[] = { "libmorvane_engine.so", "libmorvane_sound.so" };

bool CopyFile(std::string const& from, std::string const& to);

}
