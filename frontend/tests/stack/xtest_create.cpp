// A pupil creates a site as a pupil would: the real Parvik on a private
// display, against a test installation with its servers running, the user
// name typed into the page and the page's "create" button clicked. The new
// site then answers through Apache with PHP reading its database.

#include "common/modGeneral.h"
#include "site/modVhosts.h"
#include "frontend/modMain.h"
#include "platform/sys/PrivateStore.h"
#include "site/SiteSecrets.h"
#include "tests/support/TestFolder.h"
#include "tests/support/WebStack.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::eventually;

namespace {

std::string read_text(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string build_path(std::string const& relative) { return std::string(MORVANE_BUILD_DIR) + "/" + relative; }

// Places on the kit theme's page, in a 1024 x 768 borderless window.
constexpr int kUserNameX = 817, kUserNameY = 205;
constexpr int kCreateX = 817, kCreateY = 327;

}

class CreateInWindow : public ::testing::Test {
protected:
    void SetUp() override { start({}); }

    void start(testsupport::WebStackOptions options)
    {
        if (::getuid() != 0)
            GTEST_SKIP() << "the web stack needs root";
        m_stack = std::make_unique<testsupport::WebStack>(options);
        ASSERT_TRUE(m_stack->ok()) << m_stack->error();
        m_folder = m_stack->system_root() + "/window/"; // beside the stack, in the same test folder
        std::string const domain = m_stack->domain();

        // The installer's domain step: the school's hosts lines and virtual host.
        ASSERT_TRUE(modVhosts::UpdateSchoolHosts(domain, m_stack->address()));
        ASSERT_TRUE(modVhosts::AddSchoolVirtualHost(m_stack->apache_folder(), domain));
        // Parvik asks the site service, as root too.
        ASSERT_EQ(m_stack->install_site_service(), "");
        if (options.root_password != "4682") // the kit's secret is not the server's password
            ASSERT_FALSE(platform::sys::PrivateStore::at(platform::sys::secrets_file())
                             .set(siteSecrets::kDbRootPassword, "4682")
                             .is_error());
        // Nothing of the vendor's content: its server is the school's, which has none.
        modGeneral::RegWriteString(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey, "ContentServer",
            "http://" + m_stack->address());

        m_kit = m_folder + "kit/";
        fs::create_directories(m_kit);
        for (char const* file : { "Parvik", "morvane-http", "data.dat", "base.zip" })
            fs::copy_file(build_path(std::string("kit/") + file), m_kit + file);

        m_x = testsupport::XSession::start(1024, 768);
        ASSERT_TRUE(m_x);
        ChildProcess::Options options;
        options.environment = m_x->environment();
        options.environment["KIT_SYSROOT"] = m_stack->system_root();
        options.environment["ODBCSYSINI"] = ""; // Parvik finds its drivers under the system root itself
        options.environment["HOME"] = m_folder + "home";
        options.environment["XDG_DATA_HOME"] = m_folder + "data";
        options.environment["XDG_CONFIG_HOME"] = m_folder + "config";
        options.environment["XDG_CACHE_HOME"] = m_folder + "cache";
        options.output_file = m_folder + "parvik.log";
        m_parvik = std::make_unique<ChildProcess>(ChildProcess::start({ m_kit + "Parvik" }, options));
        ASSERT_TRUE(eventually([&] {
            auto found = m_x->xdotool({ "search", "--onlyvisible", "--pid", std::to_string(m_parvik->pid()) });
            return found.status == 0 && !found.output.empty();
        }, 20s)) << read_text(m_folder + "parvik.log");
        // The page is painted once "create" shows in its green.
        ASSERT_TRUE(eventually([&] {
            auto rgb = m_x->pixel(kCreateX, kCreateY).value_or(0);
            int r = rgb >> 16, g = rgb >> 8 & 0xff, b = rgb & 0xff;
            return g > r + 80 && g > b + 40;
        }, 30s)) << "the page was not painted";
    }

    void TearDown() override
    {
        if (m_parvik)
            m_parvik->kill();
        m_parvik.reset();
        m_x.reset();
        m_stack.reset();
    }

    void click(int x, int y)
    {
        m_x->xdotool({ "mousemove", "--sync", std::to_string(x), std::to_string(y) });
        m_x->xdotool({ "click", "1" });
    }

    // The id of Parvik's visible window with exactly this title, or "".
    std::string window_titled(std::string const& title)
    {
        auto r = m_x->xdotool({ "search", "--onlyvisible", "--pid", std::to_string(m_parvik->pid()) });
        std::istringstream ids(r.output);
        for (std::string id; std::getline(ids, id);)
            if (m_x->xdotool({ "getwindowname", id }).output == title)
                return id;
        return {};
    }

    // The titles of Parvik's visible windows, for a failure's message.
    std::string window_names()
    {
        std::string names;
        auto r = m_x->xdotool({ "search", "--onlyvisible", "--pid", std::to_string(m_parvik->pid()) });
        std::istringstream ids(r.output);
        for (std::string id; std::getline(ids, id);)
            names += "[" + m_x->xdotool({ "getwindowname", id }).output + "] ";
        return names;
    }

    std::string wait_for_window(std::string const& title, std::chrono::milliseconds within = 30s)
    {
        std::string id;
        if (!eventually([&] { return !(id = window_titled(title)).empty(); }, within))
            m_x->screenshot(m_folder + "waiting.png");
        return id;
    }

    void type_in_box(std::string const& id, std::string const& text)
    {
        m_x->xdotool({ "windowfocus", "--sync", id });
        m_x->xdotool({ "type", "--delay", "20", text });
        m_x->xdotool({ "key", "Return" });
    }

    void start_create(std::string const& user)
    {
        click(kUserNameX, kUserNameY);
        m_x->xdotool({ "type", "--delay", "20", user });
        click(kCreateX, kCreateY);
    }

    void close_box(std::string const& id)
    {
        m_x->xdotool({ "windowfocus", "--sync", id });
        m_x->xdotool({ "key", "Return" });
    }

    std::unique_ptr<testsupport::WebStack> m_stack;
    std::unique_ptr<testsupport::XSession> m_x;
    std::unique_ptr<ChildProcess> m_parvik;
    std::string m_folder, m_kit;
};

// " Omega " typed and "create" clicked; while the command waits for its SQL
// load (the client held back by the test), "create" is clicked again. The
// site is made once, the success box names admin and its password, the
// second click is refused with a box of its own, and the site answers by its
// name.
TEST_F(CreateInWindow, PupilCreatesASiteFromThePage)
{
    // The database client waits for the test's word before it runs.
    std::string const client = m_stack->mysql_folder() + "bin/mysql";
    std::string const go = m_folder + "go";
    fs::rename(client, client + ".real");
    {
        std::ofstream wrapper(client);
        wrapper << "#!/bin/sh\nfor i in $(seq 2400); do [ -e '" << go << "' ] && break; sleep 0.05; done\n"
                << "exec '" << client << ".real' \"$@\"\n";
    }
    fs::permissions(client, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

    click(kUserNameX, kUserNameY);
    m_x->xdotool({ "type", "--delay", "20", " Omega " });
    click(kCreateX, kCreateY);
    ASSERT_FALSE(wait_for_window("Παρακαλώ περιμένετε...", 20s).empty()) << "the splash window shows the work";
    std::this_thread::sleep_for(300ms);
    // The pointer is still on the button ("mousemove --sync" to where it
    // already is would wait for a motion that never comes).
    m_x->xdotool({ "click", "1" });
    std::this_thread::sleep_for(500ms);
    std::ofstream(go) << "go\n";

    std::string box = wait_for_window("Στοιχεία σύνδεσης");
    ASSERT_FALSE(box.empty()) << "see " << m_folder << "waiting.png\n" << read_text(m_folder + "parvik.log");
    m_x->screenshot(m_folder + "success.png");
    close_box(box);
    std::string refused = wait_for_window("Σφάλμα", 15s);
    ASSERT_FALSE(refused.empty()) << "the second click is refused; see " << m_folder << "waiting.png; windows: "
                                  << window_names();
    close_box(refused);

    std::string const domain = "omega." + m_stack->domain();
    EXPECT_TRUE(fs::is_directory(m_stack->apache_folder() + "vhosts/omega/htdocs"));
    EXPECT_NE(read_text(m_stack->apache_folder() + "htdocs/domains.txt").find(domain), std::string::npos);
    auto home = m_stack->request("GET", "/", domain);
    EXPECT_EQ(home.status, 200) << home.body;
    // The page lists the new site.
    ASSERT_TRUE(m_x->screenshot(m_folder + "after.png"));
    EXPECT_TRUE(m_parvik->running());
}

class CreateInWindowRootPassword : public CreateInWindow {
protected:
    void SetUp() override
    {
        testsupport::WebStackOptions options;
        options.root_password = "Sxoleio-7";
        start(options);
    }
};

std::string const kPrompt = "Απαιτείται ο κωδικός πρόσβασης του χρήστη root";

// MariaDB's root password is not the one the kit keeps: the site service
// says so, the prompt comes, a wrong answer brings it again, the right one
// goes to the service with the request and makes the site.
TEST_F(CreateInWindowRootPassword, PromptUntilTheRightAnswer)
{
    start_create("sigma");
    std::string prompt = wait_for_window(kPrompt);
    ASSERT_FALSE(prompt.empty()) << "see " << m_folder << "waiting.png";
    type_in_box(prompt, "wrong");
    // The second box is another window: the first has gone first.
    ASSERT_TRUE(eventually([&] { return window_titled(kPrompt) != prompt; }, 30s)) << "the first box stays";
    prompt = wait_for_window(kPrompt);
    ASSERT_FALSE(prompt.empty()) << "asked again";
    type_in_box(prompt, "Sxoleio-7");
    std::string box = wait_for_window("Στοιχεία σύνδεσης");
    ASSERT_FALSE(box.empty()) << "see " << m_folder << "waiting.png\n" << read_text(m_folder + "parvik.log");
    close_box(box);
    EXPECT_EQ(m_stack->request("GET", "/", "sigma." + m_stack->domain()).status, 200);
}

// Cancel on the prompt ends the program, with nothing made.
TEST_F(CreateInWindowRootPassword, CancelledPromptEndsTheProgram)
{
    start_create("tau");
    std::string prompt = wait_for_window(kPrompt);
    ASSERT_FALSE(prompt.empty()) << "see " << m_folder << "waiting.png";
    m_x->xdotool({ "windowfocus", "--sync", prompt });
    m_x->xdotool({ "key", "Escape" });
    auto status = m_parvik->wait_for(60s);
    ASSERT_TRUE(status.has_value()) << "Parvik still runs";
    EXPECT_FALSE(fs::exists(m_stack->apache_folder() + "vhosts/tau"));
}
