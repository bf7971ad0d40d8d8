#pragma once

// Every system location the kit touches lies under one root, KIT_SYSROOT
// (environment, default "/"). Tests and the demo point it at a folder of their
// own so that nothing of the machine is touched. The answers are read from the
// environment at every call, so a test may change KIT_SYSROOT between calls.

#include <optional>
#include <string>

namespace platform::sys {

// The root without a trailing "/" ("" for the real root "/").
std::string system_root();

// Folders are returned without a trailing "/" unless noted.
std::string system_folder();          // <root>/etc (the administrator probe lives here)
std::string system_folder_32();       // <root>/usr/local/lib (libraries the installer copies)
std::string program_files_folder();   // <root>/opt/  (with its trailing "/")
std::string hosts_file();             // <root>/etc/hosts
std::string registry_folder();        // <root>/var/lib/morvane/registry/ (with its trailing "/")
std::string wordpress_folder();       // /usr/share/wordpress: Debian's WordPress, every site's code; the
                                      // machine's program files, like Apache's and MariaDB's, so not under the root

// Per-user folders (not under the root): they belong to the user, not the machine.
std::string home_folder();            // $HOME, else the password database's entry
std::string app_data_folder();        // $XDG_DATA_HOME, default ~/.local/share
std::string cache_folder();           // $XDG_CACHE_HOME, default ~/.cache
std::string desktop_folder();         // XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs, default ~/Desktop

// The value of an environment variable ("" when unset).
std::string environment_variable(std::string const& name);
// Sets (or, with nullopt, removes) a variable of this process's environment.
void set_environment_variable(std::string const& name, std::optional<std::string> const& value);
// The same, telling unset from empty; when no variable has exactly that name,
// one whose name differs only in ASCII case is taken (names such as
// %ProgramFiles% come from a platform whose names ignore case).
std::optional<std::string> find_environment_variable(std::string const& name);

}
