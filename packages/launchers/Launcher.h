#pragma once

// What the launchers in the packages' bin/ folders share: where their
// package lies, the settings they read, and how they report.

#include "platform/service/Services.h"

#include <optional>
#include <string>
#include <vector>

namespace launcher {

// The package folder: the parent of the launcher's bin/ folder, ending in "/".
std::string package_folder();

// `path` made absolute against `base` (a folder ending in "/").
std::string absolute(std::string const& path, std::string const& base);

// The text after "name=" of the first argument that starts so, or the
// argument after a bare "name"; nullopt when neither is there.
std::optional<std::string> option(std::vector<std::string> const& arguments, std::string const& name);

// The lines of a settings file with blanks around them removed, comments
// ("#", ";") and empty lines left out; empty when it cannot be read.
std::vector<std::string> setting_lines(std::string const& path);

// Prints "<program>: message" on standard error; returns the exit code 1.
int fail(std::string const& message);

// The service verbs the launchers share: start, stop, restart, uninstall.
int run_service_verb(std::string const& verb, std::string const& name);

}
