#pragma once

// A test installation with its servers running (WebStack) and the front
// end's state pointing at it, for the create command end to end: modMain's
// folders, domain and address, a site-floor context of the same installation
// with the built base.zip and a root connection of the test's own (what the
// site service holds), every dialog recorded (input boxes answered from a
// list).

#include "site/CSiteInstaller.h"
#include "frontend/modCreate.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/WebStack.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stacktest {

struct Box {
    platform::ui::DialogRequest::Kind kind;
    std::string text, title;
};

class SiteStack {
public:
    explicit SiteStack(testsupport::WebStackOptions options = {});
    ~SiteStack();

    testsupport::WebStack& stack() { return *m_stack; }
    bool ok() const { return m_stack->ok(); }

    // Runs the create command as the page's click would, with this user name
    // and password typed in, its steps done in this process (as the site
    // service does them); the end of the program becomes a recorded "ended".
    void create(std::string const& typed, std::string const& password = {});
    // The same over another installer (the site service's).
    void create(std::string const& typed, CSiteInstaller&, std::string const& password = {});
    // What the in-process steps work on; tests may change it.
    site::Context& context() { return m_context; }
    // The password of a site's database account, from its dbpassword.php.
    std::string site_db_password(std::string const& user) const;
    bool ended() const { return m_ended; }

    std::vector<Box> boxes;
    std::deque<std::string> answers; // for input boxes, in order; none left: Cancel

    // A root connection of the test's own.
    platform::db::Connection& root();
    std::unique_ptr<platform::db::Connection> connect(std::string const& user, std::string const& password);
    bool has_row(std::string const& sql, std::vector<std::string> const& parameters = {});

    std::string apache() const { return m_stack->apache_folder(); }
    std::string hosts_file() const { return m_stack->system_root() + "/etc/hosts"; }
    std::string read(std::string const& path) const;

private:
    std::unique_ptr<testsupport::WebStack> m_stack;
    std::unique_ptr<platform::db::Connection> m_root;
    bool m_ended = false;
    site::Context m_context;
};

// curl with the site's name resolved to the stack's address, cookies kept in
// the given jar: the status line's code and the body. `extra`: further curl
// arguments (headers, a body from a file), before the address.
struct CurlAnswer {
    int status = 0;
    std::string body;
};
CurlAnswer curl(testsupport::WebStack const&, std::string const& url, std::string const& jar,
    std::vector<std::string> const& form = {}, std::vector<std::string> const& extra = {});

// Logs in as "admin" on the WordPress site of `domain` with the given jar:
// 302 (to the admin pages) when the password opens it, 200 (the form again)
// when not.
CurlAnswer wordpress_login(testsupport::WebStack const&, std::string const& domain, std::string const& password,
    std::string const& jar);

}
