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

// The steps of the create command for the user beta, prefix qkd.
void install_beta(WebStack const& stack)
{
    auto root = stack.apache_folder() + "vhosts/beta";
    auto htdocs = root + "/htdocs/";
    for (auto const& folder : { "vhosts", "vhosts/beta", "vhosts/beta/htdocs", "vhosts/beta/htdocs/logs", "vhosts/beta/htdocs/tmp" })
        (void)sys::create_folder(stack.apache_folder() + folder);
    auto unzip = sys::run_and_capture({ "unzip", "-q", "-o", WebStack::kit_folder() + "base.zip", "-d", htdocs }, 30s);
    ASSERT_EQ(unzip.value_or({}).exit_code, 0);

    auto configuration = fill(htdocs + "configuration.php", { { "%PATH%", root }, { "%PORT%", "7066" }, { "%DB_USER%", "beta" },
        { "%DB_NAME%", "beta_joomla" }, { "%PREFIX%", "qkd" }, { "%SUBDOMAIN%", kHost } });
    EXPECT_EQ(configuration.find('%'), std::string::npos) << "a placeholder is left in configuration.php";
    EXPECT_NE(configuration.find("'qkd_'"), std::string::npos);
    auto script = fill(htdocs + "db.sql", { { "%PATH%", root }, { "%PORT%", "7066" }, { "%USER%", "beta" },
        { "%DB_NAME%", "beta_joomla" }, { "%PREFIX", "qkd" }, { "%SUBDOMAIN%", kHost } });
    EXPECT_NE(script.find("`qkd_content`"), std::string::npos);
    EXPECT_NE(script.find("`qkd_users`"), std::string::npos);
    EXPECT_EQ(script.find('%'), std::string::npos) << "a placeholder is left in db.sql";

    ASSERT_EQ(run_sql(stack, htdocs + "db.sql"), 0);
    for (std::string grant : { "GRANT USAGE ON *.* TO 'beta'@'%' IDENTIFIED BY '4682'",
             "GRANT USAGE ON *.* TO 'beta'@'localhost' IDENTIFIED BY '4682'",
             "GRANT ALL PRIVILEGES ON `beta_joomla`.* TO 'beta'@'%' WITH GRANT OPTION",
             "GRANT ALL PRIVILEGES ON `beta_joomla`.* TO 'beta'@'localhost' WITH GRANT OPTION" })
        ASSERT_EQ(run_sql(stack, {}, grant), 0) << grant;

    auto block = replace_all(replace_all(replace_all(sys::read_file(stack.apache_folder() + "conf/vhosts.txt").value_or(""),
                                             "%PATH%", root), "%DOMAIN%", kHost), "%USER%", "beta");
    ASSERT_FALSE(sys::append_file(stack.apache_folder() + "conf/extra/httpd-vhosts.conf", block + "\r\n").is_error());
    auto restart = platform::service::restart_service(WebStack::kApacheService, 30s);
    ASSERT_FALSE(restart.is_error()) << restart.error().message;
}

// A browser's part: the session cookie and the form token.
class Visitor {
public:
    explicit Visitor(WebStack const& stack) : m_stack(stack) { }

    WebStack::Answer get(std::string const& path) { return keep(m_stack.request("GET", path, kHost, {}, cookie())); }
    WebStack::Answer post(std::string const& path, std::string const& form, bool with_token = true)
    {
        std::string body = form;
        if (with_token)
            body += "&token=" + m_token;
        return keep(m_stack.request("POST", path, kHost, body, cookie()));
    }

private:
    std::string cookie() const { return m_session.empty() ? "" : "Cookie: site_session=" + m_session + "\r\n"; }
    WebStack::Answer keep(WebStack::Answer answer)
    {
        std::smatch match;
        if (std::regex_search(answer.headers, match, std::regex("Set-Cookie: site_session=([^;]+)", std::regex::icase)))
            m_session = match[1];
        if (std::regex_search(answer.body, match, std::regex("name=\"token\" value=\"([0-9a-f]+)\"")))
            m_token = match[1];
        return answer;
    }

    WebStack const& m_stack;
    std::string m_session, m_token;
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
