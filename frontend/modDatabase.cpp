#include "frontend/modDatabase.h"

#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "frontend/modSite.h"
#include "platform/db/Database.h"
#include "platform/db/MysqlClient.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

namespace modDatabase {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

bool has_row(char const* sql, std::string const& value)
{
    auto* connection = CurrentConnection();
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

std::string fPasswordSetting(std::string const& valueName)
{
    std::string value = modGeneral::fRegReadString(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey, valueName,
        false, false);
    return value.empty() ? modSite::kDefaultPassword : value;
}

db::Connection* CurrentConnection()
{
    return static_cast<db::Connection*>(modMain::DbConnection.get());
}

OpenOutcome fOpenDatabase(std::string const& firstPassword, Opener const& open)
{
    CloseDatabase();
    std::string password = firstPassword;
    while (true) {
        auto opened = open(fConnectionString(password));
        if (!opened.is_error()) {
            modMain::DbConnection = std::shared_ptr<db::Connection>(opened.release_value());
            modMain::RootPassword = password;
            return { OpenOutcome::Kind::Opened, {} };
        }
        std::string const text = db::error_text(opened.error());
        if (platform::sys::find_ignoring_case(text, "denied") == std::string::npos)
            return { OpenOutcome::Kind::Failed, "Δεν ήταν δυνατή η σύνδεση στην τοπική βάση δεδομένων: \r\n\r\n"
                    + std::to_string(opened.error().code) + "//" + text };
        ui::DialogRequest prompt;
        prompt.kind = ui::DialogRequest::Kind::Input;
        prompt.text = "Δεν ήταν δυνατή η σύνδεση στην τοπική βάση δεδομένων.\r\n\r\n"
                      "Παρακαλώ πληκτρολογήστε τον κωδικό πρόσβασης του χρήστη root.";
        prompt.title = "Απαιτείται ο κωδικός πρόσβασης του χρήστη root";
        auto answer = ui::show_dialog(prompt);
        if (answer.answer == ui::Answer::Cancel || answer.value.empty())
            return { OpenOutcome::Kind::Cancelled, {} };
        password = answer.value;
    }
}

void OpenDatabase()
{
    auto outcome = fOpenDatabase(fPasswordSetting("DbRootPassword"), [](std::string const& connection) {
        return db::Connection::open(connection);
    });
    if (outcome.kind == OpenOutcome::Kind::Opened)
        return;
    if (outcome.kind == OpenOutcome::Kind::Failed)
        ui::message_box(outcome.message, "Σφάλμα", ui::Icon::Error);
    ui::end_program(1);
}

void CloseDatabase()
{
    if (auto* connection = CurrentConnection())
        connection->close();
    modMain::DbConnection.reset();
}

platform::ErrorOr<void> RunMysqlScript(std::string const& clientPath, std::string const& sqlPath,
    std::function<void()> const& idle)
{
    return db::run_script({ clientPath, "root", modMain::RootPassword, "localhost", std::stoi(modSite::kPort) }, sqlPath,
        idle);
}

bool DbUserExists(std::string const& name)
{
    return has_row("SELECT User FROM mysql.user WHERE User = ? LIMIT 1", name);
}

bool DbSchemaExists(std::string const& name)
{
    return has_row("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ? LIMIT 1", name);
}

bool TablePrefixExists(std::string const& prefix)
{
    // "_" in LIKE is any one character: a table name that starts with the
    // prefix and goes on.
    return has_row("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_NAME LIKE ? LIMIT 1", prefix + "_%");
}

}
