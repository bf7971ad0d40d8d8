#pragma once

// The installer-wide values that start-up and the wizard set and the other
// installer modules read.

#include <string>

namespace modInstaller {

// The installer's own folder, ending in "/"; its packages lie in data/.
inline std::string SourceFolder;
// Home of the uninstaller's copy: the application data folder + "Veltrano/MORVANEJoomla/".
inline std::string AppDataFolder;
// The address written into the web server's templates.
inline constexpr char StandAloneIP[] = "127.0.0.127";
inline std::string ServerIP = StandAloneIP;

}
