// The create command's flow over a stand-in installer and page: names,
// messages and titles, what runs in which order, refusals.

#include "site/CSiteInstaller.h"
#include "frontend/modCreate.h"
#include "frontend/modMain.h"
#include "platform/sys/Files.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace ui = platform::ui;
using Status = SiteInstallResult::Status;
using modVhosts::SiteHostResult;

namespace {

struct Box {
    std::string text, title;
    ui::Icon icon;
    bool operator==(Box const&) const = default;
};
std::ostream& operator<<(std::ostream& out, Box const& box) { return out << "[" << box.title << "] " << box.text; }

struct FakeInstaller : CSiteInstaller {
    SiteHostResult host = SiteHostResult::Added;
    std::string hostDetail;
    SiteInstallResult install;
    std::vector<std::string> calls;
    std::function<void()> during_install;
    std::string apacheFolder;
    std::vector<SiteHostOutcome> refusals; // answered first, one a call
    std::vector<SiteRequest> requests;

    SiteHostOutcome CreateSiteHost(SiteRequest const& request, SiteProgress const& progress) override
    {
        std::string const& user = request.userName;
        calls.push_back("host " + user);
        requests.push_back(request);
        if (!refusals.empty()) {
            auto refusal = refusals.front();
            refusals.erase(refusals.begin());
            return refusal;
        }
        progress.show("Ενεργοποίηση subdomain");
        if (host == SiteHostResult::Added || host == SiteHostResult::NoTemplate)
            std::filesystem::create_directories(apacheFolder + "vhosts/" + user + "/htdocs");
        return { host, hostDetail };
    }
    SiteInstallResult InstallSite(SiteRequest const& request, SiteProgress const& progress) override
    {
        calls.push_back("install " + request.userName);
        progress.show("Φόρτωση βάσης δεδομένων...");
        if (during_install)
            during_install();
        if (install.status == SiteInstallResult::Status::Installed) // a finished site, as the real one marks it
            (void)platform::sys::write_file(apacheFolder + "vhosts/" + request.userName + "/site.finished", "1\n");
        return install;
    }
};

class CreateCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = testsupport::make_current_test_folder();
        modMain::ApacheFolder = folder + "apache/";
        modMain::SchoolDomain = "example.gr";
        modMain::SiteList = { "", "alpha.example.gr" };
        installer.apacheFolder = modMain::ApacheFolder;
        installer.install.adminPassword = "4682";
        ui::set_dialog_script([this](ui::DialogRequest const& r) {
            boxes.push_back({ r.text, r.title, r.icon });
            return ui::DialogResult { ui::Answer::Ok, {} };
        });
        page.read_input = [this](std::string const& name) { return inputs[name]; };
        page.empty_input = [this](std::string const& name) {
            inputs[name] = "";
            events.push_back("empty " + name);
        };
        page.push_site_list = [this] { events.push_back("push " + std::to_string(modMain::SiteList.size() - 1)); };
        page.end_program = [this] { events.push_back("end"); };
        page.splash = [this](std::string const& text, bool hide) { events.push_back(hide ? "hide" : "splash " + text); };
        page.idle = [] { };
    }
    void TearDown() override { ui::set_dialog_script({}); }

    void run(std::string const& user)
    {
        inputs["username"] = user;
        inputs["password"] = " secret ";
        RunCreateCommand(page, installer);
    }

    FakeInstaller installer;
    CreateCommandPage page;
    std::map<std::string, std::string> inputs;
    std::vector<std::string> events;
    std::vector<Box> boxes;
};

Box warning(std::string text, std::string title = "Σφάλμα") { return { std::move(text), std::move(title), ui::Icon::Warning }; }

std::string const kReserved = "Το όνομα χρήστη που επιλέξατε δεν επιτρέπεται, γιατί το χρησιμοποιεί ο ίδιος ο "
                              "διακομιστής. Παρακαλώ επιλέξτε ένα άλλο όνομα.";

SiteHostOutcome refusal(SiteHostOutcome::Refusal kind, std::string detail = {})
{
    SiteHostOutcome outcome;
    outcome.refusal = kind;
    outcome.detail = std::move(detail);
    return outcome;
}

}

// " Beta " is the site beta: every step in order, the list refreshed, the
// inputs emptied, and the box of four lines naming admin and the password set.
TEST_F(CreateCommand, SiteCreatedFromTrimmedLowerCaseName)
{
    installer.install.adminPassword = "Kal0-Sxoleio";
    run(" Beta ");
    EXPECT_EQ(installer.calls, (std::vector<std::string> { "host beta", "install beta" }));
    EXPECT_EQ(events, (std::vector<std::string> { "splash Άνοιγμα βάσης δεδομένων...",
                          "splash Δημιουργία σελίδας...", "splash Ενεργοποίηση subdomain", "empty username",
                          "empty password", "splash Εγκατάσταση Joomla!...", "splash Φόρτωση βάσης δεδομένων...",
                          "push 1", "hide" }));
    EXPECT_EQ(modMain::SiteList, (modMain::StringList { "", "beta.example.gr" }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (Box { "Ο νέος χρήστης δημιουργήθηκε. Τα στοιχεία σύνδεσης για την σελίδα διαχείρισης είναι:\r\n\r\n"
                               "Όνομα χρήστη: admin\r\nΚωδικός πρόσβασης: Kal0-Sxoleio",
                            "Στοιχεία σύνδεσης", ui::Icon::Information }));
    EXPECT_EQ(inputs["username"], "");
    ASSERT_EQ(installer.requests.size(), 1u);
    EXPECT_EQ(installer.requests[0].adminPassword, "secret") << "the password box, trimmed, is admin's";
    EXPECT_EQ(installer.requests[0].rootPassword, "") << "the service uses the kit's own";
}

// Refused before anything is opened or made.
TEST_F(CreateCommand, NamesRefusedBeforeAnythingIsMade)
{
    struct Case {
        std::string input;
        Box box;
    };
    std::string const rule = "Το όνομα χρήστη πρέπει να έχει από 1 έως 16 λατινικά γράμματα (a-z) ή ψηφία (0-9) "
                             "και να αρχίζει με γράμμα.";
    for (Case const& c : std::vector<Case> {
             { "", { "Παρακαλώ εισάγετε ένα όνομα χρήστη", "", ui::Icon::Information } },
             { "   ", { "Παρακαλώ εισάγετε ένα όνομα χρήστη", "", ui::Icon::Information } },
             { " ALPHA", warning("Το όνομα χρήστη που επιλέξατε υπάρχει ήδη.") },
             { "1beta", warning(rule) },
             { "be ta", warning(rule) },
             { "../../etc", warning(rule) },
             { "beta'; DROP DATABASE mysql; --", warning(rule) },
             { "abcdefghijklmnopq", warning(rule) },
             { "μαρία", warning(rule) },
             { "be_ta", warning(rule) },
             { "www", warning(kReserved) },
             { " Root ", warning(kReserved) },
             { "localhost", warning(kReserved) },
         }) {
        boxes.clear();
        run(c.input);
        ASSERT_EQ(boxes.size(), 1u) << c.input;
        EXPECT_EQ(boxes[0], c.box) << c.input;
    }
    EXPECT_TRUE(installer.calls.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(std::filesystem::exists(modMain::ApacheFolder));
}

TEST_F(CreateCommand, SiteHostFailures)
{
    struct Case {
        SiteHostResult result;
        std::string text;
    };
    for (Case const& c : std::vector<Case> {
             { SiteHostResult::NoTemplate, "Δεν ήταν δυνατή η δημιουργία του λογαριασμού" },
             { SiteHostResult::VhostsNotWritten, "Δεν ήταν δυνατή η δημιουργία του λογαριασμού\r\n\r\nΔεν ήταν δυνατή η "
                                                 "εγγραφή του αρχείου " + modMain::ApacheFolder + "conf/extra/httpd-vhosts.conf" },
             { SiteHostResult::HostsNotWritten, "Δεν ήταν δυνατή η δημιουργία του λογαριασμού\r\n\r\nΔεν ήταν δυνατή η "
                                                "εγγραφή του αρχείου hosts" },
             { SiteHostResult::NotRestarted, "Δεν ήταν δυνατή η δημιουργία του λογαριασμού\r\n\r\nΔεν ήταν δυνατή η "
                                             "επανεκκίνηση του διακομιστή ιστοσελίδων:\r\nAH00526: Syntax error" },
         }) {
        installer.host = c.result;
        installer.hostDetail = "AH00526: Syntax error";
        installer.calls.clear();
        events.clear();
        boxes.clear();
        run("beta");
        EXPECT_EQ(boxes, (std::vector<Box> { warning(c.text) }));
        EXPECT_EQ(installer.calls, (std::vector<std::string> { "host beta" }));
        EXPECT_EQ(events.back(), "hide");
        EXPECT_EQ(inputs["username"], "beta") << "the inputs stay";
    }
}

TEST_F(CreateCommand, InstallFailuresSayWhatFailedThenThatTheSiteWasNotInstalled)
{
    Box const not_installed = warning("Δεν ήταν δυνατή η εγκατάσταση του Joomla!");
    struct Case {
        Status status;
        std::string detail;
        std::vector<Box> boxes;
    };
    for (Case const& c : std::vector<Case> {
             { Status::NoBaseZip, "", { warning("Δεν βρέθηκε το αρχείο base.zip"), not_installed } },
             { Status::UnzipFailed, "", { warning("Δεν ήταν δυνατή η αποσυμπίεση των αρχείων (Joomla!)", ""), not_installed } },
             { Status::ScriptFailed, "ERROR 1064 (42000) at line 3",
                 { warning("Δεν ήταν δυνατή η φόρτωση της βάσης δεδομένων της σελίδας:\r\n\r\nERROR 1064 (42000) at line 3"),
                     not_installed } },
             { Status::FileNotWritten, "/x/dbpassword.php",
                 { warning("Δεν ήταν δυνατή η εγγραφή του αρχείου /x/dbpassword.php"), not_installed } },
             { Status::GrantsFailed, "no",
                 { warning("Δεν ήταν δυνατή η δημιουργία του λογαριασμού της βάσης δεδομένων:\r\n\r\nno"), not_installed } },
             { Status::AdminNotSet, "admin",
                 { warning("Δεν ήταν δυνατός ο ορισμός του κωδικού πρόσβασης του διαχειριστή:\r\n\r\nadmin"), not_installed } },
             { Status::DiskFull, "/x/htdocs/",
                 { warning("Ο δίσκος του διακομιστή γέμισε. Τίποτα από τη νέα σελίδα δεν έμεινε. Ζητήστε από τον "
                           "υπεύθυνο του εργαστηρίου να ελευθερώσει χώρο και δοκιμάστε ξανά."),
                     not_installed } },
         }) {
        installer.install.status = c.status;
        installer.install.detail = c.detail;
        events.clear();
        boxes.clear();
        modMain::SiteList = { "" };
        run("beta");
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(events.back(), "hide");
        EXPECT_EQ(modMain::SiteList, (modMain::StringList { "" })) << "the list waits for the next start";
    }
}

// A create command started while one runs (its click let through by the
// window's events) is refused with a message; the first one goes on.
TEST_F(CreateCommand, SecondCreateWhileOneRunsIsRefused)
{
    installer.during_install = [this] {
        EXPECT_TRUE(CreateCommandRunning());
        inputs["username"] = "gamma";
        RunCreateCommand(page, installer);
    };
    run("beta");
    EXPECT_EQ(installer.calls, (std::vector<std::string> { "host beta", "install beta" }));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], warning("Η δημιουργία μιας σελίδας βρίσκεται ήδη σε εξέλιξη. Παρακαλώ περιμένετε να ολοκληρωθεί."));
    EXPECT_EQ(boxes[1].title, "Στοιχεία σύνδεσης");
    EXPECT_FALSE(CreateCommandRunning());
}

// The service's root password refused: the pupil is asked, as often as they
// answer, and each answer goes with the request; then the site is made.
// Cancel ends the program, and so does a database that cannot be reached.
TEST_F(CreateCommand, RefusedRootPasswordIsAskedForThenSentWithTheRequest)
{
    using Refusal = SiteHostOutcome::Refusal;
    std::vector<std::string> answers { "wrong", "right" };
    std::vector<ui::DialogRequest> prompts;
    ui::set_dialog_script([&](ui::DialogRequest const& r) {
        if (r.kind != ui::DialogRequest::Kind::Input) {
            boxes.push_back({ r.text, r.title, r.icon });
            return ui::DialogResult { ui::Answer::Ok, {} };
        }
        prompts.push_back(r);
        std::string a = prompts.size() <= answers.size() ? answers[prompts.size() - 1] : "";
        return ui::DialogResult { a.empty() ? ui::Answer::Cancel : ui::Answer::Ok, a };
    });
    installer.refusals = { refusal(Refusal::Denied), refusal(Refusal::Denied) };
    run("beta");
    ASSERT_EQ(installer.requests.size(), 3u);
    EXPECT_EQ(installer.requests[0].rootPassword, "");
    EXPECT_EQ(installer.requests[1].rootPassword, "wrong");
    EXPECT_EQ(installer.requests[2].rootPassword, "right");
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].text, "Δεν ήταν δυνατή η σύνδεση στην τοπική βάση δεδομένων.\r\n\r\n"
                               "Παρακαλώ πληκτρολογήστε τον κωδικό πρόσβασης του χρήστη root.");
    EXPECT_EQ(prompts[0].title, "Απαιτείται ο κωδικός πρόσβασης του χρήστη root");
    EXPECT_EQ(prompts[0].default_value, "");
    EXPECT_EQ(installer.calls.back(), "install beta");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Στοιχεία σύνδεσης");

    // Cancelled: the program ends, nothing is installed.
    installer.calls.clear();
    events.clear();
    prompts.clear();
    answers.clear();
    installer.refusals = { refusal(Refusal::Denied) };
    run("gamma");
    EXPECT_EQ(installer.calls, (std::vector<std::string> { "host gamma" }));
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(events.back(), "end");

    // Not reachable: the connection's error, then the end.
    boxes.clear();
    events.clear();
    installer.refusals = { refusal(Refusal::DatabaseError, "2002//Can't connect to server on 'localhost' (115)") };
    run("delta");
    EXPECT_EQ(boxes, (std::vector<Box> { { "Δεν ήταν δυνατή η σύνδεση στην τοπική βάση δεδομένων: \r\n\r\n"
                                           "2002//Can't connect to server on 'localhost' (115)",
        "Σφάλμα", ui::Icon::Error } }));
    EXPECT_EQ(events.back(), "end");
}

// The service's refusals for which nothing was made: each its own message.
TEST_F(CreateCommand, ServiceRefusalsSayWhy)
{
    using Refusal = SiteHostOutcome::Refusal;
    struct Case {
        SiteHostOutcome outcome;
        std::string text;
    };
    for (Case const& c : std::vector<Case> {
             { refusal(Refusal::Exists), "Το όνομα χρήστη που επιλέξατε υπάρχει ήδη." },
             { refusal(Refusal::Reserved), kReserved },
             { refusal(Refusal::Limit, "3"), "Έχετε ήδη δημιουργήσει 3 σελίδες, όσες επιτρέπονται σε κάθε λογαριασμό. "
                                              "Για μια ακόμη σελίδα απευθυνθείτε στον υπεύθυνο του εργαστηρίου." },
         }) {
        boxes.clear();
        installer.calls.clear();
        installer.refusals = { c.outcome };
        run("beta");
        EXPECT_EQ(boxes, (std::vector<Box> { warning(c.text) }));
        EXPECT_EQ(installer.calls, (std::vector<std::string> { "host beta" }));
    }
}
