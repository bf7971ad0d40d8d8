#pragma once

// The installer-wide values that start-up and the wizard set and the other
// installer modules read.

#include <string>

namespace modInstaller {

// The installer's own folder, ending in "/"; its packages lie in data/.
inline std::string SourceFolder;
// The application data folder + "Veltrano/MORVANEJoomla/".
inline std::string AppDataFolder;
// Where the installer puts programs it runs with its rights (the uninstaller's
// copy, the helper packages): <root>/var/lib/morvane/installer/, never a
// folder of the person who asked (under pkexec their home would let them
// swap the program between the copy and its start).
inline std::string PrivateFolder;
// PrivateFolder made and checked (only this account can change it); false
// when it cannot be.
bool fEnsurePrivateFolder();
// The address written into the web server's templates.
inline constexpr char StandAloneIP[] = "127.0.0.127";
inline std::string ServerIP = StandAloneIP;

}
