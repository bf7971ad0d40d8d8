// The site service against a real test installation (needs root): who may
// ask, what a hostile client gets, one create at a time, and a service killed
// in the middle of a create.

#include "admin/morvane-siteservice/tests/ServiceStack.h"
#include "admin/morvane-siteservice/CallerLimits.h"
#include "site/CSiteInstaller.h"

#include "site/modSiteService.h"
#include "frontend/CServiceSiteInstaller.h"
#include "frontend/modCreate.h"
#include "frontend/modMain.h"
#include "platform/db/Database.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/registry/Registry.h"
#include "platform/service/Services.h"
#include "platform/sys/Files.h"
#include "platform/sys/PrivateStore.h"
#include "platform/sys/SystemRoot.h"
#include "site/InstallationKey.h"
#include "site/SiteSecrets.h"
#include "site/modSiteDatabase.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <sys/mount.h>
#include <grp.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace servicetest;
using namespace std::chrono_literals;
using modSiteService::Message;

namespace {

// A hello as the child's identity: the answer's kind, or how it failed.
std::string hello()
{
    auto client = RawClient::open();
    if (!client.connection)
        return "connect: " + client.error;
    client.send(Message { { "op", "hello" } });
    return client.next(10s)["kind"];
}

std::string raw_frame(std::string const& payload)
{
    return frame_header(static_cast<std::uint32_t>(payload.size())) + payload;
}

std::string served() { return modSiteService::fServiceServesMe() ? "yes" : "no"; }

// A create as Parvik sends it: the kit's own root password unless one is
// given (the pupil's answer to the prompt).
Message create_request(std::string const& user, std::optional<std::string> root_password = {})
{
    Message request { { "op", "create" }, { "user", user }, { "admin_password", "" } };
    if (root_password)
        request["root_password"] = *root_password;
    return request;
}

// A whole create of g_name as the child's identity: the first answer that
// is not progress, or "result <status>".
std::string g_name;
std::string create_whole()
{
    auto client = RawClient::open();
    if (!client.connection)
        return "connect: " + client.error;
    client.send(create_request(g_name));
    auto answer = client.until_not_progress();
    if (answer["kind"] != "host")
        return answer["kind"];
    answer = client.until_not_progress();
    return answer["kind"] + " " + answer["status"];
}

// Every file under the folder that this process may read, each a text.
std::vector<std::string> readable_files(std::string const& folder)
{
    std::vector<std::string> texts;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         it != end; it.increment(error)) {
        if (error)
            break;
        if (!it->is_regular_file(error))
            continue;
        auto text = platform::sys::read_file(it->path().string());
        if (!text.is_error())
            texts.push_back(it->path().string() + "\n" + text.value());
    }
    return texts;
}

// The passwords the child must not find, and where it looks.
std::vector<std::string> g_secrets;
std::vector<std::string> g_places;
std::string find_secrets()
{
    std::string found;
    for (auto const& place : g_places) {
        std::vector<std::string> texts = fs::is_directory(place) ? readable_files(place) : std::vector<std::string> {};
        if (auto text = platform::sys::read_file(place); !text.is_error())
            texts.push_back(place + "\n" + text.value());
        for (auto const& text : texts)
            for (auto const& secret : g_secrets)
                if (text.find(secret) != std::string::npos)
                    found += secret + " in " + text.substr(0, text.find('\n')) + "\n";
    }
    return found.empty() ? "none" : found;
}


}

class SiteService : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::getuid() != 0)
            GTEST_SKIP() << "the web stack and the service need root";
        if (!ids_unused_on_machine())
            GTEST_SKIP() << "the test's account numbers are in use on this machine";
        m_service = std::make_unique<ServiceStack>(options());
        ASSERT_TRUE(m_service->ok()) << m_service->error();
    }
    void TearDown() override { m_service.reset(); }
    virtual testsupport::WebStackOptions options() { return {}; }

    // What a create may change, to show that a refused request changed none.
    std::string state()
    {
        std::string vhosts;
        if (fs::is_directory(m_service->stack().apache_folder() + "vhosts"))
            for (auto& entry : fs::directory_iterator(m_service->stack().apache_folder() + "vhosts"))
                vhosts += entry.path().filename().string() + ",";
        return vhosts + "\n" + m_service->read(m_service->vhosts_file()) + "\n" + m_service->read(m_service->hosts_file());
    }

    std::unique_ptr<ServiceStack> m_service;
};

// The socket as the service makes it, and who gets an answer: root and the
// group's members (listed by name, or with it as their primary group); an
// account outside the group cannot even connect, and one that carries the
// group's id without being its member (removed from the group since it
// logged in) is refused by the service itself.
TEST_F(SiteService, OnlyRootAndTheGroupAreServed)
{
    struct stat socket {};
    ASSERT_EQ(::lstat(modSiteService::fSocketPath().c_str(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_mode & 07777, 0660u);
    EXPECT_EQ(socket.st_uid, 0u);
    EXPECT_EQ(socket.st_gid, kGroup);

    EXPECT_EQ(hello(), "ok");
    EXPECT_EQ(run_as(kPupilLogin, hello), "ok");
    EXPECT_EQ(run_as(kClassmateLogin, hello), "ok");
    EXPECT_EQ(run_as(kPupilLogin, served), "yes");
    EXPECT_EQ(run_as(kOutsiderLogin, served), "no");
    EXPECT_NE(run_as(kOutsiderLogin, hello).find("connect: "), std::string::npos);
    Identity const carriesTheGroup { kOutsider, kOutsider, { kOutsider, kGroup } };
    EXPECT_EQ(run_as(carriesTheGroup, hello), "refused");
    EXPECT_NE(m_service->log().find("uid=61203 gid=61203"), std::string::npos) << m_service->log();
    EXPECT_NE(m_service->log().find("refused"), std::string::npos);
}

// Requests the service does not take: each gets an error (or nothing, when
// the client is gone), nothing is made, and the service serves on.
TEST_F(SiteService, HostileRequestsChangeNothing)
{
    std::string const before = state();
    std::string const huge(modSiteService::kMaxFrame, 'a');
    struct Case {
        char const* what;
        std::string bytes;
    } const cases[] = {
        { "upper case", modSiteService::fEncodeFrame(create_request("Beta")).value() },
        { "digit first", modSiteService::fEncodeFrame(create_request("1beta")).value() },
        { "empty name", modSiteService::fEncodeFrame(create_request("")).value() },
        { "17 letters", modSiteService::fEncodeFrame(create_request("abcdefghijklmnopq")).value() },
        { "a path", modSiteService::fEncodeFrame(create_request("../../etc")).value() },
        { "a path inside", modSiteService::fEncodeFrame(create_request("a/b")).value() },
        { "a blank", modSiteService::fEncodeFrame(create_request("beta ")).value() },
        { "Greek", modSiteService::fEncodeFrame(create_request("βήτα")).value() },
        { "SQL", modSiteService::fEncodeFrame(create_request("a'or'1")).value() },
        { "empty root password", modSiteService::fEncodeFrame(create_request("beta", "")).value() },
        { "no user", modSiteService::fEncodeFrame({ { "op", "create" } }).value() },
        { "the old password field", modSiteService::fEncodeFrame({ { "op", "create" }, { "user", "beta" },
                                                               { "password", "4682" } })
                                        .value() },
        { "a folder of its own",
            modSiteService::fEncodeFrame({ { "op", "create" }, { "user", "beta" }, { "folder", "/etc" } }).value() },
        { "unknown op", modSiteService::fEncodeFrame({ { "op", "remove" }, { "user", "beta" } }).value() },
        { "a field twice", raw_frame("op=hello\nop=create\nu=\n") },
        { "a NUL", raw_frame(std::string("user=be\0ta\nx\n", 13)) },
        { "no line end", raw_frame("op=hello") },
        { "no '='", raw_frame("op\n") },
        { "length zero", frame_header(0) },
        { "huge length", frame_header(0x7fffffff) + "op=hello\n" },
        { "one byte over", frame_header(modSiteService::kMaxFrame + 1) + huge + "a" },
        { "a huge name", raw_frame("op=create\npassword=x\nuser=" + huge.substr(27) + "\n") },
    };
    for (auto const& c : cases) {
        auto client = RawClient::open();
        ASSERT_TRUE(client.connection) << client.error;
        client.send(c.bytes);
        EXPECT_EQ(client.next(10s)["kind"], "error") << c.what;
    }
    // Stalled midway and kept open: it holds nothing while the others are
    // served (it is dropped after the request time).
    auto stalled = RawClient::open();
    stalled.send(frame_header(40) + "op=cre");
    // Cut off midway: a header and part of its frame, then gone.
    for (std::string const& part : { frame_header(40) + "op=cre", std::string("\0\0", 2) }) {
        auto client = RawClient::open();
        client.send(part);
        client.connection.reset();
    }
    EXPECT_EQ(hello(), "ok");
    EXPECT_EQ(state(), before);
    EXPECT_NE(m_service->log().find("bad user name"), std::string::npos) << m_service->log();
    EXPECT_NE(m_service->log().find("name=../../etc"), std::string::npos) << m_service->log();
}

// One create at a time: a second one, from anyone, is told "busy" and
// changes nothing; a hello is still answered meanwhile. The first one's
// progress comes as it goes and its site answers; the log names the caller
// and the result, never the password.
TEST_F(SiteService, OneCreateAtATime)
{
    auto first = RawClient::open();
    ASSERT_TRUE(first.send(create_request("alpha")));
    auto step = first.next();
    ASSERT_EQ(step["kind"], "progress") << step["kind"];

    auto second = RawClient::open();
    ASSERT_TRUE(second.send(create_request("beta")));
    EXPECT_EQ(second.next()["kind"], "busy");
    EXPECT_EQ(run_as(kPupilLogin, hello), "ok");

    std::vector<std::string> texts { step["text"] };
    auto host = first.until_not_progress(&texts);
    ASSERT_EQ(host["kind"], "host") << host["reason"];
    EXPECT_EQ(host["result"], "0");
    auto result = first.until_not_progress(&texts);
    ASSERT_EQ(result["kind"], "result") << result["kind"];
    EXPECT_EQ(result["status"], "0") << result["detail"];
    EXPECT_EQ(result["account"], "alpha");
    EXPECT_EQ(result["database"], "alpha_joomla");
    EXPECT_EQ(result["admin_password"].size(), 12u) << "nothing typed: a random one";
    for (char const* text : { "Ενεργοποίηση subdomain", "Επανεκκίνηση υπηρεσίας", "Υπολογισμός αρχείων...",
             "Ρύθμιση βάσης δεδομένων", "Φόρτωση βάσης δεδομένων..." })
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;

    EXPECT_FALSE(fs::exists(m_service->stack().apache_folder() + "vhosts/beta"));
    EXPECT_EQ(m_service->stack().request("GET", "/", "alpha." + m_service->stack().domain()).status, 200);
    EXPECT_NE(m_service->read(m_service->stack().apache_folder() + "htdocs/domains.txt").find("alpha.example.gr"),
        std::string::npos);

    // The same name again: the service says so and adds nothing.
    std::string const before = state();
    auto again = RawClient::open();
    again.send(create_request("alpha"));
    EXPECT_EQ(again.next()["kind"], "exists");
    // A root password that does not open the database: nothing is made.
    auto wrong = RawClient::open();
    wrong.send(create_request("gamma", "not-the-password"));
    EXPECT_EQ(wrong.next()["kind"], "denied");
    EXPECT_EQ(state(), before);

    std::string const log = m_service->log();
    EXPECT_NE(log.find("request=create name=alpha result=created alpha/alpha_joomla"), std::string::npos) << log;
    EXPECT_NE(log.find("request=create name=beta result=busy"), std::string::npos) << log;
    EXPECT_EQ(log.find("4682"), std::string::npos) << log;
    EXPECT_EQ(log.find("not-the-password"), std::string::npos) << log;
    EXPECT_EQ(log.find(result["admin_password"]), std::string::npos) << log;
}

// The service killed in the middle of a create: the virtual-host file and
// the hosts file are each the old one or the old one with the whole new
// entry, never part of it. Started again (its stale socket replaced, since
// nothing answers there), it serves; a second copy started meanwhile leaves
// the running one alone.
TEST_F(SiteService, KilledMidRequestThenStartedAgain)
{
    std::string const vhosts = m_service->read(m_service->vhosts_file());
    std::string const hosts = m_service->read(m_service->hosts_file());
    auto client = RawClient::open();
    ASSERT_TRUE(client.send(create_request("delta")));
    for (;;) {
        auto step = client.next();
        ASSERT_EQ(step["kind"], "progress");
        if (step["text"] == "Ενεργοποίηση subdomain")
            break;
    }
    auto pid = m_service->service_pid();
    ASSERT_TRUE(pid);
    ::kill(*pid, SIGKILL);
    ASSERT_TRUE(testsupport::eventually([&] { return !m_service->service_pid(); }));

    std::string const vhostsAfter = m_service->read(m_service->vhosts_file());
    std::string const hostsAfter = m_service->read(m_service->hosts_file());
    EXPECT_EQ(vhostsAfter.compare(0, vhosts.size(), vhosts), 0);
    if (vhostsAfter != vhosts) {
        std::string const block = vhostsAfter.substr(vhosts.size());
        EXPECT_NE(block.find("delta.example.gr"), std::string::npos);
        EXPECT_TRUE(block.size() >= 2 && block.substr(block.size() - 2) == "\r\n");
        EXPECT_NE(block.find("</VirtualHost>"), std::string::npos) << block;
    }
    // The whole entry: an empty line and the site's line after the old
    // lines (whose last LF ends one more, empty, line).
    EXPECT_TRUE(hostsAfter == hosts
        || hostsAfter == hosts + "\n\n" + m_service->stack().address() + "\tdelta.example.gr\t# joomla morvane\n")
        << hostsAfter;
    EXPECT_TRUE(fs::exists(modSiteService::fSocketPath())) << "the killed service's socket stays";

    ASSERT_FALSE(platform::service::start_service(modSiteService::kServiceName).is_error());
    ASSERT_TRUE(testsupport::eventually([] { return modSiteService::fServiceServesMe(); }));
    auto second = testsupport::ChildProcess::start(
        { m_service->stack().install_folder() + modSiteService::kProgramName });
    EXPECT_EQ(second.wait_for(10s), 1) << "a second copy ends";
    EXPECT_EQ(hello(), "ok");

    auto again = RawClient::open();
    ASSERT_TRUE(again.send(create_request("epsilon")));
    auto host = again.until_not_progress();
    EXPECT_EQ(host["kind"], "host");
    auto result = again.until_not_progress();
    ASSERT_EQ(result["kind"], "result");
    EXPECT_EQ(result["status"], "0") << result["detail"];
    EXPECT_EQ(m_service->stack().request("GET", "/", "epsilon." + m_service->stack().domain()).status, 200);
}

// The create command of the front end over the service, as Parvik runs it
// for a pupil: the splash window gets the front end's own steps and every
// step the service streams, in order, then the success box; a second
// command while the service is busy gets the front end's busy message.
TEST_F(SiteService, CreateCommandShowsTheServicesSteps)
{
    std::vector<std::string> splash;
    std::vector<std::string> boxes;
    platform::ui::set_dialog_script([&](platform::ui::DialogRequest const& r) {
        boxes.push_back(r.title + ": " + r.text);
        return platform::ui::DialogResult { platform::ui::Answer::Ok, {} };
    });
    modMain::SchoolDomain = m_service->stack().domain();
    modMain::ApacheFolder = m_service->stack().apache_folder();
    modMain::ListSites(modMain::SiteList);
    std::map<std::string, std::string> inputs { { "username", " Zeta " }, { "password", " Zeta-pass " } };
    CreateCommandPage page;
    page.read_input = [&](std::string const& name) { return inputs[name]; };
    page.empty_input = [&](std::string const& name) { inputs[name] = ""; };
    page.push_site_list = [] { };
    page.end_program = [] { ADD_FAILURE() << "the program ended"; };
    page.splash = [&](std::string const& text, bool) { splash.push_back(text); };
    page.idle = [] { };
    CServiceSiteInstaller service;
    RunCreateCommand(page, service);
    platform::ui::set_dialog_script({});

    std::vector<std::string> const expected { "Άνοιγμα βάσης δεδομένων...", "Δημιουργία σελίδας...",
        "Ενεργοποίηση subdomain", "Επανεκκίνηση υπηρεσίας", "Εγκατάσταση Joomla!...", "Υπολογισμός αρχείων...",
        "Εξαγωγή αρχείων...", "Ρύθμιση βάσης δεδομένων", "Φόρτωση βάσης δεδομένων...", "" };
    std::vector<std::string> steps;
    for (auto& text : splash)
        if (text.rfind("Joomla! ", 0) != 0) // the unpacking's own progress
            steps.push_back(text);
    EXPECT_EQ(steps, expected);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Στοιχεία σύνδεσης: Ο νέος χρήστης δημιουργήθηκε. Τα στοιχεία σύνδεσης για την σελίδα "
                        "διαχείρισης είναι:\r\n\r\nΌνομα χρήστη: admin\r\nΚωδικός πρόσβασης: Zeta-pass")
        << "the password typed on the page";
    EXPECT_EQ(m_service->stack().request("GET", "/", "zeta." + m_service->stack().domain()).status, 200);

    // Busy: a create of another caller holds the service.
    auto other = RawClient::open();
    ASSERT_TRUE(other.send(create_request("theta")));
    ASSERT_EQ(other.next()["kind"], "progress");
    boxes.clear();
    inputs["username"] = "iota";
    platform::ui::set_dialog_script([&](platform::ui::DialogRequest const& r) {
        boxes.push_back(r.title + ": " + r.text);
        return platform::ui::DialogResult { platform::ui::Answer::Ok, {} };
    });
    RunCreateCommand(page, service);
    platform::ui::set_dialog_script({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Σφάλμα: Η δημιουργία μιας σελίδας βρίσκεται ήδη σε εξέλιξη. Παρακαλώ περιμένετε να "
                        "ολοκληρωθεί.");
    EXPECT_FALSE(fs::exists(m_service->stack().apache_folder() + "vhosts/iota"));
    EXPECT_EQ(other.until_not_progress()["kind"], "host");
    EXPECT_EQ(other.until_not_progress()["status"], "0");
}

// The kit's secret root password no longer opens the database (the IT person
// changed it by hand): the service answers so, Parvik (as the pupil) asks with
// its prompt, as often as the pupil answers, and each answer goes with that
// one request. The site is made; the secret is left as it was, and no
// password is in the log.
TEST_F(SiteService, RefusedStoredPasswordPromptsAndTheTypedOneWorks)
{
    auto store = platform::sys::PrivateStore::at(platform::sys::secrets_file());
    ASSERT_FALSE(store.set(siteSecrets::kDbRootPassword, "stale-secret").is_error());
    modMain::SchoolDomain = m_service->stack().domain();
    modMain::ApacheFolder = m_service->stack().apache_folder();
    modMain::ListSites(modMain::SiteList);
    std::string const made = run_as(kPupilLogin, [] {
        std::vector<std::string> seen;
        std::vector<std::string> answers { "wrong-guess", "4682" };
        platform::ui::set_dialog_script([&](platform::ui::DialogRequest const& r) {
            seen.push_back(r.title);
            if (r.kind != platform::ui::DialogRequest::Kind::Input)
                return platform::ui::DialogResult { platform::ui::Answer::Ok, {} };
            std::string answer = answers.empty() ? "" : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return platform::ui::DialogResult { platform::ui::Answer::Ok, answer };
        });
        std::map<std::string, std::string> inputs { { "username", "kappa" }, { "password", "" } };
        CreateCommandPage page;
        page.read_input = [&](std::string const& name) { return inputs[name]; };
        page.empty_input = [&](std::string const& name) { inputs[name] = ""; };
        page.push_site_list = [] { };
        page.end_program = [&] { seen.push_back("ended"); };
        page.splash = [](std::string const&, bool) { };
        page.idle = [] { };
        CServiceSiteInstaller service;
        RunCreateCommand(page, service);
        std::string text;
        for (auto const& title : seen)
            text += title + "|";
        return text;
    });
    EXPECT_EQ(made, "Απαιτείται ο κωδικός πρόσβασης του χρήστη root|Απαιτείται ο κωδικός πρόσβασης του χρήστη root|"
                    "Στοιχεία σύνδεσης|");
    EXPECT_EQ(m_service->stack().request("GET", "/", "kappa." + m_service->stack().domain()).status, 200);
    EXPECT_EQ(store.get(siteSecrets::kDbRootPassword).value(), std::optional<std::string>("stale-secret"));
    std::string const log = m_service->log();
    EXPECT_NE(log.find("uid=61201 gid=61201 pid="), std::string::npos) << log;
    EXPECT_NE(log.find("name=kappa result=denied"), std::string::npos) << log;
    EXPECT_NE(log.find("name=kappa result=created"), std::string::npos) << log;
    for (char const* secret : { "stale-secret", "wrong-guess", "4682" })
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// Names the server answers itself or that name system roles are refused,
// with nothing made; each account makes as many sites as the setting allows
// (then "limit"), counted by the owner the service recorded, and another
// account still may. The records are root's alone.
TEST_F(SiteService, ReservedNamesAndTheCapPerAccount)
{
    auto registry = platform::registry::Registry::open(platform::registry::Root::LocalMachine,
        platform::registry::View::Bits32);
    ASSERT_FALSE(registry.is_error());
    ASSERT_FALSE(registry.value()
                     .set_value(kInstallationKey, "SitesPerAccount", platform::registry::Value::number(2))
                     .is_error());
    std::string const before = state();
    for (char const* name : { "www", "mail", "ftp", "admin", "root", "mysql", "localhost" }) {
        g_name = name;
        EXPECT_EQ(run_as(kPupilLogin, create_whole), "reserved") << name;
    }
    EXPECT_EQ(state(), before);

    for (char const* name : { "pone", "ptwo" }) {
        g_name = name;
        EXPECT_EQ(run_as(kPupilLogin, create_whole), "result 0") << name;
    }
    g_name = "pthree";
    EXPECT_EQ(run_as(kPupilLogin, create_whole), "limit");
    EXPECT_FALSE(fs::exists(m_service->stack().apache_folder() + "vhosts/pthree"));
    g_name = "cone";
    EXPECT_EQ(run_as(kClassmateLogin, create_whole), "result 0") << "the cap is per account";

    struct stat records {};
    ASSERT_EQ(::stat(platform::sys::site_records_file().c_str(), &records), 0);
    EXPECT_EQ(records.st_mode & 07777, 0600u);
    EXPECT_EQ(records.st_uid, 0u);
    std::string const text = m_service->read(platform::sys::site_records_file());
    EXPECT_NE(text.find("pone=uid=61201 created="), std::string::npos) << text;
    EXPECT_NE(text.find("cone=uid=61202 created="), std::string::npos) << text;
    EXPECT_EQ(text.find("pthree"), std::string::npos) << text;
}

class SiteServiceSecrets : public SiteService {
protected:
    testsupport::WebStackOptions options() override
    {
        testsupport::WebStackOptions options;
        options.root_password = "Root-Only-5521";
        return options;
    }
};

// After two sites, an ordinary account (a pupil of the group, and one
// outside it) reads the registry store, the kit's secret and record files,
// the sites' files and the service's log as far as it may, and finds none of
// the database root password, the sites' database passwords or their
// administrator passwords.
TEST_F(SiteServiceSecrets, NoPasswordReadableByAnOrdinaryAccount)
{
    std::vector<std::string> admins;
    for (char const* name : { "nu", "xi" }) {
        auto client = RawClient::open();
        client.send(create_request(name));
        ASSERT_EQ(client.until_not_progress()["kind"], "host");
        auto result = client.until_not_progress();
        ASSERT_EQ(result["status"], "0") << result["detail"];
        admins.push_back(result["admin_password"]);
    }
    std::string const apache = m_service->stack().apache_folder();
    g_secrets = { "Root-Only-5521", admins[0], admins[1] };
    for (char const* name : { "nu", "xi" }) {
        auto text = platform::sys::read_file(apache + "vhosts/" + name + "/htdocs/dbpassword.php");
        ASSERT_FALSE(text.is_error());
        std::string const password = text.value().substr(text.value().find('\'') + 1, 12);
        ASSERT_EQ(password.size(), 12u);
        g_secrets.push_back(password);
    }
    EXPECT_NE(g_secrets[3], g_secrets[4]);
    EXPECT_NE(g_secrets[1], g_secrets[2]);
    std::string const root = m_service->stack().system_root();
    g_places = { platform::sys::registry_folder(), platform::sys::secrets_file(), platform::sys::site_records_file(),
        apache + "vhosts", root + "/var/log", m_service->stack().mysql_folder() + "my.ini" };
    EXPECT_EQ(run_as(kOutsiderLogin, find_secrets), "none");
    EXPECT_EQ(run_as(kPupilLogin, find_secrets), "none");
    // Root finds them where they are kept (the search itself works).
    EXPECT_NE(find_secrets(), "none");

    // A secrets file that others may read is not trusted: its password is
    // not used (the server then refuses the old default), and the log says why.
    ASSERT_EQ(::chmod(platform::sys::secrets_file().c_str(), 0644), 0);
    auto client = RawClient::open();
    client.send(create_request("omicron"));
    EXPECT_EQ(client.next()["kind"], "denied");
    EXPECT_NE(m_service->log().find("name=omicron result=secrets not used: "), std::string::npos) << m_service->log();
}

namespace {

// Connections that one identity holds open in a child process until the
// object goes: `slow` of them have sent one byte of a frame, `idle` nothing.
class HeldConnections {
public:
    HeldConnections(Identity const& who, int slow, int idle)
    {
        int ready[2], done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            std::vector<gid_t> groups(who.groups.begin(), who.groups.end());
            if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0)
                ::_exit(1);
            std::vector<RawClient> held;
            for (int i = 0; i < slow + idle; ++i) {
                held.push_back(RawClient::open());
                if (i < slow)
                    held.back().send(frame_header(100).substr(0, 1));
            }
            (void)!::write(ready[1], "r", 1);
            char byte;
            (void)!::read(done[0], &byte, 1); // until the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        m_done = done[1];
        char byte = 0;
        m_ready = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~HeldConnections()
    {
        if (m_done >= 0)
            ::close(m_done);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    bool ready() const { return m_ready; }

private:
    pid_t m_pid = -1;
    int m_done = -1;
    bool m_ready = false;
};

std::string denied_create()
{
    auto client = RawClient::open();
    client.send(create_request("gamma", "not the password"));
    auto const started = std::chrono::steady_clock::now();
    std::string kind = client.next(120s)["kind"];
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    return kind + " " + std::to_string(waited.count());
}

}

// One pupil's slow and idle connections (8 that sent a byte, 100 that sent
// nothing) leave the service answering another pupil at once: a caller holds
// only a few connections, the rest are closed and logged.
TEST_F(SiteService, SlowAndIdleConnectionsOfOneCallerLeaveTheOthersServed)
{
    HeldConnections held(kPupilLogin, 8, 100);
    ASSERT_TRUE(held.ready());
    EXPECT_EQ(run_as(kClassmateLogin, hello), "ok");
    EXPECT_EQ(hello(), "ok");
    EXPECT_NE(m_service->log().find("uid=61201 gid=61201 "), std::string::npos);
    EXPECT_NE(m_service->log().find("result=refused: 4 connections of this caller open"), std::string::npos) << m_service->log();
}

// A request must be whole 5 s after the connect: a client that sends a byte
// every second is answered with an error and dropped, long before its last.
TEST_F(SiteService, ARequestSentByteByByteEndsAtTheDeadline)
{
    auto client = RawClient::open();
    std::string const frame = frame_header(100) + std::string(100, 'a');
    bool answered = false;
    for (std::size_t i = 0; i < 15 && !answered; ++i) {
        client.send(frame.substr(i, 1));
        answered = client->wait_readable(1s);
    }
    ASSERT_TRUE(answered) << "still reading after 15 s";
    auto answer = client.next(1s);
    EXPECT_EQ(answer["kind"], "error");
    EXPECT_NE(answer["reason"].find("no data in time"), std::string::npos) << answer["reason"];
    EXPECT_EQ(hello(), "ok");
}

// After a refused password the same caller waits before its next try, twice
// as long each time; another caller does not.
TEST_F(SiteService, AfterARefusedPasswordTheCallerWaits)
{
    auto first = run_as(kPupilLogin, denied_create);
    ASSERT_EQ(first.substr(0, 7), "denied ") << first;
    auto second = run_as(kPupilLogin, denied_create);
    ASSERT_EQ(second.substr(0, 7), "denied ") << second;
    EXPECT_GE(std::stoi(second.substr(7)), 900) << "the second try waited a second";
    auto third = run_as(kPupilLogin, denied_create);
    EXPECT_GE(std::stoi(third.substr(7)), 1900) << "the third two";
    EXPECT_EQ(run_as(kClassmateLogin, hello), "ok");
    EXPECT_NE(m_service->log().find("after a refused password"), std::string::npos) << m_service->log();
}

TEST(CallerLimits, EachCallerHoldsOnlyAFewBesideTheCapOnAll)
{
    using siteservice::CallerLimits;
    CallerLimits limits(6, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(limits.enter(1), CallerLimits::Admit::Yes);
    EXPECT_EQ(limits.enter(1), CallerLimits::Admit::CallerFull);
    EXPECT_EQ(limits.enter(2), CallerLimits::Admit::Yes);
    EXPECT_EQ(limits.enter(2), CallerLimits::Admit::Yes);
    EXPECT_EQ(limits.enter(3), CallerLimits::Admit::AllFull);
    limits.leave(1);
    EXPECT_EQ(limits.enter(3), CallerLimits::Admit::Yes);
    limits.leave(7); // a caller that holds nothing gives nothing back
    EXPECT_EQ(limits.enter(4), CallerLimits::Admit::AllFull);
}

TEST(CallerLimits, ARefusedPasswordMakesThatCallerWaitDoublingUntilOneOpens)
{
    using siteservice::CallerLimits;
    using namespace std::chrono;
    CallerLimits limits(8, 4);
    auto const t = CallerLimits::Clock::time_point {} + hours(1);
    EXPECT_EQ(limits.wait_before_create(1, t), CallerLimits::Clock::duration::zero());
    struct Step {
        int refusals;
        seconds wait;
    } const steps[] = { { 1, 1s }, { 2, 2s }, { 3, 4s }, { 4, 8s }, { 7, 60s }, { 12, 60s } };
    int refused = 0;
    for (auto const& step : steps) {
        while (refused < step.refusals) {
            limits.denied(1, t);
            ++refused;
        }
        EXPECT_EQ(limits.wait_before_create(1, t), step.wait) << step.refusals;
        EXPECT_EQ(limits.wait_before_create(1, t + step.wait), CallerLimits::Clock::duration::zero()) << step.refusals;
        EXPECT_EQ(limits.wait_before_create(2, t), CallerLimits::Clock::duration::zero()) << "another caller";
    }
    EXPECT_EQ(limits.wait_before_create(1, t + 10s), 50s);
    limits.opened(1);
    EXPECT_EQ(limits.wait_before_create(1, t), CallerLimits::Clock::duration::zero());
}

// A create killed after each of its answer frames, then the same name again:
// the second create finds the unfinished site, takes away what the first one
// made and makes it whole, with one block, one hosts line and the first
// database name (the first one's database went with it). The option files of
// a killed client are gone when the service has started again.
TEST_F(SiteService, ACreateKilledAfterAnyAnswerIsMadeAgainUnderTheSameName)
{
    auto count = [](std::string const& text, std::string const& what) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
            ++n;
        return n;
    };
    // The frames of a whole create.
    auto whole = RawClient::open();
    ASSERT_TRUE(whole.send(create_request("zeta")));
    std::size_t frames = 0;
    for (Message m; (m = whole.next())["kind"] != "result"; ++frames)
        ASSERT_TRUE(m["kind"] == "progress" || m["kind"] == "host") << m["kind"];
    ASSERT_GE(frames, 3u);
    std::string const scratch = modSiteService::fSocketFolder() + "/siteservice-tmp";

    for (std::size_t k = 0; k <= frames; ++k) {
        std::string const name = "kill" + std::to_string(k);
        std::string const host = name + "." + m_service->stack().domain();
        auto client = RawClient::open();
        ASSERT_TRUE(client.send(create_request(name)));
        for (std::size_t i = 0; i <= k; ++i)
            ASSERT_NE(client.next()["kind"].substr(0, 1), "!") << name << " frame " << i;
        auto pid = m_service->service_pid();
        ASSERT_TRUE(pid);
        ::kill(*pid, SIGKILL);
        ASSERT_TRUE(testsupport::eventually([&] { return !m_service->service_pid(); }));
        ASSERT_FALSE(platform::service::start_service(modSiteService::kServiceName).is_error());
        ASSERT_TRUE(testsupport::eventually([] { return modSiteService::fServiceServesMe(); }));
        EXPECT_TRUE(fs::is_empty(scratch)) << name << ": the killed client's option file stayed";

        auto again = RawClient::open();
        ASSERT_TRUE(again.send(create_request(name)));
        auto answer = again.until_not_progress();
        if (k < frames) { // the last kill came after the result: the site is whole
            ASSERT_EQ(answer["kind"], "host") << name << " " << answer["reason"];
            answer = again.until_not_progress();
            ASSERT_EQ(answer["kind"], "result") << name;
            EXPECT_EQ(answer["status"], "0") << name << ": " << answer["detail"];
            EXPECT_EQ(answer["database"], name + "_joomla") << name;
            EXPECT_EQ(answer["account"], name) << name;
        } else {
            EXPECT_EQ(answer["kind"], "exists") << name;
        }
        EXPECT_EQ(count(m_service->read(m_service->vhosts_file()), "ServerName " + host + "\n"), 1u) << name;
        EXPECT_EQ(count(m_service->read(m_service->hosts_file()), "\t" + host + "\t"), 1u) << name;
        EXPECT_EQ(m_service->stack().request("GET", "/", host).status, 200) << name;
    }
}

// A full disk under the sites: the create says so (the front end's Greek box
// is in its own tests) and leaves nothing of the site, no block and no hosts
// line; with room again the same name is made. The sites' folder is a small
// file system of the test's own, in a mount namespace of its own that the
// service (started afterwards) shares.
TEST(SiteServiceDiskFull, AFullDiskLeavesNothingAndTheNameCanBeMadeLater)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "the web stack, the service and the mount need root";
    if (!ids_unused_on_machine())
        GTEST_SKIP() << "the test's account numbers are in use on this machine";
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
    ASSERT_EQ(::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    ServiceStack service;
    ASSERT_TRUE(service.ok()) << service.error();
    std::string const sites = service.stack().apache_folder() + "vhosts";
    fs::create_directories(sites);
    ASSERT_EQ(::mount("tmpfs", sites.c_str(), "tmpfs", 0, "size=8k"), 0);
    std::string const vhosts = service.read(service.vhosts_file()), hosts = service.read(service.hosts_file());

    auto client = RawClient::open();
    ASSERT_TRUE(client.send(create_request("theta")));
    EXPECT_EQ(client.until_not_progress()["kind"], "host");
    auto result = client.until_not_progress();
    ASSERT_EQ(result["kind"], "result");
    EXPECT_EQ(result["status"], std::to_string(static_cast<int>(SiteInstallResult::Status::DiskFull))) << result["detail"];
    EXPECT_TRUE(fs::is_empty(sites)) << "a part of the site stayed";
    EXPECT_EQ(service.read(service.vhosts_file()), vhosts);
    EXPECT_EQ(service.read(service.hosts_file()), hosts);
    EXPECT_EQ(service.stack().request("GET", "/", "theta." + service.stack().domain()).body.find("theta"), std::string::npos);

    ASSERT_EQ(::mount("tmpfs", sites.c_str(), "tmpfs", MS_REMOUNT, "size=16m"), 0);
    auto again = RawClient::open();
    ASSERT_TRUE(again.send(create_request("theta")));
    EXPECT_EQ(again.until_not_progress()["kind"], "host");
    result = again.until_not_progress();
    EXPECT_EQ(result["status"], "0") << result["detail"];
    EXPECT_EQ(result["database"], "theta_joomla");
    EXPECT_EQ(service.stack().request("GET", "/", "theta." + service.stack().domain()).status, 200);
    ::umount2(sites.c_str(), MNT_DETACH);
}
