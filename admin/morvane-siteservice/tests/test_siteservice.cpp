// The site service against a real test installation (needs root): who may
// ask, what a hostile client gets, one create at a time, and a service killed
// in the middle of a create.

#include "admin/morvane-siteservice/tests/ServiceStack.h"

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
    EXPECT_TRUE(hostsAfter == hosts
        || hostsAfter == hosts + "\n" + m_service->stack().address() + "\tdelta.example.gr\t# joomla morvane\n")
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
}
