#pragma once

// The create command's connection to the local MariaDB server as root,
// through ODBC, held for the command (the steps on it are modSiteDatabase's).

#include "platform/core/Error.h"
#include "site/modSiteDatabase.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::db {
class Connection;
}

namespace modDatabase {

using modSiteDatabase::fConnectionString;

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

}
