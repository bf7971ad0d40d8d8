// mysql/bin/mysql: Debian's MariaDB client. Its arguments are passed on as
// they are; unless they begin with an option-file choice of their own
// (--defaults-file, --defaults-extra-file, --no-defaults: the kit passes the
// password in such a file), the package's my.ini is its option file.

#include "packages/launchers/Launcher.h"

#include "platform/sys/Process.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::vector<std::string> command { "/usr/bin/mariadb" };
    bool own_choice = !arguments.empty()
        && (arguments[0].starts_with("--defaults-file=") || arguments[0].starts_with("--defaults-extra-file=")
            || arguments[0] == "--no-defaults");
    if (!own_choice)
        command.push_back("--defaults-file=" + launcher::package_folder() + "my.ini");
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto error = platform::sys::replace_process(command);
    return launcher::fail(error.message);
}
