// A pupil with an ordinary account creates a site from the real Parvik: the
// front end runs as the pupil (uid and groups of the test's own, switched
// with setpriv), the privileged steps run in the site service. An account
// outside the group gets the administrator message and nothing else.

#include "admin/morvane-siteservice/tests/ServiceStack.h"

#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace servicetest;
using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::eventually;

namespace {

// Places on the kit theme's page, in a 1024 x 768 borderless window.
constexpr int kUserNameX = 817, kUserNameY = 205;
constexpr int kCreateX = 817, kCreateY = 327;

std::string list(Identity const& who)
{
    std::string text;
    for (unsigned group : who.groups)
        text += (text.empty() ? "" : ",") + std::to_string(group);
    return text;
}

// Holds the database's global read lock while it lives: the create's
// database step waits for it, so the splash window stays up until the test
// has seen it, however fast or slow the machine.
class DatabaseHold {
public:
    explicit DatabaseHold(testsupport::WebStack const& stack)
        : m_stack(stack)
    {
        auto out = m_stack.system_root() + "/hold.out";
        ChildProcess::Options options;
        options.output_file = out;
        m_client = std::make_unique<ChildProcess>(ChildProcess::start(
            client({ "--unbuffered", "-e", "FLUSH TABLES WITH READ LOCK; SELECT CONNECTION_ID(); SELECT SLEEP(600)" }),
            options));
        // The id comes once the lock is held.
        eventually([&] {
            std::istringstream(read_text(out)) >> m_id;
            return m_id > 0 || !m_client->running();
        }, 60s);
    }
    ~DatabaseHold() { release(); }

    bool held() const { return m_id > 0; }
    void release()
    {
        if (m_id > 0)
            ChildProcess::start(client({ "-e", "KILL " + std::to_string(m_id) })).wait_for(30s);
        m_id = 0;
        if (m_client)
            m_client->wait_for(30s);
        m_client.reset();
    }

private:
    std::vector<std::string> client(std::vector<std::string> extra) const
    {
        std::vector<std::string> argv { m_stack.mysql_folder() + "bin/mysql", "--user=root",
            "--password=" + m_stack.root_password(), "--host=localhost", "--port=7066", "-N", "-B" };
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
    static std::string read_text(std::string const& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    testsupport::WebStack const& m_stack;
    std::unique_ptr<ChildProcess> m_client;
    long m_id = 0;
};

}

class PupilParvik : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::getuid() != 0)
            GTEST_SKIP() << "the web stack and the service need root";
        if (!ids_unused_on_machine())
            GTEST_SKIP() << "the test's account numbers are in use on this machine";
        // The display first, in the machine's own network, where its number
        // is unique (the stack then moves this process into a network of its
        // own; clients reach the server through its socket file).
        m_x = testsupport::XSession::start(1024, 768);
        ASSERT_TRUE(m_x);
        m_service = std::make_unique<ServiceStack>();
        ASSERT_TRUE(m_service->ok()) << m_service->error();
        auto& stack = m_service->stack();
        modGeneral::RegWriteString(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey, "ContentServer",
            "http://" + stack.address());
        // The front end's own files, which the pupil may read and not write.
        m_kit = stack.system_root() + "/pupil-kit/";
        fs::create_directories(m_kit);
        for (char const* file : { "Parvik", "morvane-http", "data.dat" })
            fs::copy_file(testsupport::WebStack::kit_folder() + "/" + file, m_kit + file);
    }

    void TearDown() override
    {
        if (m_parvik)
            m_parvik->kill();
        m_parvik.reset();
        m_service.reset();
        m_x.reset();
    }

    // Parvik as that account, with a home of its own.
    void start_parvik(Identity const& who, std::string const& name)
    {
        std::string const home = m_service->stack().system_root() + "/home/" + name;
        for (char const* sub : { "", "/data", "/config", "/cache" })
            fs::create_directories(home + sub);
        for (auto& entry : fs::recursive_directory_iterator(home))
            (void)::chown(entry.path().c_str(), who.uid, who.gid);
        (void)::chown(home.c_str(), who.uid, who.gid);
        ChildProcess::Options options;
        options.environment = m_x->environment();
        options.environment["KIT_SYSROOT"] = m_service->stack().system_root();
        options.environment["ODBCSYSINI"] = "";
        options.environment["HOME"] = home;
        options.environment["XDG_DATA_HOME"] = home + "/data";
        options.environment["XDG_CONFIG_HOME"] = home + "/config";
        options.environment["XDG_CACHE_HOME"] = home + "/cache";
        options.environment["XDG_RUNTIME_DIR"] = "";
        options.output_file = m_service->stack().system_root() + "/" + name + "-parvik.log";
        m_log = options.output_file;
        m_parvik = std::make_unique<ChildProcess>(ChildProcess::start({ "setpriv", "--reuid=" + std::to_string(who.uid),
            "--regid=" + std::to_string(who.gid), "--groups=" + list(who), "--", m_kit + "Parvik" }, options));
    }

    // True while a visible window has that name (the splash window is a
    // pop-up that carries no process id).
    bool window_named(std::string const& name)
    {
        auto r = m_x->xdotool({ "search", "--onlyvisible", "--name", "^" + name + "$" });
        return r.status == 0 && !r.output.empty();
    }

    std::string window_titled(std::string const& title)
    {
        auto r = m_x->xdotool({ "search", "--onlyvisible", "--pid", std::to_string(m_parvik->pid()) });
        std::istringstream ids(r.output);
        for (std::string id; std::getline(ids, id);)
            if (m_x->xdotool({ "getwindowname", id }).output == title)
                return id;
        return {};
    }

    void click(int x, int y)
    {
        m_x->xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y) });
        m_x->xdotool({ "click", "1" });
    }

    void close_box(std::string const& id)
    {
        m_x->xdotool({ "windowfocus", "--sync", id });
        m_x->xdotool({ "key", "Return" });
    }

    std::string parvik_log() { return m_service->read(m_log); }

    std::unique_ptr<ServiceStack> m_service;
    std::unique_ptr<testsupport::XSession> m_x;
    std::unique_ptr<ChildProcess> m_parvik;
    std::string m_kit, m_log;
};

// The pupil types a name and clicks "create": the splash window shows the
// steps (the service's among them), the success box comes, and the site
// answers by its name. The service's log names the pupil's uid.
TEST_F(PupilParvik, PupilInTheGroupCreatesASite)
{
    start_parvik(kPupilLogin, "pupil");
    ASSERT_TRUE(eventually([&] {
        auto found = m_x->xdotool({ "search", "--onlyvisible", "--pid", std::to_string(m_parvik->pid()) });
        return found.status == 0 && !found.output.empty();
    }, 20s)) << parvik_log();
    // The page is painted once "create" shows in its green.
    ASSERT_TRUE(eventually([&] {
        auto rgb = m_x->pixel(kCreateX, kCreateY).value_or(0);
        int r = rgb >> 16, g = rgb >> 8 & 0xff, b = rgb & 0xff;
        return g > r + 80 && g > b + 40;
    }, 30s)) << "the page was not painted";
    m_x->screenshot(m_service->stack().system_root() + "/page.png");

    DatabaseHold hold(m_service->stack());
    ASSERT_TRUE(hold.held()) << m_service->read(m_service->stack().system_root() + "/hold.out");
    click(kUserNameX, kUserNameY);
    m_x->xdotool({ "type", "--delay", "20", "omega" });
    click(kCreateX, kCreateY);

    // The splash window while the service works (its texts, which come from
    // the service, are checked where the create command runs without a
    // display), held up by the database's lock; then the success box.
    bool splash = eventually([&] { return window_named("Παρακαλώ περιμένετε\\.\\.\\."); }, 30s);
    m_x->screenshot(m_service->stack().system_root() + "/splash.png");
    hold.release();
    std::string box;
    bool shown = eventually([&] { return !(box = window_titled("Στοιχεία σύνδεσης")).empty(); }, 60s);
    m_x->screenshot(m_service->stack().system_root() + "/success.png");
    ASSERT_TRUE(shown) << parvik_log() << "\n" << m_service->log();
    close_box(box);

    EXPECT_EQ(m_service->stack().request("GET", "/", "omega." + m_service->stack().domain()).status, 200);
    std::string const log = m_service->log();
    EXPECT_NE(log.find("uid=61201 gid=61201 pid=" + std::to_string(m_parvik->pid())
                  + " account=pupil request=create name=omega result=created omega/omega_joomla"),
        std::string::npos)
        << log;
    EXPECT_TRUE(m_parvik->running());
    // What Parvik wrote itself lies in the pupil's own folders.
    std::string const home = m_service->stack().system_root() + "/home/pupil";
    EXPECT_TRUE(fs::exists(home + "/data/Veltrano/MorvaneJoomla/theme"));
    EXPECT_TRUE(fs::is_directory(home + "/cache/Veltrano/MorvaneJoomla"));
}

// An account outside the group: the administrator message, then the end.
TEST_F(PupilParvik, AccountOutsideTheGroupIsRefused)
{
    start_parvik(kOutsiderLogin, "outsider");
    std::string box;
    bool shown = eventually([&] { return !(box = window_titled("Έλεγχος δικαιωμάτων")).empty(); }, 20s);
    m_x->screenshot(m_service->stack().system_root() + "/refused.png");
    ASSERT_TRUE(shown) << parvik_log();
    close_box(box);
    EXPECT_EQ(m_parvik->wait_for(10s), 1);
    EXPECT_FALSE(fs::exists(m_service->stack().apache_folder() + "vhosts"))
        << "nothing made";
}
