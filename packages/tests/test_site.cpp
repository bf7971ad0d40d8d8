// The pupil's site of base.zip, installed as the create command installs it
// (unpacked, templates filled, db.sql through the client, the account's
// rights, a virtual host), served by the real stack.

#include "platform/service/Services.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "tests/support/WebStack.h"

#include <chrono>
#include <gtest/gtest.h>
#include <regex>

using namespace std::chrono_literals;
using testsupport::WebStack;
namespace sys = platform::sys;

namespace {

constexpr char const* kHost = "beta.example.gr";

std::string replace_all(std::string text, std::string const& from, std::string const& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::string fill(std::string const& path, std::vector<std::pair<std::string, std::string>> const& values)
{
    auto text = sys::read_file(path).value_or("");
    for (auto const& [placeholder, value] : values)
        text = replace_all(text, placeholder, value);
    EXPECT_FALSE(sys::write_file(path, text).is_error());
    return text;
}

int run_sql(WebStack const& stack, std::string const& script_file, std::string const& query = {})
{
    auto option_file = stack.system_root() + "/tmp/client.cnf";
    (void)sys::replace_file_atomically(option_file, "[client]\npassword=\"4682\"\n", sys::Durability::NoSync, 0600);
    std::vector<std::string> command { stack.mysql_folder() + "bin/mysql", "--defaults-extra-file=" + option_file,
        "--user=root", "--host=localhost", "--port=7066" };
    sys::SpawnOptions options;
    if (!query.empty())
        command.insert(command.end(), { "-e", query });
    else
        options.input_file = script_file;
    auto result = sys::run_and_capture(command, 30s, options);
    (void)sys::remove_file(option_file);
    return result ? result.value().exit_code : -1;
}

// The steps of the create command for a user and its table prefix.
void install_site(WebStack const& stack, std::string const& user, std::string const& prefix, std::string const& host)
{
    auto root = stack.apache_folder() + "vhosts/" + user;
    auto htdocs = root + "/htdocs/";
    for (auto const& folder : { std::string("vhosts"), "vhosts/" + user, "vhosts/" + user + "/htdocs",
             "vhosts/" + user + "/htdocs/logs", "vhosts/" + user + "/htdocs/tmp" })
        (void)sys::create_folder(stack.apache_folder() + folder);
    auto unzip = sys::run_and_capture({ "unzip", "-q", "-o", WebStack::kit_folder() + "base.zip", "-d", htdocs }, 30s);
    ASSERT_EQ(unzip.value_or({}).exit_code, 0);

    std::string const database = user + "_joomla";
    auto configuration = fill(htdocs + "configuration.php", { { "%PATH%", root }, { "%PORT%", "7066" }, { "%DB_USER%", user },
        { "%DB_NAME%", database }, { "%PREFIX%", prefix }, { "%SUBDOMAIN%", host } });
    EXPECT_EQ(configuration.find('%'), std::string::npos) << "a placeholder is left in configuration.php";
    EXPECT_NE(configuration.find("'" + prefix + "_'"), std::string::npos);
    auto script = fill(htdocs + "db.sql", { { "%PATH%", root }, { "%PORT%", "7066" }, { "%USER%", user },
        { "%DB_NAME%", database }, { "%PREFIX", prefix }, { "%SUBDOMAIN%", host } });
    EXPECT_NE(script.find("`" + prefix + "_content`"), std::string::npos);
    EXPECT_NE(script.find("`" + prefix + "_users`"), std::string::npos);
    EXPECT_EQ(script.find('%'), std::string::npos) << "a placeholder is left in db.sql";

    ASSERT_EQ(run_sql(stack, htdocs + "db.sql"), 0);
    for (std::string grant : { "GRANT USAGE ON *.* TO '" + user + "'@'%' IDENTIFIED BY '4682'",
             "GRANT USAGE ON *.* TO '" + user + "'@'localhost' IDENTIFIED BY '4682'",
             "GRANT ALL PRIVILEGES ON `" + database + "`.* TO '" + user + "'@'%' WITH GRANT OPTION",
             "GRANT ALL PRIVILEGES ON `" + database + "`.* TO '" + user + "'@'localhost' WITH GRANT OPTION" })
        ASSERT_EQ(run_sql(stack, {}, grant), 0) << grant;

    auto block = replace_all(replace_all(replace_all(sys::read_file(stack.apache_folder() + "conf/vhosts.txt").value_or(""),
                                             "%PATH%", root), "%DOMAIN%", host), "%USER%", user);
    ASSERT_FALSE(sys::append_file(stack.apache_folder() + "conf/extra/httpd-vhosts.conf", block + "\r\n").is_error());
    auto restart = platform::service::restart_service(WebStack::kApacheService, 30s);
    ASSERT_FALSE(restart.is_error()) << restart.error().message;
}

void install_beta(WebStack const& stack) { install_site(stack, "beta", "qkd", kHost); }

// The sessions of the sites a test made lie in folders of the system's
// session folder, one per site: they go with the test.
struct SessionFolders {
    std::vector<std::string> sites;
    ~SessionFolders()
    {
        for (auto const& htdocs : sites) {
            auto real = sys::real_path(htdocs);
            if (real.is_error())
                continue;
            auto digest = sys::run_and_capture({ "php", "-r", "echo substr(hash('sha256', $argv[1]), 0, 20);", real.value() }, 10s);
            if (!digest.is_error() && digest.value().output.size() == 20)
                (void)sys::run_and_capture({ "rm", "-rf", "/var/lib/php/sessions/" + digest.value().output }, 10s);
        }
    }
};

// A browser's part: the session cookie (whatever the site calls it) and the
// form token.
class Visitor {
public:
    explicit Visitor(WebStack const& stack, std::string host = kHost) : m_stack(stack), m_host(std::move(host)) { }

    WebStack::Answer get(std::string const& path) { return keep(m_stack.request("GET", path, m_host, {}, cookie())); }
    WebStack::Answer post(std::string const& path, std::string const& form, bool with_token = true)
    {
        std::string body = form;
        if (with_token)
            body += "&token=" + m_token;
        return keep(m_stack.request("POST", path, m_host, body, cookie()));
    }

    std::string m_cookie_name, m_session, m_token;
    std::string m_extra_cookies; // further cookies sent along, "name=value; "

private:
    std::string cookie() const
    {
        std::string cookies = m_extra_cookies + (m_session.empty() ? "" : m_cookie_name + "=" + m_session);
        return cookies.empty() ? "" : "Cookie: " + cookies + "\r\n";
    }
    WebStack::Answer keep(WebStack::Answer answer)
    {
        std::smatch match;
        if (std::regex_search(answer.headers, match, std::regex("Set-Cookie: (site_[0-9a-z_]+)=([^;]+)", std::regex::icase))) {
            m_cookie_name = match[1];
            m_session = match[2];
        }
        if (std::regex_search(answer.body, match, std::regex("name=\"token\" value=\"([0-9a-f]+)\"")))
            m_token = match[1];
        return answer;
    }

    WebStack const& m_stack;
    std::string m_host;
};

// Form fields: the test's texts are letters, digits, blanks and a few signs.
std::string form_text(std::string const& text)
{
    std::string encoded;
    char const* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (std::isalnum(c))
            encoded += static_cast<char>(c);
        else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

}

TEST(PupilSite, HomePageAdminLoginAndArticlesThroughTheStack)
{
    WebStack stack;
    ASSERT_TRUE(stack.ok()) << stack.error();
    SessionFolders sessions { { stack.apache_folder() + "vhosts/beta/htdocs" } };
    ASSERT_NO_FATAL_FAILURE(install_beta(stack));

    auto home = stack.request("GET", "/", kHost);
    ASSERT_EQ(home.status, 200) << home.body;
    EXPECT_NE(home.body.find("<h1>Η σελίδα μου</h1>"), std::string::npos) << home.body;
    EXPECT_NE(home.body.find("Καλώς ήρθατε"), std::string::npos);
    EXPECT_NE(home.headers.find("charset=UTF-8"), std::string::npos);
    for (auto const* hidden : { "/configuration.php", "/db.sql", "/logs/", "/tmp/" })
        EXPECT_EQ(stack.request("GET", hidden, kHost).status, 403) << hidden;

    Visitor visitor(stack);
    auto login_page = visitor.get("/admin/");
    EXPECT_NE(login_page.body.find("name=\"password\""), std::string::npos);
    EXPECT_EQ(visitor.post("/admin/", "action=login&username=admin&password=4682", false).status, 400);
    auto wrong = visitor.post("/admin/", "action=login&username=admin&password=1234");
    EXPECT_NE(wrong.body.find("Λάθος όνομα χρήστη ή κωδικός πρόσβασης."), std::string::npos);
    EXPECT_EQ(visitor.post("/admin/", "action=add&title=x&body=y").status, 403);   // not logged in

    auto login = visitor.post("/admin/", "action=login&username=admin&password=4682");
    EXPECT_EQ(login.status, 303);
    auto admin = visitor.get("/admin/");
    ASSERT_NE(admin.body.find("Νέο άρθρο"), std::string::npos) << admin.body;

    // An article added through the page shows on the home page, escaped.
    EXPECT_EQ(visitor.post("/admin/", "action=add&title=" + form_text("Το <b>πρώτο</b> μου άρθρο") + "&body="
                  + form_text("Γεια σου κόσμε & φίλοι")).status, 200);
    home = stack.request("GET", "/", kHost);
    EXPECT_NE(home.body.find("Το &lt;b&gt;πρώτο&lt;/b&gt; μου άρθρο"), std::string::npos) << home.body;
    EXPECT_NE(home.body.find("Γεια σου κόσμε &amp; φίλοι"), std::string::npos);
    // Without the form's token nothing changes.
    EXPECT_EQ(visitor.post("/admin/", "action=add&title=forged&body=x", false).status, 400);
    EXPECT_EQ(stack.request("GET", "/", kHost).body.find("forged"), std::string::npos);

    // Edit, delete, and the site's title.
    std::smatch match;
    admin = visitor.get("/admin/");
    auto page = admin.body;
    ASSERT_TRUE(std::regex_search(page, match, std::regex("edit=([0-9]+)\">")));
    std::string id = match[1];
    visitor.get("/admin/?edit=" + id);
    visitor.post("/admin/", "action=edit&id=" + id + "&title=" + form_text("Αλλαγμένο") + "&body=" + form_text("νέο κείμενο"));
    home = stack.request("GET", "/", kHost);
    EXPECT_NE(home.body.find("Αλλαγμένο"), std::string::npos);
    EXPECT_EQ(home.body.find("πρώτο"), std::string::npos);
    visitor.post("/admin/", "action=delete&id=" + id);
    EXPECT_EQ(stack.request("GET", "/", kHost).body.find("Αλλαγμένο"), std::string::npos);
    visitor.post("/admin/", "action=title&title=" + form_text("Η τάξη του Βήτα"));
    EXPECT_NE(stack.request("GET", "/", kHost).body.find("<h1>Η τάξη του Βήτα</h1>"), std::string::npos);

    // Another name on the same address still gets the school site.
    EXPECT_EQ(stack.request("POST", "/ping.php", "other.example.gr", "t=1").body, "OK");
}

TEST(PupilSite, AnAdministratorsSessionOpensItsOwnSiteOnly)
{
    WebStack stack;
    ASSERT_TRUE(stack.ok()) << stack.error();
    SessionFolders sessions { { stack.apache_folder() + "vhosts/alpha/htdocs", stack.apache_folder() + "vhosts/beta/htdocs" } };
    ASSERT_NO_FATAL_FAILURE(install_site(stack, "alpha", "akx", "alpha.example.gr"));
    ASSERT_NO_FATAL_FAILURE(install_beta(stack));

    Visitor alpha(stack, "alpha.example.gr");
    alpha.get("/admin/");
    ASSERT_EQ(alpha.post("/admin/", "action=login&username=admin&password=4682").status, 303);
    ASSERT_NE(alpha.get("/admin/").body.find("Νέο άρθρο"), std::string::npos);

    // Alpha's session id, under every name a site might read it by, on beta's host.
    Visitor beta(stack, kHost);
    beta.get("/admin/");
    ASSERT_FALSE(beta.m_cookie_name.empty());
    EXPECT_NE(beta.m_cookie_name, alpha.m_cookie_name);
    beta.m_extra_cookies = alpha.m_cookie_name + "=" + alpha.m_session + "; site_session=" + alpha.m_session + "; ";
    beta.m_session = alpha.m_session;
    auto page = beta.get("/admin/");
    EXPECT_EQ(page.body.find("Νέο άρθρο"), std::string::npos) << "alpha's session opened beta's administration";
    EXPECT_NE(page.body.find("name=\"password\""), std::string::npos);
    EXPECT_NE(beta.m_session, alpha.m_session) << "beta took alpha's session id";

    // A POST with alpha's session and token changes nothing on beta.
    beta.m_session = alpha.m_session;
    beta.m_token = alpha.m_token;
    EXPECT_GE(beta.post("/admin/", "action=title&title=Hacked").status, 400);
    EXPECT_EQ(stack.request("GET", "/", kHost).body.find("Hacked"), std::string::npos);
    EXPECT_NE(stack.request("GET", "/", kHost).body.find("<h1>Η σελίδα μου</h1>"), std::string::npos);

    // Alpha's own administration still works, and changes alpha only.
    EXPECT_EQ(alpha.post("/admin/", "action=title&title=Alpha").status, 200);
    EXPECT_NE(stack.request("GET", "/", "alpha.example.gr").body.find("<h1>Alpha</h1>"), std::string::npos);
    EXPECT_EQ(stack.request("GET", "/", kHost).body.find("<h1>Alpha</h1>"), std::string::npos);
}

TEST(PupilSite, TheAdministratorsLoginWaitsAfterThreeWrongPasswords)
{
    WebStack stack;
    ASSERT_TRUE(stack.ok()) << stack.error();
    SessionFolders sessions { { stack.apache_folder() + "vhosts/beta/htdocs" } };
    ASSERT_NO_FATAL_FAILURE(install_beta(stack));
    std::string const waits = "Πολλές αποτυχημένες προσπάθειες σύνδεσης. Δοκιμάστε ξανά σε";

    Visitor guesser(stack);
    guesser.get("/admin/");
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(guesser.post("/admin/", "action=login&username=admin&password=" + std::to_string(1000 + i)).body.find(
                      "Λάθος όνομα χρήστη ή κωδικός πρόσβασης."),
            std::string::npos)
            << i;
    // Now even the right password waits, in this session and in a new one.
    auto held = guesser.post("/admin/", "action=login&username=admin&password=4682");
    EXPECT_NE(held.status, 303);
    EXPECT_NE(held.body.find(waits), std::string::npos) << held.body;
    Visitor fresh(stack);
    fresh.get("/admin/");
    EXPECT_NE(fresh.post("/admin/", "action=login&username=admin&password=4682").body.find(waits), std::string::npos);

    // Once the wait is over (its end moved to the past here) the right
    // password works, and the count starts again.
    ASSERT_EQ(run_sql(stack, {}, "UPDATE beta_joomla.qkd_settings SET value = '3:0' WHERE name = 'login_throttle'"), 0);
    EXPECT_EQ(fresh.post("/admin/", "action=login&username=admin&password=4682").status, 303);
    Visitor again(stack);
    again.get("/admin/");
    EXPECT_NE(again.post("/admin/", "action=login&username=admin&password=1").body.find("Λάθος όνομα χρήστη"), std::string::npos);
}
