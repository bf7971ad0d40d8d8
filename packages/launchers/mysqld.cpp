// mysql/bin/mysqld: Debian's MariaDB server with this package's my.ini.
//   mysqld --install NAME [--defaults-file=INI]   registers the service NAME
//   mysqld --remove NAME                         removes it (stopping it first)
//   mysqld --defaults-file=INI [server options]  the server itself
// INI defaults to my.ini of the package. On the first start (no initialised
// data folder yet) the data folder is made and root's password is set from
// the secret "DbRootPassword" of the kit's root-only secrets file (default
// 4682 when it has none) for root@localhost,
// root@127.0.0.1 and root@::1; every other root account and any anonymous
// one is dropped. A data folder without the mark of a finished first start
// is moved aside, never run and never deleted. The password reaches the server only through a file of
// mode 0600 on its standard input, removed at once.

#include "packages/launchers/Launcher.h"

#include "platform/sys/Accounts.h"
#include "platform/sys/Files.h"
#include "platform/sys/PrivateStore.h"
#include "platform/sys/Process.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

using namespace std::chrono_literals;

constexpr char const* kServer = "/usr/sbin/mariadbd";
constexpr char const* kInstallDb = "/usr/bin/mariadb-install-db";
constexpr char const* kInitialisedMark = "morvane-initialised";

struct ServerSettings {
    std::string datadir;
    std::string user;
    std::string secure_file_priv;
    std::string address = "127.0.0.1";
    int port = 3306;
};

std::string unquoted(std::string value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The [mysqld] settings the launcher needs from the ini file.
ServerSettings read_settings(std::string const& ini)
{
    ServerSettings settings;
    bool in_server = false;
    for (auto const& line : launcher::setting_lines(ini)) {
        if (line.front() == '[') {
            in_server = line == "[mysqld]" || line == "[server]" || line == "[mariadb]";
            continue;
        }
        auto equals = line.find('=');
        if (!in_server || equals == std::string::npos)
            continue;
        auto key = line.substr(0, line.find_last_not_of(" \t", equals - 1) + 1);
        auto value = unquoted(line.substr(line.find_first_not_of(" \t", equals + 1)));
        std::replace(key.begin(), key.end(), '_', '-');
        if (key == "datadir")
            settings.datadir = value;
        else if (key == "user")
            settings.user = value;
        else if (key == "secure-file-priv")
            settings.secure_file_priv = value;
        else if (key == "bind-address")
            settings.address = value;
        else if (key == "port")
            settings.port = std::atoi(value.c_str());
    }
    if (settings.address == "0.0.0.0" || settings.address == "*")
        settings.address = "127.0.0.1";
    if (settings.address == "::")
        settings.address = "::1";
    if (settings.address == "localhost")
        settings.address = "127.0.0.1";
    return settings;
}

std::string sql_text(std::string const& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            quoted += c == '\'' ? "''" : "\\\\";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string first_start_script(std::string const& password)
{
    std::string script = "FLUSH PRIVILEGES;\n"
                         "DELETE FROM mysql.global_priv WHERE User = '' OR (User = 'root' AND Host NOT IN ('localhost', '127.0.0.1', '::1'));\n"
                         "FLUSH PRIVILEGES;\n";
    for (std::string host : { "localhost", "127.0.0.1", "::1" }) {
        std::string account = "'root'@'" + host + "'";
        script += "CREATE USER IF NOT EXISTS " + account + ";\n";
        script += "ALTER USER " + account + " IDENTIFIED BY " + sql_text(password) + ";\n";
        script += "GRANT ALL PRIVILEGES ON *.* TO " + account + " WITH GRANT OPTION;\n";
    }
    return script + "FLUSH PRIVILEGES;\n";
}

enum class Output { Log, Hidden };

platform::ErrorOr<int> run_to_end(std::vector<std::string> const& command, std::string const& input = {},
    Output output = Output::Log)
{
    platform::sys::SpawnOptions options;
    options.input_file = input;
    if (output == Output::Hidden)
        options.output = platform::sys::SpawnOptions::Output::Null;
    auto pid = TRY(platform::sys::spawn(command, options));
    auto code = TRY(platform::sys::wait_for(pid, 300s));
    if (!code) {
        (void)platform::sys::kill(pid, platform::sys::Force::Yes);
        (void)platform::sys::wait_for(pid, 5s);
        return platform::Error { ETIMEDOUT, command[0] + " did not end" };
    }
    return *code;
}

// Makes the data folder and sets root's password, once.
platform::ErrorOr<void> initialise(std::string const& ini, ServerSettings const& settings)
{
    if (settings.datadir.empty())
        return platform::Error { EINVAL, "no datadir in " + ini };
    // mariadb-install-db and the server hand their files to this account;
    // Debian's server package makes it, the core package the kit uses does not.
    if (!settings.user.empty() && platform::sys::is_superuser())
        TRY(platform::sys::ensure_system_account(settings.user));
    auto mark = settings.datadir + "/" + kInitialisedMark;
    if (platform::sys::entry_info(mark).kind == platform::sys::EntryKind::File)
        return {};
    // A data folder without the mark (a first start that stopped half-way,
    // or one brought from elsewhere) is never run as it is, since its root
    // may have no password, and never deleted either: it is moved aside and
    // the first start is done from the beginning.
    if (platform::sys::entry_info(settings.datadir).kind != platform::sys::EntryKind::Missing) {
        auto aside = settings.datadir + ".unfinished-" + std::to_string(std::time(nullptr));
        std::error_code error;
        std::filesystem::rename(settings.datadir, aside, error);
        if (error)
            return platform::Error { error.value(), "cannot move " + settings.datadir + " aside: " + error.message() };
        std::cerr << "mysqld: " << settings.datadir << " was not finished; moved to " << aside << "\n";
    }
    std::cerr << "mysqld: first start, making " << settings.datadir << "\n";
    int code = TRY(run_to_end({ kInstallDb, "--defaults-file=" + ini, "--auth-root-authentication-method=normal",
        "--skip-test-db" }));
    if (code != 0)
        return platform::Error { code, "mariadb-install-db failed" };

    auto script_path = std::filesystem::path(settings.datadir).parent_path().string() + "/first-start.sql";
    auto secret = platform::sys::PrivateStore::at(platform::sys::secrets_file()).get("DbRootPassword");
    std::string const password = !secret.is_error() && secret.value() && !secret.value()->empty() ? *secret.value()
                                                                                                  : "4682";
    TRY(platform::sys::replace_file_atomically(script_path, first_start_script(password),
        platform::sys::Durability::NoSync, 0600));
    // Its messages stay out of the log: an error may quote the script.
    auto bootstrap = run_to_end({ kServer, "--defaults-file=" + ini, "--bootstrap" }, script_path, Output::Hidden);
    (void)platform::sys::remove_file(script_path);
    code = TRY(std::move(bootstrap));
    if (code != 0)
        return platform::Error { code, "setting root's password failed" };
    TRY(platform::sys::write_file(mark, "initialised by the kit's launcher\n"));
    return {};
}

int install(std::string const& name, std::string const& ini)
{
    if (platform::sys::entry_info(ini).kind != platform::sys::EntryKind::File)
        return launcher::fail("no settings file " + ini);
    auto settings = read_settings(ini);
    platform::service::ServiceConfig config;
    config.name = name;
    config.display_name = "Morvane Joomla MySQL";
    config.command = { platform::sys::program_path(), "--defaults-file=" + ini };
    config.ready = { { settings.address, settings.port } };
    config.working_directory = launcher::package_folder();
    config.start_type = platform::service::StartType::Automatic;
    auto registered = platform::service::register_service(config);
    return registered ? 0 : launcher::fail(registered.error().message);
}

}

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto folder = launcher::package_folder();
    auto ini = launcher::absolute(launcher::option(arguments, "--defaults-file").value_or("my.ini"), folder);

    if (auto name = launcher::option(arguments, "--install"))
        return install(*name, ini);
    if (auto name = launcher::option(arguments, "--remove"))
        return launcher::run_service_verb("remove", *name);

    auto const settings = read_settings(ini);
    // The server refuses to start when its file folder is missing.
    if (!settings.secure_file_priv.empty()
        && platform::sys::entry_info(settings.secure_file_priv).kind == platform::sys::EntryKind::Missing)
        (void)platform::sys::create_folder(settings.secure_file_priv, 0700);
    if (auto initialised = initialise(ini, settings); !initialised)
        return launcher::fail(initialised.error().message);
    std::vector<std::string> command { kServer, "--defaults-file=" + ini };
    for (auto const& argument : arguments) {
        if (!argument.starts_with("--defaults-file"))
            command.push_back(argument);
    }
    auto error = platform::sys::replace_process(command);
    return launcher::fail(error.message);
}
