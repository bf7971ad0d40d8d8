#include "frontend/modDatabase.h"

#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "platform/db/Database.h"
#include "site/SiteInstallation.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

namespace modDatabase {

namespace db = platform::db;
namespace ui = platform::ui;

std::string fPasswordSetting(std::string const& valueName) { return site::fPasswordSetting(valueName.c_str()); }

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

}
