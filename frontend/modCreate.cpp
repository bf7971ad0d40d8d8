#include "frontend/modCreate.h"

#include "common/frmSplashMsg.h"
#include "common/modGeneral.h"
#include "site/modVhosts.h"
#include "frontend/CServiceSiteInstaller.h"
#include "site/CSiteInstaller.h"
#include "frontend/frmMain.h"
#include "frontend/modMain.h"
#include "platform/browser/WebView.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Events.h"
#include "platform/ui/Timer.h"

namespace ui = platform::ui;
using Status = SiteInstallResult::Status;

namespace {

bool g_running = false;

constexpr char kError[] = "Σφάλμα";
constexpr char kReserved[] = "Το όνομα χρήστη που επιλέξατε δεν επιτρέπεται, γιατί το χρησιμοποιεί ο ίδιος ο "
                            "διακομιστής. Παρακαλώ επιλέξτε ένα άλλο όνομα.";
constexpr char kBusy[] = "Η δημιουργία μιας σελίδας βρίσκεται ήδη σε εξέλιξη. Παρακαλώ περιμένετε να ολοκληρωθεί.";

void warn(std::string const& text, std::string const& title = kError)
{
    ui::message_box(text, title, ui::Icon::Warning);
}

bool in_site_list(std::string const& host)
{
    for (size_t i = 1; i < modMain::SiteList.size(); ++i)
        if (platform::sys::equals_ignoring_case(modMain::SiteList[i], host))
            return true;
    return false;
}

// What a failed InstallSite says before the command's own box.
void report_install_failure(SiteInstallResult const& result)
{
    switch (result.status) {
    case Status::NoBaseZip:
        warn("Δεν βρέθηκε το αρχείο base.zip");
        break;
    case Status::UnzipFailed:
        warn("Δεν ήταν δυνατή η αποσυμπίεση των αρχείων (" + std::string("Joomla!") + ")", "");
        break;
    case Status::ScriptFailed:
        warn("Δεν ήταν δυνατή η φόρτωση της βάσης δεδομένων της σελίδας:\r\n\r\n" + result.detail);
        break;
    case Status::FileNotWritten:
        warn("Δεν ήταν δυνατή η εγγραφή του αρχείου " + result.detail);
        break;
    case Status::GrantsFailed:
        warn("Δεν ήταν δυνατή η δημιουργία του λογαριασμού της βάσης δεδομένων:\r\n\r\n" + result.detail);
        break;
    case Status::AdminNotSet:
        warn("Δεν ήταν δυνατός ο ορισμός του κωδικού πρόσβασης του διαχειριστή:\r\n\r\n" + result.detail);
        break;
    case Status::NoAnswer:
        warn("Η υπηρεσία σελίδων του Morvane δεν ολοκλήρωσε την εγκατάσταση:\r\n\r\n" + result.detail);
        break;
    case Status::DiskFull:
        warn("Ο δίσκος του διακομιστή γέμισε. Τίποτα από τη νέα σελίδα δεν έμεινε. Ζητήστε από τον υπεύθυνο "
             "του εργαστηρίου να ελευθερώσει χώρο και δοκιμάστε ξανά.");
        break;
    case Status::NoConnection:
    case Status::BadName:
    case Status::Installed:
        break;
    }
}

// The site service did nothing: its reason.
void report_refusal(SiteHostOutcome const& outcome)
{
    switch (outcome.refusal) {
    case SiteHostOutcome::Refusal::Busy:
        warn(kBusy);
        break;
    case SiteHostOutcome::Refusal::Exists:
        warn("Το όνομα χρήστη που επιλέξατε υπάρχει ήδη.");
        break;
    case SiteHostOutcome::Refusal::Reserved:
        warn(kReserved);
        break;
    case SiteHostOutcome::Refusal::Limit:
        warn("Έχετε ήδη δημιουργήσει " + outcome.detail
            + " σελίδες, όσες επιτρέπονται σε κάθε λογαριασμό. Για μια ακόμη σελίδα απευθυνθείτε στον υπεύθυνο "
              "του εργαστηρίου.");
        break;
    case SiteHostOutcome::Refusal::Denied:
    case SiteHostOutcome::Refusal::DatabaseError:
    case SiteHostOutcome::Refusal::NoAnswer:
        warn("Δεν ήταν δυνατή η δημιουργία του λογαριασμού\r\n\r\nΗ υπηρεσία σελίδων του Morvane δεν απάντησε: "
            + outcome.detail);
        break;
    case SiteHostOutcome::Refusal::None:
        break;
    }
}

std::string host_failure_detail(SiteHostOutcome const& outcome)
{
    switch (outcome.result) {
    case modVhosts::SiteHostResult::VhostsNotWritten:
        return "\r\n\r\nΔεν ήταν δυνατή η εγγραφή του αρχείου " + modMain::ApacheFolder + "conf/extra/httpd-vhosts.conf";
    case modVhosts::SiteHostResult::HostsNotWritten:
        return "\r\n\r\nΔεν ήταν δυνατή η εγγραφή του αρχείου hosts";
    case modVhosts::SiteHostResult::NotRestarted:
        return "\r\n\r\nΔεν ήταν δυνατή η επανεκκίνηση του διακομιστή ιστοσελίδων:\r\n" + outcome.detail;
    default:
        return {};
    }
}

}

std::string fUserNameFrom(std::string const& input)
{
    return platform::sys::to_lower_ascii(modGeneral::fTrim(input));
}

bool CreateCommandRunning() { return g_running; }

std::string fAskRootPassword()
{
    ui::DialogRequest prompt;
    prompt.kind = ui::DialogRequest::Kind::Input;
    prompt.text = "Δεν ήταν δυνατή η σύνδεση στην τοπική βάση δεδομένων.\r\n\r\n"
                  "Παρακαλώ πληκτρολογήστε τον κωδικό πρόσβασης του χρήστη root.";
    prompt.title = "Απαιτείται ο κωδικός πρόσβασης του χρήστη root";
    auto answer = ui::show_dialog(prompt);
    return answer.answer == ui::Answer::Cancel ? std::string() : answer.value;
}

void RunCreateCommand(CreateCommandPage const& page, CSiteInstaller& installer)
{
    if (g_running) {
        warn(kBusy);
        return;
    }
    g_running = true;
    struct Done {
        ~Done() { g_running = false; }
    } done;

    // 1-3. The name and its checks; nothing is made before they pass. The
    // password box is the site administrator's password ("" for a random one).
    std::string const user = fUserNameFrom(page.read_input("username"));
    SiteRequest request { user, modGeneral::fTrim(page.read_input("password")), {} };
    struct Forget {
        SiteRequest& request;
        ~Forget()
        {
            for (std::string* secret : { &request.adminPassword, &request.rootPassword })
                secret->assign(secret->size(), '\0');
        }
    } forget { request };
    if (user.empty()) {
        ui::message_box("Παρακαλώ εισάγετε ένα όνομα χρήστη", "", ui::Icon::Information);
        return;
    }
    if (!modVhosts::fIsValidUserName(user)) {
        warn("Το όνομα χρήστη πρέπει να έχει από 1 έως 16 λατινικά γράμματα (a-z) ή ψηφία (0-9) "
             "και να αρχίζει με γράμμα.");
        return;
    }
    if (modVhosts::fIsReservedName(user, modMain::ApacheFolder)) {
        warn(kReserved);
        return;
    }
    if (in_site_list(user + "." + modMain::SchoolDomain)) {
        warn("Το όνομα χρήστη που επιλέξατε υπάρχει ήδη.");
        return;
    }

    SiteProgress progress;
    progress.show = [&](std::string const& text) { page.splash(text, false); };
    progress.idle = page.idle;

    // 4. and 5. The database is the site service's: it opens it with the
    // kit's own root password. When the server refuses that, the pupil is
    // asked for it, as often as they answer, and the answer goes with this
    // one request only; an empty answer ends the program.
    page.splash("Άνοιγμα βάσης δεδομένων...", false);
    page.splash("Δημιουργία σελίδας...", false);
    SiteHostOutcome host;
    for (;;) {
        host = installer.CreateSiteHost(request, progress);
        if (host.refusal != SiteHostOutcome::Refusal::Denied)
            break;
        std::string typed = fAskRootPassword();
        if (typed.empty()) {
            page.splash("", true);
            page.end_program();
            return;
        }
        request.rootPassword.assign(request.rootPassword.size(), '\0');
        request.rootPassword = std::move(typed);
    }
    if (host.refusal == SiteHostOutcome::Refusal::DatabaseError) {
        page.splash("", true);
        ui::message_box("Δεν ήταν δυνατή η σύνδεση στην τοπική βάση δεδομένων: \r\n\r\n" + host.detail, kError,
            ui::Icon::Error);
        page.end_program();
        return;
    }
    if (host.refusal != SiteHostOutcome::Refusal::None) {
        report_refusal(host);
        page.splash("", true);
        return;
    }
    if (host.result != modVhosts::SiteHostResult::Added) {
        warn("Δεν ήταν δυνατή η δημιουργία του λογαριασμού" + host_failure_detail(host));
        page.splash("", true);
        return;
    }

    // 6.
    page.empty_input("username");
    page.empty_input("password");

    // 7. The site itself.
    page.splash("Εγκατάσταση Joomla!...", false);
    auto installed = installer.InstallSite(request, progress);
    if (installed.status != Status::Installed) {
        report_install_failure(installed);
        warn("Δεν ήταν δυνατή η εγκατάσταση του Joomla!");
        page.splash("", true);
        return;
    }

    // 8-10.
    modMain::ListSites(modMain::SiteList);
    page.push_site_list();
    page.splash("", true);
    ui::message_box("Ο νέος χρήστης δημιουργήθηκε. Τα στοιχεία σύνδεσης για την σελίδα διαχείρισης είναι:\r\n\r\n"
                    "Όνομα χρήστη: admin\r\nΚωδικός πρόσβασης: "
            + installed.adminPassword,
        "Στοιχεία σύνδεσης", ui::Icon::Information);
}

void CreateStudentSite(frmMain& window)
{
    // Clicks that came while a command ran wait in the page's queue and
    // arrive right after it: the command counts as running until the window's
    // loop has seen them, so they are refused, not run one after another.
    static ui::Timer settle(1);
    static bool settling = false;
    if (settling) {
        warn(kBusy);
        return;
    }
    CreateCommandPage page;
    page.read_input = [&window](std::string const& name) {
        auto* wb = window.WB();
        if (!wb)
            return std::string();
        auto value = wb->value(name);
        return value.is_error() ? std::string() : value.value();
    };
    page.empty_input = [&window](std::string const& name) {
        if (auto* wb = window.WB())
            (void)wb->set_value(name, "");
    };
    page.push_site_list = [&window] { window.PushSiteList(); };
    page.end_program = [] { ui::end_program(1); };
    page.splash = ShowSplash;
    page.idle = ui::do_events;
    // Root and pupils alike ask the site service: the front end holds no
    // database connection and no root password of its own.
    CServiceSiteInstaller service;
    RunCreateCommand(page, service);
    settling = true;
    settle.on_tick([] {
        settling = false;
        settle.set_enabled(false);
    });
    settle.set_enabled(true);
}
