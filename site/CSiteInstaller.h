#pragma once

// The privileged steps of making a pupil's site, together behind one
// interface with no user interface of its own: the site folders, virtual
// host, hosts line and web-server restart (CreateSiteHost), then unpacking
// base.zip, filling its templates, loading its SQL, the grants and the
// administrator's password (InstallSite). Progress is reported through the
// callbacks; the caller shows it. (A root service of the kit can carry these
// out for pupils without administrator rights.) The steps live on the site
// floor: no user interface, no globals, only the context handed in.

#include "platform/core/Error.h"
#include "site/SiteContext.h"
#include "site/modVhosts.h"

#include <functional>
#include <future>
#include <string>

struct SiteProgress {
    std::function<void(std::string const& text)> show; // a step's text
    std::function<void()> idle;                        // while waiting for a child program
};

// What the pupil asked for.
struct SiteRequest {
    std::string userName;
    std::string adminPassword; // typed on the page; "" asks for a random one
    // Typed by the pupil after the database refused the kit's stored root
    // password; "" for the stored one. Sent for that request only.
    std::string rootPassword;
};

struct SiteHostOutcome {
    modVhosts::SiteHostResult result = modVhosts::SiteHostResult::Added;
    std::string detail; // NotRestarted: what the restart said
    // The site service's answers for which nothing was done at all (only
    // CServiceSiteInstaller gives them).
    enum class Refusal {
        None,
        Busy,     // another create runs
        Exists,   // the name has a site already
        Denied,   // the database refused the root password
        DatabaseError, // the database could not be reached; detail: "<code>//<text>"
        Reserved, // the name is one the server itself answers or a system role's
        Limit,    // the caller has as many sites as one account may; detail: that number
        NoAnswer, // the service refused or failed; detail: what it said
    };
    Refusal refusal = Refusal::None;
};

struct SiteInstallResult {
    enum class Status {
        Installed,
        BadName,          // the user name breaks the kit's rule: nothing done
        NoBaseZip,        // base.zip is not beside the front end
        UnzipFailed,
        NoConnection,     // no database connection is open
        FileNotWritten,   // detail: the file (the site's database password)
        ScriptFailed,     // the SQL client failed; detail: what it said
        GrantsFailed,     // detail: the server's text
        AdminNotSet,      // the administrator's password could not be set; detail
        NoAnswer,         // the site service did not finish its answer; detail
        DiskFull,         // the server's disk took no more; nothing of the site stays
    };
    Status status = Status::Installed;
    std::string detail;
    std::string dbAccount, dbName, prefix; // what was chosen
    std::string adminPassword;             // the password "admin" now has
};

class CSiteInstaller {
public:
    virtual ~CSiteInstaller() = default;
    virtual SiteHostOutcome CreateSiteHost(SiteRequest const&, SiteProgress const&) = 0;
    virtual SiteInstallResult InstallSite(SiteRequest const&, SiteProgress const&) = 0;
};

// The installer that does the work in this process, over the context handed
// in (folders, domain, address, the open database connection and its root
// password, the password settings); the context must outlive it. The site's
// database account gets the SiteDbPassword setting when the school set one,
// otherwise a random password of its own.
//
// A name whose site is not finished (a create cut short) is made again from
// the start: what the earlier create made goes first. A create that fails
// takes away what it made.
class CLocalSiteInstaller : public CSiteInstaller {
public:
    explicit CLocalSiteInstaller(site::Context const& context) : m_context(context) { }
    SiteHostOutcome CreateSiteHost(SiteRequest const&, SiteProgress const&) override;
    SiteInstallResult InstallSite(SiteRequest const&, SiteProgress const&) override;

private:
    // The administrator's password hash takes a bcrypt's time (some 60 ms):
    // it is made on a worker thread from the first step on, while the web
    // server restarts and the site is unpacked and loaded.
    // The administrator's password: the school's setting when it has one,
    // else the pupil's own, else a random one.
    void start_admin_hash(SiteRequest const&);
    SiteInstallResult install(SiteRequest const&, SiteProgress const&);
    void take_away(std::string const& user);
    site::Context const& m_context;
    std::string m_adminPassword;
    std::future<platform::ErrorOr<std::string>> m_adminHash;
};
