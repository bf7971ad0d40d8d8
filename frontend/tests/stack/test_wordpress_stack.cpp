// Pupils' sites made by the create command are Debian's WordPress: used as a
// pupil would, through the real stack, in a network namespace whose only way
// out refuses and counts every packet that would leave the machine.

#include "common/modGeneral.h"
#include "frontend/modMain.h"
#include "frontend/tests/stack/SiteStack.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"
#include "site/SiteRemoval.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
namespace sys = platform::sys;
using namespace std::chrono_literals;
using stacktest::curl;
using stacktest::SiteStack;

namespace {

// A 4x4 red PNG.
std::string const kPicture(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x04\x08\x02\x00"
    "\x00\x00\x26\x93\x09\x29\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\x38\x21\x27\x07\x47\x0c\xc4\x71\x00\xb1"
    "\x63\x10\x41\x3b\x4b\x63\x82\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    73);

std::string run(std::vector<std::string> const& command)
{
    auto ran = sys::run_and_capture(command, 30s);
    if (ran.is_error())
        return ran.error().message;
    return ran.value().exit_code == 0 ? "" : command[0] + " failed: " + ran.value().output;
}

// The namespace keeps only loopback; a route through it and a rule that
// refuses, and counts, every packet for another address.
std::string count_packets_leaving()
{
    for (auto const& command : std::vector<std::vector<std::string>> {
             { "ip", "route", "add", "default", "dev", "lo" },
             { "ip", "-6", "route", "add", "default", "dev", "lo" },
             { "nft", "add table inet leaving" },
             { "nft", "add chain inet leaving out { type filter hook output priority 0 ; }" },
             { "nft", "add rule inet leaving out ip daddr != 127.0.0.0/8 counter reject" },
             { "nft", "add rule inet leaving out ip6 daddr != ::1 counter reject" } }) {
        if (auto error = run(command); !error.empty())
            return error;
    }
    return {};
}

long packets_left()
{
    auto ran = sys::run_and_capture({ "nft", "list table inet leaving" }, 30s);
    if (ran.is_error())
        return -1;
    long total = 0;
    std::string const& text = ran.value().output;
    std::regex counter("counter packets ([0-9]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), counter); it != std::sregex_iterator(); ++it)
        total += std::stol((*it)[1]);
    return total;
}

std::string messages(std::vector<stacktest::Box> const& boxes)
{
    std::string all;
    for (auto const& box : boxes)
        all += "[" + box.title + "] " + box.text + "\n";
    return all;
}

std::string json_field(std::string const& json, std::string const& name)
{
    std::smatch match;
    if (!std::regex_search(json, match, std::regex("\"" + name + "\":\"?([^\",}]*)")))
        return {};
    return std::regex_replace(match[1].str(), std::regex("\\\\/"), "/");
}

// The cookies of a curl jar by name (the site's own, host-only, marked FALSE).
struct Cookie {
    std::string value;
    bool host_only = false;
};
std::map<std::string, Cookie> jar_cookies(std::string const& jar)
{
    std::map<std::string, Cookie> cookies;
    std::ifstream in(jar);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#HttpOnly_", 0) == 0)
            line = line.substr(10);
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (fields.size() == 7)
            cookies[fields[5]] = { fields[6], fields[1] == "FALSE" };
    }
    return cookies;
}

class PupilSite {
public:
    PupilSite(SiteStack& site, std::string const& user)
        : m_site(site)
        , m_host(user + "." + site.stack().domain())
        , m_jar(site.stack().system_root() + "/" + user + ".cookies")
    {
    }
    std::string url(std::string const& path) const { return "http://" + m_host + path; }
    std::string const& host() const { return m_host; }
    std::string password; // the administrator's, as the success box shows it
    std::string const& jar() const { return m_jar; }
    std::string folder() const { return m_site.apache() + "vhosts/" + m_host.substr(0, m_host.find('.')) + "/htdocs/"; }

    stacktest::CurlAnswer get(std::string const& path, std::vector<std::string> const& extra = {}) const
    {
        return curl(m_site.stack(), url(path), m_jar, {}, extra);
    }
    stacktest::CurlAnswer login(std::string const& typed) const
    {
        return stacktest::wordpress_login(m_site.stack(), m_host, typed, m_jar);
    }
    stacktest::CurlAnswer login() const { return login(password); }
    // A request of the block editor's kind: the REST API with the session's nonce.
    stacktest::CurlAnswer rest(std::string const& route, std::vector<std::string> extra) const
    {
        std::string nonce = get("/wp-admin/admin-ajax.php?action=rest-nonce").body;
        extra.insert(extra.end(), { "-H", "X-WP-Nonce: " + nonce });
        return curl(m_site.stack(), url("/?rest_route=" + route), m_jar, {}, extra);
    }
    stacktest::CurlAnswer upload(std::string const& name, std::string const& type, std::string const& bytes) const
    {
        std::string const file = m_site.stack().system_root() + "/" + name;
        EXPECT_FALSE(sys::write_file(file, bytes).is_error());
        return rest("/wp/v2/media", { "-H", "Content-Disposition: attachment; filename=" + name, "-H",
                                         "Content-Type: " + type, "--data-binary", "@" + file });
    }

private:
    SiteStack& m_site;
    std::string m_host, m_jar;
};

}

class WordPressStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::getuid() != 0)
            GTEST_SKIP() << "the web stack needs root";
        m_site = std::make_unique<SiteStack>();
        ASSERT_TRUE(m_site->ok()) << m_site->stack().error();
        ASSERT_EQ(count_packets_leaving(), "");
    }
    void TearDown() override
    {
        if (m_site)
            EXPECT_EQ(packets_left(), 0) << "a request left the machine";
        m_site.reset();
    }
    PupilSite create(std::string const& user)
    {
        m_site->boxes.clear();
        m_site->create(user);
        EXPECT_EQ(m_site->boxes.size(), 1u) << messages(m_site->boxes);
        PupilSite made(*m_site, user);
        std::string const said = "Κωδικός πρόσβασης: ";
        if (!m_site->boxes.empty() && m_site->boxes[0].text.rfind(said) != std::string::npos)
            made.password = m_site->boxes[0].text.substr(m_site->boxes[0].text.rfind(said) + said.size());
        EXPECT_FALSE(made.password.empty());
        return made;
    }
    std::unique_ptr<SiteStack> m_site;
};

// The home page greets the pupil in Greek; the administrator logs in with the
// password of the success box, uploads a picture and publishes a page of Greek
// text with it; both show to a visitor.
TEST_F(WordPressStack, PupilBuildsAPageWithAPicture)
{
    PupilSite beta = create("beta");
    auto home = beta.get("/");
    ASSERT_EQ(home.status, 200) << home.body;
    EXPECT_EQ(beta.get("/").body, home.body);
    auto proxied = curl(m_site->stack(), beta.url("/"), beta.jar(), {}, { "-x", m_site->stack().address() + ":80" });
    EXPECT_EQ(proxied.status, 200) << "a request in absolute form";
    EXPECT_NE(home.body.find("lang=\"el\""), std::string::npos);
    EXPECT_NE(home.body.find("Καλώς ήρθες στη σελίδα beta.example.gr!"), std::string::npos) << home.body;
    EXPECT_EQ(home.body.find("s.w.org"), std::string::npos) << "emoji from the internet";

    EXPECT_EQ(beta.login("wrong").status, 200);
    auto logged = beta.login();
    EXPECT_EQ(logged.status, 302) << logged.body;
    auto dashboard = beta.get("/wp-admin/");
    ASSERT_EQ(dashboard.status, 200);
    EXPECT_NE(dashboard.body.find("Πίνακας ελέγχου"), std::string::npos);
    EXPECT_EQ(beta.get("/wp-admin/post-new.php?post_type=page").status, 200);

    auto picture = beta.upload("eikona.png", "image/png", kPicture);
    ASSERT_EQ(picture.status, 201) << picture.body;
    std::string const picture_url = json_field(picture.body, "source_url");
    ASSERT_EQ(picture_url.rfind(beta.url("/wp-content/uploads/"), 0), 0u) << picture_url;

    std::string const text = "Η τάξη μας φύτεψε μια ελιά στην αυλή του σχολείου.";
    auto page = beta.rest("/wp/v2/pages", { "-H", "Content-Type: application/json", "--data-binary",
        "{\"title\":\"Η ελιά μας\",\"status\":\"publish\",\"content\":\"<p>" + text + "</p><img src=\\\"" + picture_url
            + "\\\" alt=\\\"ελιά\\\"/>\"}" });
    ASSERT_EQ(page.status, 201) << page.body;
    std::string const link = json_field(page.body, "link");

    auto shown = curl(m_site->stack(), link, m_site->stack().system_root() + "/visitor.cookies");
    ASSERT_EQ(shown.status, 200) << link;
    EXPECT_NE(shown.body.find(text), std::string::npos);
    EXPECT_NE(shown.body.find("src=\"" + picture_url + "\""), std::string::npos);
    auto bytes = curl(m_site->stack(), picture_url, m_site->stack().system_root() + "/visitor.cookies");
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.body, kPicture);
    // The home page a visitor was shown before (kept for the class) shows the
    // new page in its menu; the administrator gets a page of their own.
    auto again = curl(m_site->stack(), beta.url("/"), m_site->stack().system_root() + "/visitor.cookies");
    EXPECT_NE(again.body.find("Η ελιά μας"), std::string::npos) << again.body;
    EXPECT_NE(beta.get("/").body.find("wpadminbar"), std::string::npos);
    EXPECT_EQ(again.body.find("wpadminbar"), std::string::npos);

    // The site's own files stay out of reach, XML-RPC included.
    for (char const* hidden : { "/configuration.php", "/wp-config.php", "/dbpassword.php", "/site.php", "/db.sql",
             "/xmlrpc.php", "/logs/", "/tmp/" })
        EXPECT_EQ(beta.get(hidden).status, 403) << hidden;
}

// The cookies are the site's own host's; a second site's, even under the
// first one's names, logs nobody in there.
TEST_F(WordPressStack, AnotherSitesCookieGivesNothing)
{
    PupilSite alpha = create("alpha");
    PupilSite gamma = create("gamma");
    ASSERT_EQ(alpha.login().status, 302);
    ASSERT_EQ(gamma.login().status, 302);
    EXPECT_EQ(alpha.get("/wp-admin/").status, 200);

    auto alphas = jar_cookies(alpha.jar());
    auto gammas = jar_cookies(gamma.jar());
    std::string borrowed;
    for (auto const& [name, cookie] : alphas) {
        EXPECT_TRUE(cookie.host_only) << name;
        std::string const kind = name.substr(0, name.rfind('_') + 1);
        for (auto const& [other, theirs] : gammas) {
            if (other.rfind(kind, 0) == 0 && other.size() == name.size())
                borrowed += name + "=" + theirs.value + "; ";
        }
    }
    ASSERT_NE(borrowed.find("wordpress_logged_in_"), std::string::npos) << borrowed;
    for (auto const& cookie : { borrowed, std::string() }) {
        auto answer = curl(m_site->stack(), alpha.url("/wp-admin/"), m_site->stack().system_root() + "/none.cookies", {},
            { "-H", "Cookie: " + cookie });
        EXPECT_EQ(answer.status, 302) << answer.body;
    }
    auto theirs = curl(m_site->stack(), alpha.url("/wp-admin/"), gamma.jar());
    EXPECT_EQ(theirs.status, 302);
}

// A PHP session of a pupil's site is kept in the site's own folder (no other
// site reaches it), never in the kit's shared one or the machine's.
TEST_F(WordPressStack, PhpSessionsStayInTheKitsFolder)
{
    PupilSite epsilon = create("epsilon");
    ASSERT_EQ(epsilon.login().status, 302);
    ASSERT_FALSE(sys::write_file(epsilon.folder() + "session-probe.php",
        "<?php session_start(); $_SESSION['seen'] = 1; echo session_save_path(), '|', session_id();")
                     .is_error());
    auto answer = epsilon.get("/session-probe.php");
    ASSERT_EQ(answer.status, 200) << answer.body;
    std::string const folder = epsilon.folder() + "tmp";
    auto bar = answer.body.find('|');
    ASSERT_NE(bar, std::string::npos) << answer.body;
    EXPECT_EQ(answer.body.substr(0, bar), folder);
    std::string const file = "sess_" + answer.body.substr(bar + 1);
    EXPECT_TRUE(fs::is_regular_file(folder + "/" + file)) << file;
    EXPECT_FALSE(fs::exists("/var/lib/php/sessions/" + file)) << file;
}

// PHP never runs from the uploads: WordPress refuses the upload, and a script
// put there anyway is not run, whatever its ending.
TEST_F(WordPressStack, UploadedScriptsNeverRun)
{
    PupilSite delta = create("delta");
    ASSERT_EQ(delta.login().status, 302);
    std::string const script = "<?php echo 'ran' . 'here';";
    auto refused = delta.upload("probe.php", "application/x-php", script);
    EXPECT_GE(refused.status, 400) << refused.body;

    for (char const* name : { "probe.php", "probe.PHP", "probe.phtml", "probe.php7", "probe.phar", "probe.php.png" }) {
        std::string const path = delta.folder() + "wp-content/uploads/" + name;
        ASSERT_FALSE(sys::write_file(path, script).is_error());
        auto answer = delta.get(std::string("/wp-content/uploads/") + name);
        EXPECT_EQ(answer.body.find("ranhere"), std::string::npos) << name;
        EXPECT_NE(answer.status, 500) << name;
    }
}

// The administrator is offered no installing or editing of plugins, themes
// or code, and no updates from the admin pages.
TEST_F(WordPressStack, NoPluginOrThemeInstall)
{
    PupilSite epsilon = create("epsilon");
    ASSERT_EQ(epsilon.login().status, 302);
    auto dashboard = epsilon.get("/wp-admin/");
    ASSERT_EQ(dashboard.status, 200);
    for (char const* page : { "plugin-install.php", "theme-install.php", "plugin-editor.php", "theme-editor.php",
             "update-core.php" }) {
        EXPECT_EQ(dashboard.body.find(page), std::string::npos) << page;
        // WordPress's refusal ("wp_die"): 403 or 500, with its words.
        auto refused = epsilon.get(std::string("/wp-admin/") + page);
        EXPECT_TRUE(refused.status == 403 || refused.status == 500) << page << ": " << refused.status;
        EXPECT_NE(refused.body.find("wp-die-message"), std::string::npos) << page << ": " << refused.body;
    }
    auto plugins = epsilon.get("/wp-admin/plugins.php");
    EXPECT_EQ(plugins.body.find("plugin-install.php"), std::string::npos);
}

// The upload caps are the installation's settings (here 1 MB a file and 2 MB
// a site): a larger file is refused, and so is one that would fill the site
// beyond its space, each with a Greek message that says what to do.
TEST_F(WordPressStack, UploadsAreCapped)
{
    modGeneral::RegWriteString(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey, "SiteUploadFileMB", "1");
    modGeneral::RegWriteString(modGeneral::HKEY_LOCAL_MACHINE, modMain::kInstallationKey, "SiteUploadSiteMB", "2");
    PupilSite zeta = create("zeta");
    ASSERT_EQ(zeta.login().status, 302);

    // Pictures of a given size: the PNG with bytes after its end.
    auto picture = [](std::size_t bytes) { return kPicture + std::string(bytes - kPicture.size(), '\0'); };
    auto large = zeta.upload("megali.png", "image/png", picture((1 << 20) + 1));
    EXPECT_GE(large.status, 400);
    EXPECT_NE(large.body.find("\\u03c4\\u03bf \\u03cc\\u03c1\\u03b9\\u03bf"), std::string::npos) << large.body; // "το όριο"
    for (char const* name : { "a.png", "b.png" })
        EXPECT_EQ(zeta.upload(name, "image/png", picture(900 << 10)).status, 201) << name;
    auto full = zeta.upload("c.png", "image/png", picture(900 << 10));
    EXPECT_GE(full.status, 400);
    EXPECT_NE(full.body.find("\\u03b4\\u03bf\\u03ba\\u03b9\\u03bc\\u03ac\\u03c3\\u03c4\\u03b5"), std::string::npos)
        << full.body; // "δοκιμάστε"
}

// After three wrong passwords in a row the site makes every login wait, the
// right password too, whatever the cookie; once the wait is over the right
// password opens it and clears the count.
TEST_F(WordPressStack, LoginWaitsAfterThreeWrongPasswords)
{
    PupilSite eta = create("eta");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(eta.login("wrong").status, 200);
    auto tables = m_site->root().query(
        "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'eta_joomla' AND TABLE_NAME LIKE '%\\_options'");
    ASSERT_FALSE(tables.is_error());
    ASSERT_EQ(tables.value().size(), 1u);
    std::string const options = "`eta_joomla`.`" + *tables.value()[0][0] + "`";
    std::string const throttle = "SELECT 1 FROM " + options + " WHERE option_name = 'morvane_login_throttle'";
    EXPECT_TRUE(m_site->has_row(throttle + " AND option_value LIKE ?", { "%s:8:\"failures\";i:3;%" }));

    // A wait that outlasts the test: the right password is refused.
    auto set_until = [&](char const* until) {
        std::string const value = std::string("a:2:{s:8:\"failures\";i:3;s:5:\"until\";i:") + until + ";}";
        ASSERT_FALSE(m_site->root()
                         .execute("UPDATE " + options + " SET option_value = ? WHERE option_name = 'morvane_login_throttle'",
                             { value })
                         .is_error());
    };
    set_until("4102444800");
    auto refused = stacktest::wordpress_login(m_site->stack(), eta.host(), eta.password,
        m_site->stack().system_root() + "/fresh.cookies");
    EXPECT_EQ(refused.status, 200);
    EXPECT_NE(refused.body.find("Πολλές αποτυχημένες προσπάθειες σύνδεσης. Δοκιμάστε ξανά σε"), std::string::npos)
        << refused.body;

    set_until("0");
    EXPECT_EQ(eta.login().status, 302);
    EXPECT_FALSE(m_site->has_row(throttle));
}

// The site's removal (the IT person's, and a failed create's) takes its
// tables with its database, its account, its uploads with its folder, its
// block and its hosts line, and leaves Debian's shared code and the other
// sites alone (the folder's links are removed, not followed).
TEST_F(WordPressStack, RemovalLeavesNothingOfTheSite)
{
    PupilSite theta = create("theta");
    PupilSite iota = create("iota");
    ASSERT_EQ(theta.login().status, 302);
    ASSERT_EQ(theta.upload("eikona.png", "image/png", kPicture).status, 201);
    std::string const vhosts = m_site->apache() + "conf/extra/httpd-vhosts.conf";
    ASSERT_NE(m_site->read(vhosts).find("theta."), std::string::npos);

    auto removed = siteRemoval::RemoveSite(m_site->context(), "theta", siteRemoval::Restart::Yes);
    ASSERT_FALSE(removed.is_error()) << removed.error().message;
    EXPECT_FALSE(fs::exists(m_site->apache() + "vhosts/theta"));
    EXPECT_FALSE(m_site->has_row("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'theta_joomla'"));
    EXPECT_FALSE(m_site->has_row("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = 'theta_joomla'"));
    EXPECT_FALSE(m_site->has_row("SELECT 1 FROM mysql.user WHERE User = 'theta'"));
    EXPECT_EQ(m_site->read(vhosts).find("theta."), std::string::npos);
    EXPECT_EQ(m_site->read(m_site->hosts_file()).find("theta."), std::string::npos);
    for (char const* shared : { "/wp-settings.php", "/wp-includes/version.php", "/wp-content/themes" })
        EXPECT_TRUE(fs::exists(sys::wordpress_folder() + shared)) << shared;
    EXPECT_EQ(iota.get("/").status, 200);
    EXPECT_EQ(theta.get("/").body.find("theta"), std::string::npos) << "the school's own page answers the name";
}
