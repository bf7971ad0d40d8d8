#pragma once

// A test installation of the school web stack, laid out the way the
// installer lays it out, under a system root of its own:
//   <root>/opt/morvane/apache/, php/, mysql/  the three packages unpacked,
//                                             their placeholders filled,
//                                             php.conf appended to httpd.conf,
//                                             PHP's sessions in php/sessions/
//   <root>/etc/odbcinst.ini                   "MySQL ODBC 3.51 Driver" registered
//   <root>/etc/hosts                          "127.0.0.1 localhost" only
//   the installation key                      Installation, Domain, IP and the
//                                             password settings
// and the services "jmorvaneapache" (port 80 of a loopback address of this
// test's own) and "jmorvanemysql" (port 7066 of loopback) registered and
// started. While it lives, KIT_SYSROOT and ODBCSYSINI of this process point
// at it; the destructor stops and removes both services, and puts the two
// variables back (the files stay in the test folder for a look afterwards).
// A guard process removes both services too when the test dies before its
// destructor runs (killed at a time-out, crashed), so no server is left.
//
// The constructor moves this process into a network namespace of its own
// (loopback only), so that ports 80 and 7066 and the address 127.0.0.1 that
// the create command's connection string names are this test's alone: make
// the stack before any other socket or thread of the test. Needs root (port
// 80, the namespace, the servers' switch to www-data and mysql).
//
// Link the library morvane_webstack; it builds the packages first.

#include <string>

namespace testsupport {

struct WebStackOptions {
    std::string domain = "example.gr";
    // The secrets of the kit's root-only file; "" leaves one unset.
    std::string root_password = "4682"; // "DbRootPassword"
    std::string site_db_password;       // "SiteDbPassword": unset, each site its own
    std::string site_admin_password;    // "SiteAdminPassword": unset, each site its own
    bool start = true;                        // false: registered, not started
    std::string folder_name;                  // test folder; empty: the running GoogleTest case's
};

class WebStack {
public:
    explicit WebStack(WebStackOptions options = {});
    ~WebStack();
    WebStack(WebStack const&) = delete;
    WebStack& operator=(WebStack const&) = delete;

    bool ok() const { return m_error.empty(); }
    std::string const& error() const { return m_error; }    // what went wrong, with the servers' log tails

    std::string const& system_root() const { return m_root; }          // no trailing "/"
    std::string const& install_folder() const { return m_install; }    // ends in "/"
    std::string apache_folder() const { return m_install + "apache/"; }
    std::string php_folder() const { return m_install + "php/"; }
    std::string mysql_folder() const { return m_install + "mysql/"; }
    std::string const& address() const { return m_address; }           // Apache's 127.X.Y.Z (the IP value)
    std::string const& domain() const { return m_options.domain; }
    std::string odbc_sys_ini() const { return m_root + "/etc"; }        // the ODBCSYSINI folder
    std::string const& root_password() const { return m_options.root_password; }
    // Where the built kit lies (Parvik, base.zip): the build's kit folder.
    static std::string kit_folder();
    // The built packages: apache.zip, php.zip, mysql.zip, odbc.zip.
    static std::string dist_data_folder();

    // The kit's site service installed into this installation as the
    // installer installs it (its program and base.zip beside the front end,
    // the group, registered and started): "" once it answers, else why not.
    // Removed with the stack.
    std::string install_site_service();

    static constexpr char const* kApacheService = "jmorvaneapache";
    static constexpr char const* kMysqlService = "jmorvanemysql";
    static constexpr int kMysqlPort = 7066;

    // A POST of a form body to http://<address>/<path> with the given Host
    // header (empty: the address); the status code and body, or status 0 when
    // the server did not answer. For tests and benchmarks.
    // `headers`: further request header lines, each ending in CR LF (a
    // cookie). The answer's header lines come back in `headers`.
    struct Answer {
        int status = 0;
        std::string headers;
        std::string body;
    };
    Answer request(std::string const& method, std::string const& path, std::string const& host = {},
        std::string const& form_body = {}, std::string const& headers = {}) const;

private:
    std::string build();
    void tear_down();

    WebStackOptions m_options;
    std::string m_error;
    std::string m_root;
    std::string m_install;
    std::string m_address;
    std::string m_old_sysroot, m_old_odbcsysini;
    bool m_had_sysroot = false, m_had_odbcsysini = false;
    bool m_environment_set = false;
    bool m_registered = false;
    bool m_site_service = false;
    int m_guard_fd = -1;
};

}
