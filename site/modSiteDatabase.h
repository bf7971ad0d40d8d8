#pragma once

// The database steps of making a site, on a connection to the local MariaDB
// server as root handed in by the caller. Values go in as bound parameters,
// never as part of the SQL text.

#include "platform/core/Error.h"

#include <functional>
#include <string>

namespace platform::db {
class Connection;
}

namespace modSiteDatabase {

// "DRIVER={MySQL ODBC 3.51 Driver};SERVER=localhost;UID=root;PWD=<password>;
// Port=7066;OPTION=18475" and ";CHARSET=greek": the driver refuses SET NAMES,
// so the character set is asked for here. A password with ";", "{" or "}"
// goes in braces ("}" doubled), as ODBC quotes values.
std::string fConnectionString(std::string const& password);

// True when the query gives a row; false when it gives none, fails, or there
// is no connection.
bool DbUserExists(platform::db::Connection*, std::string const& name);
bool DbSchemaExists(platform::db::Connection*, std::string const& name);
bool TablePrefixExists(platform::db::Connection*, std::string const& prefix);

// Runs the SQL file with the MariaDB client as root with that password
// (through a private option file, never the command line), letting `idle`
// run while it waits. An error when the client failed: its status and what
// it said.
platform::ErrorOr<void> RunMysqlScript(std::string const& clientPath, std::string const& rootPassword,
    std::string const& sqlPath, std::function<void()> const& idle = {});

}
