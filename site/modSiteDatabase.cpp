#include "site/modSiteDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/MysqlClient.h"
#include "site/modSite.h"

namespace modSiteDatabase {

namespace db = platform::db;

namespace {

bool has_row(db::Connection* connection, char const* sql, std::string const& value)
{
    if (!connection)
        return false;
    auto answer = connection->has_row(sql, { value });
    return !answer.is_error() && answer.value();
}

}

std::string fConnectionString(std::string const& password)
{
    std::string pwd = password;
    if (pwd.find_first_of(";{}") != std::string::npos || (!pwd.empty() && (pwd.front() == ' ' || pwd.back() == ' '))) {
        std::string quoted = "{";
        for (char c : pwd) {
            quoted += c;
            if (c == '}')
                quoted += '}';
        }
        pwd = quoted + "}";
    }
    return std::string("DRIVER={MySQL ODBC 3.51 Driver};") + "SERVER=localhost;" + "UID=root;" + "PWD=" + pwd + ";"
        + "Port=" + modSite::kPort + ";" + "OPTION=" + "18475" + ";CHARSET=greek";
}

bool DbUserExists(db::Connection* connection, std::string const& name)
{
    return has_row(connection, "SELECT User FROM mysql.user WHERE User = ? LIMIT 1", name);
}

bool DbSchemaExists(db::Connection* connection, std::string const& name)
{
    return has_row(connection, "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ? LIMIT 1",
        name);
}

bool TablePrefixExists(db::Connection* connection, std::string const& prefix)
{
    // "_" in LIKE is any one character: a table name that starts with the
    // prefix and goes on.
    return has_row(connection, "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_NAME LIKE ? LIMIT 1",
        prefix + "_%");
}

platform::ErrorOr<void> RunMysqlScript(std::string const& clientPath, std::string const& rootPassword,
    std::string const& sqlPath, std::function<void()> const& idle)
{
    return db::run_script({ clientPath, "root", rootPassword, "localhost", std::stoi(modSite::kPort) }, sqlPath, idle);
}

}
