// mysql/bin/mysql: Debian's MariaDB client. Its arguments are passed on as
// they are; unless they begin with an option-file choice of their own
// (--defaults-file, --defaults-extra-file, --no-defaults: the kit passes the
// password in such a file), the package's my.ini is its option file. It
// always speaks TCP unless told --protocol or --socket: "localhost" must
// never reach the machine's own database server through its socket.

#include "packages/launchers/Launcher.h"

#include "platform/sys/Process.h"

#include <algorithm>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::vector<std::string> command { "/usr/bin/mariadb" };
    auto rest = arguments.begin();
    if (rest != arguments.end()
        && (rest->starts_with("--defaults-file=") || rest->starts_with("--defaults-extra-file=") || *rest == "--no-defaults"))
        command.push_back(*rest++);
    else
        command.push_back("--defaults-file=" + launcher::package_folder() + "my.ini");
    bool chooses_transport = std::any_of(arguments.begin(), arguments.end(), [](std::string const& argument) {
        return argument.starts_with("--protocol") || argument.starts_with("--socket") || argument == "-S";
    });
    if (!chooses_transport)
        command.push_back("--protocol=TCP");
    command.insert(command.end(), rest, arguments.end());
    auto error = platform::sys::replace_process(command);
    return launcher::fail(error.message);
}
