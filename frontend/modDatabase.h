#pragma once

// The create command's connection to the local MariaDB server as root,
// through ODBC, and the questions it asks the server. Values go in as bound
// parameters, never as part of the SQL text.

#include "platform/core/Error.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::db {
class Connection;
}

namespace modDatabase {

// "DRIVER={MySQL ODBC 3.51 Driver};SERVER=localhost;UID=root;PWD=<password>;
// Port=7066;OPTION=18475" and ";CHARSET=greek": the driver refuses SET NAMES,
// so the character set is asked for here. A password with ";", "{" or "}"
// goes in braces ("}" doubled), as ODBC quotes values.
std::string fConnectionString(std::string const& password);

// The setting of the installation key, or "4682" when it is absent or empty.
std::string fPasswordSetting(std::string const& valueName);

// The connection modMain::DbConnection holds (nullptr when none).
platform::db::Connection* CurrentConnection();

// How OpenDatabase ended without the program's end in it, for tests.
struct OpenOutcome {
    enum class Kind { Opened, Cancelled, Failed };
    Kind kind = Kind::Failed;
    std::string message; // Failed: the text of the error box
};
using Opener = std::function<platform::ErrorOr<std::unique_ptr<platform::db::Connection>>(std::string const&)>;
// Tries `firstPassword`; on "denied" asks for another (the input box of the
// front end) until one opens or the answer is empty. On success the
// connection is modMain::DbConnection and the password modMain::RootPassword.
OpenOutcome fOpenDatabase(std::string const& firstPassword, Opener const& open);

// The program's own: the DbRootPassword setting first; a cancelled prompt or
// any other error (after its box) ends the program.
void OpenDatabase();
void CloseDatabase();

// Runs the SQL file with the MariaDB client as root with RootPassword (through
// a private option file, never the command line), letting `idle` run while it
// waits. An error when the client failed: its status and what it said.
platform::ErrorOr<void> RunMysqlScript(std::string const& clientPath, std::string const& sqlPath,
    std::function<void()> const& idle = {});

// True when the query gives a row; false when it gives none or fails.
bool DbUserExists(std::string const& name);
bool DbSchemaExists(std::string const& name);
bool TablePrefixExists(std::string const& prefix);

}
