#include "admin/morvane-siteservice/SiteService.h"
#include "admin/morvane-siteservice/CallerLimits.h"

#include "admin/morvane-siteservice/SiteRecords.h"

#include "platform/db/Database.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/service/Services.h"
#include "platform/sys/Accounts.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"
#include "platform/sys/PrivateStore.h"
#include "platform/sys/Process.h"
#include "platform/sys/SystemRoot.h"
#include "site/CSiteInstaller.h"
#include "site/SiteInstallation.h"
#include "site/SiteRecord.h"
#include "site/SiteSecrets.h"
#include "site/modSiteDatabase.h"
#include "site/modSiteList.h"
#include "site/modSiteService.h"
#include "site/modVhosts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace siteservice {

namespace {

namespace ipc = platform::ipc;
namespace sys = platform::sys;
using modSiteService::Message;
using namespace std::chrono_literals;

// A request must arrive whole within this time from the connect; a client
// that stops midway, or sends a byte now and then, is dropped and holds nothing.
constexpr auto kRequestTime = 5s;
// Connections served at once (hello answers, busy answers, the one create),
// and of those, at most this many of one caller: one pupil's idle or slow
// connections leave room for everybody else.
constexpr int kMaxConnections = 32;
constexpr int kMaxPerCaller = 4;
// The log is kept below this (and one older file of the same size).
constexpr std::uint64_t kLogCap = 1 << 20;

std::mutex g_create;     // one create at a time, across all callers
std::mutex g_log;

// A caller's text as it may stand in the log: printable ASCII, the rest as
// \xHH, at most 64 bytes shown.
std::string printable(std::string const& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < 64; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (text.size() > 64)
        out += "...";
    return out;
}

struct Caller {
    ipc::PeerCredentials peer;
    std::string name; // the account's name in <root>/etc/passwd, or "?"
};

void log(Caller const& caller, std::string const& request, std::string const& user, std::string const& result)
{
    std::time_t now = std::time(nullptr);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    std::lock_guard guard(g_log);
    platform::service::keep_own_log_below(modSiteService::kServiceName, kLogCap);
    std::fprintf(stderr, "%s uid=%u gid=%u pid=%d account=%s request=%s name=%s result=%s\n", when, caller.peer.uid,
        caller.peer.gid, caller.peer.pid, caller.name.c_str(), request.c_str(), printable(user).c_str(),
        printable(result).c_str());
    std::fflush(stderr);
}

bool allowed(Caller const& caller)
{
    if (caller.peer.uid == 0)
        return true;
    auto group = sys::find_group(modSiteService::kGroupName);
    return !group.is_error() && group.value() && sys::is_group_member(*group.value(), caller.peer.uid, caller.peer.gid);
}

bool has_exactly(Message const& request, std::set<std::string> const& names)
{
    if (request.size() != names.size())
        return false;
    for (auto const& name : names)
        if (!request.count(name))
            return false;
    return true;
}

// Only fields of these names (the ones a request must have checked apart).
bool has_only(Message const& request, std::set<std::string> const& names)
{
    for (auto const& [name, value] : request)
        if (!names.count(name))
            return false;
    return true;
}

void answer(ipc::Connection& connection, Message const& message) { (void)modSiteService::WriteMessage(connection, message); }

// The create itself, under g_create. The answer frames go to the caller as
// they come; one that went away does not stop the work, so what is begun is
// finished. The result for the log.
std::string create(ipc::Connection& connection, Caller const& caller, SiteRequest const& request,
    std::unique_lock<std::mutex>& lock, CallerLimits& limits)
{
    std::string const& user = request.userName;
    // The answer that ends the create goes once the one create is free
    // again, so that the caller's next request (a retry after "denied") is
    // never told "busy" by this one.
    auto last = [&](Message const& message) {
        lock.unlock();
        answer(connection, message);
    };
    // The installation as the key records it (the service does not need the
    // school server to answer: it is the one that restarts it).
    site::Installation found;
    std::string problem = site::fCheckInstallationKey(found, site::fReadKeyValue);
    if (!problem.empty()) {
        last({ { "kind", "error" }, { "reason", problem } });
        return "no installation";
    }
    site::Context context;
    context.programFolder = sys::program_folder();
    context.installFolder = found.InstallFolder;
    context.apacheFolder = found.ApacheFolder;
    context.schoolDomain = found.SchoolDomain;
    context.hostsIp = found.HostsIp;
    // A secrets file that cannot be trusted counts as empty; the IT person
    // learns why from the log.
    if (auto secrets = sys::PrivateStore::at(sys::secrets_file()).read(); secrets.is_error())
        log(caller, "create", user, "secrets not used: " + secrets.error().message);
    context.siteDbPassword = siteSecrets::fSecret(siteSecrets::kSiteDbPassword);
    context.siteAdminPassword = siteSecrets::fSecret(siteSecrets::kSiteAdminPassword);
    context.uploadCaps = modWordPress::fUploadCaps();

    if (modVhosts::fIsReservedName(user, context.apacheFolder)) {
        last({ { "kind", "reserved" } });
        return "reserved";
    }
    // Only a finished site exists: what a create cut short left is made again.
    if (siteRecord::fIsFinished(context.apacheFolder, user)) {
        last({ { "kind", "exists" } });
        return "exists";
    }
    // Root (the IT person) has no cap.
    int const cap = site::fSitesPerAccount();
    if (caller.peer.uid != 0 && fSitesOf(caller.peer.uid, context.apacheFolder) >= cap) {
        last({ { "kind", "limit" }, { "count", std::to_string(cap) } });
        return "limit " + std::to_string(cap);
    }

    // The kit's own root password, unless the pupil typed one after it was
    // refused; that one is for this request only.
    std::string password = request.rootPassword.empty() ? siteSecrets::fRootPassword() : request.rootPassword;
    auto opened = platform::db::Connection::open(modSiteDatabase::fConnectionString(password));
    if (opened.is_error()) {
        bool denied = opened.error().message.find("Access denied") != std::string::npos;
        password.assign(password.size(), '\0');
        std::string const reason = std::to_string(opened.error().code) + "//" + platform::db::error_text(opened.error());
        // Counted before the answer goes, so the caller's retry waits for it.
        if (denied)
            limits.denied(caller.peer.uid, std::chrono::steady_clock::now());
        last({ { "kind", denied ? "denied" : "database" }, { "reason", reason } });
        return denied ? "denied" : "database: " + opened.error().message;
    }
    std::unique_ptr<platform::db::Connection> database = opened.release_value();
    context.connection = database.get();
    context.rootPassword = password;
    password.assign(password.size(), '\0');
    if (auto recorded = RecordOwner(user, caller.peer.uid); recorded.is_error()) {
        last({ { "kind", "error" }, { "reason", "records: " + recorded.error().message } });
        return "records: " + recorded.error().message;
    }
    struct Forget {
        site::Context& context;
        ~Forget()
        {
            context.connection->close();
            for (std::string* secret : { &context.rootPassword, &context.siteDbPassword, &context.siteAdminPassword })
                secret->assign(secret->size(), '\0');
        }
    } forget { context };

    SiteProgress progress;
    progress.show = [&](std::string const& text) { answer(connection, { { "kind", "progress" }, { "text", text } }); };
    CLocalSiteInstaller installer(context);
    auto host = installer.CreateSiteHost(request, progress);
    Message const hostFrame { { "kind", "host" }, { "result", std::to_string(static_cast<int>(host.result)) },
        { "detail", host.detail } };
    if (host.result != modVhosts::SiteHostResult::Added) {
        last(hostFrame);
        return "host " + std::to_string(static_cast<int>(host.result));
    }
    answer(connection, hostFrame);

    auto installed = installer.InstallSite(request, progress);
    if (installed.status == SiteInstallResult::Status::Installed) {
        // The school's pages list the sites; the pupil's front end cannot
        // write there.
        (void)modSiteList::WriteDomainsFile(context.apacheFolder, context.schoolDomain);
    }
    last({ { "kind", "result" }, { "status", std::to_string(static_cast<int>(installed.status)) },
        { "detail", installed.detail }, { "account", installed.dbAccount }, { "database", installed.dbName },
        { "prefix", installed.prefix }, { "admin_password", installed.adminPassword } });
    return installed.status == SiteInstallResult::Status::Installed
        ? "created " + installed.dbAccount + "/" + installed.dbName
        : "install " + std::to_string(static_cast<int>(installed.status)) + " " + installed.detail;
}

Caller caller_of(ipc::PeerCredentials const& peer)
{
    auto name = sys::user_name_of(peer.uid);
    return { peer, !name.is_error() && name.value() ? *name.value() : "?" };
}

void serve(CallerLimits& limits, ipc::Connection connection, std::chrono::steady_clock::time_point deadline)
{
    // A caller that stops reading cannot hold the one create for ever.
    connection.set_send_timeout(kRequestTime);
    auto peer = connection.peer();
    if (peer.is_error())
        return;
    Caller const caller = caller_of(peer.value());

    if (!allowed(caller)) {
        answer(connection, { { "kind", "refused" } });
        log(caller, "-", "", "refused: not in group " + std::string(modSiteService::kGroupName));
        return;
    }
    auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto request = modSiteService::ReadMessage(connection, std::max(left, std::chrono::milliseconds(0)));
    if (request.is_error()) {
        answer(connection, { { "kind", "error" }, { "reason", request.error().message } });
        log(caller, "?", "", "bad request: " + request.error().message);
        return;
    }
    Message& fields = request.value();
    std::string const op = fields.count("op") ? fields["op"] : "";
    if (op == "hello" && has_exactly(fields, { "op" })) {
        answer(connection, { { "kind", "ok" } });
        log(caller, "hello", "", "ok");
        return;
    }
    std::string const user = fields.count("user") ? fields["user"] : "";
    if (op != "create" || !fields.count("user")
        || !has_only(fields, { "op", "user", "admin_password", "root_password" })) {
        answer(connection, { { "kind", "error" }, { "reason", "unknown request" } });
        log(caller, printable(op), user, "bad request: unknown request");
        return;
    }
    if (!modVhosts::fIsValidUserName(user)) {
        answer(connection, { { "kind", "error" }, { "reason", "bad user name" } });
        log(caller, "create", user, "bad request: bad user name");
        return;
    }
    if (fields.count("root_password") && fields["root_password"].empty()) {
        answer(connection, { { "kind", "error" }, { "reason", "empty password" } });
        log(caller, "create", user, "bad request: empty password");
        return;
    }
    // A caller whose password was refused waits before it may try again.
    if (auto wait = limits.wait_before_create(caller.peer.uid, std::chrono::steady_clock::now()); wait.count() > 0) {
        log(caller, "create", user,
            "waits " + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count())
                + " ms after a refused password");
        std::this_thread::sleep_for(wait);
    }
    std::unique_lock lock(g_create, std::try_to_lock);
    if (!lock.owns_lock()) {
        answer(connection, { { "kind", "busy" } });
        log(caller, "create", user, "busy");
        return;
    }
    log(caller, "create", user, "started");
    SiteRequest site { user, fields["admin_password"], fields["root_password"] };
    std::string result = create(connection, caller, site, lock, limits);
    for (std::string* secret : { &fields["admin_password"], &fields["root_password"], &site.adminPassword,
             &site.rootPassword })
        secret->assign(secret->size(), '\0');
    if (result.starts_with("created") || result.starts_with("host") || result.starts_with("install"))
        limits.opened(caller.peer.uid); // the password opened the database
    log(caller, "create", user, result);
}

}

int Run()
{
    Caller self { { 0, 0, 0 }, "service" };
    if (!sys::is_superuser()) {
        log(self, "start", "", "refused: the site service runs as root");
        return 1;
    }
    auto group = sys::find_group(modSiteService::kGroupName);
    if (group.is_error() || !group.value()) {
        log(self, "start", "", std::string("no group ") + modSiteService::kGroupName + " in the group database");
        return 1;
    }
    // An older installation's passwords leave the registry store every
    // account reads.
    if (auto moved = siteSecrets::MovePasswordsOutOfTheRegistry(); moved.is_error())
        log(self, "start", "", "passwords still in the registry: " + moved.error().message);
    std::error_code ignored;
    std::filesystem::create_directories(modSiteService::fSocketFolder(), ignored);
    // The SQL client's option files (they hold root's password) lie in a
    // folder of the service's own; what a killed service left there goes now.
    std::string const scratch = modSiteService::fSocketFolder() + "/siteservice-tmp";
    if (auto made = sys::make_private_folder(scratch); made.is_error()) {
        log(self, "start", "", made.error().message);
        return 1;
    }
    for (auto const& entry : std::filesystem::directory_iterator(scratch, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    sys::set_environment_variable("TMPDIR", scratch);
    auto listener = ipc::Listener::listen(modSiteService::fSocketPath(), group.value()->gid, 0660);
    if (listener.is_error()) {
        log(self, "start", "", listener.error().message);
        return 1;
    }
    log(self, "start", "", "listening on " + modSiteService::fSocketPath());
    static CallerLimits limits(kMaxConnections, kMaxPerCaller); // lives as long as the detached threads
    for (;;) {
        auto connection = listener.value().accept();
        if (connection.is_error()) {
            std::this_thread::sleep_for(100ms);
            continue;
        }
        auto const accepted = std::chrono::steady_clock::now();
        auto peer = connection.value().peer();
        if (peer.is_error())
            continue;
        // Refused connections are closed at once, and logged.
        switch (limits.enter(peer.value().uid)) {
        case CallerLimits::Admit::CallerFull:
            log(caller_of(peer.value()), "-", "", "refused: " + std::to_string(kMaxPerCaller) + " connections of this caller open");
            continue;
        case CallerLimits::Admit::AllFull:
            log(caller_of(peer.value()), "-", "", "refused: " + std::to_string(kMaxConnections) + " connections open");
            continue;
        case CallerLimits::Admit::Yes:
            break;
        }
        std::thread([c = connection.release_value(), uid = peer.value().uid, accepted]() mutable {
            serve(limits, std::move(c), accepted + kRequestTime);
            limits.leave(uid);
        }).detach();
    }
}

}
