// The privileged steps carried out by the site service.

#include "frontend/CServiceSiteInstaller.h"

#include "site/modSiteService.h"
#include "platform/sys/CodePage.h"

#include <cerrno>
#include <charconv>
#include <chrono>

namespace {

using namespace std::chrono_literals;
using modSiteService::Message;
using Refusal = SiteHostOutcome::Refusal;

// The longest the service may stay silent within a create (its slowest step,
// the SQL load, reports before and after).
constexpr auto kSilence = 300s;

// The next answer that is not a progress text; progress goes to the callback
// and the window's events run while the service works.
platform::ErrorOr<Message> next_answer(platform::ipc::Connection& connection, SiteProgress const& progress)
{
    auto const until = std::chrono::steady_clock::now() + kSilence;
    for (;;) {
        if (!connection.wait_readable(50ms)) {
            if (progress.idle)
                progress.idle();
            if (std::chrono::steady_clock::now() > until)
                return platform::Error { ETIMEDOUT, "no answer" };
            continue;
        }
        auto message = TRY(modSiteService::ReadMessage(connection, 10s));
        if (message["kind"] != "progress")
            return message;
        if (progress.show)
            progress.show(message["text"]);
        // The new text is painted, also while the service streams fast.
        if (progress.idle)
            progress.idle();
    }
}

int number(Message& message, char const* name, int fallback)
{
    std::string const& text = message[name];
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value : fallback;
}

SiteHostOutcome refused(Refusal refusal, std::string detail = {})
{
    SiteHostOutcome outcome;
    outcome.refusal = refusal;
    outcome.detail = std::move(detail);
    return outcome;
}

}

SiteHostOutcome CServiceSiteInstaller::CreateSiteHost(SiteRequest const& request, SiteProgress const& progress)
{
    auto connection = platform::ipc::Connection::connect(modSiteService::fSocketPath());
    if (connection.is_error())
        return refused(Refusal::NoAnswer, connection.error().message);
    m_connection = connection.release_value();
    Message frame { { "op", "create" }, { "user", platform::sys::to_lower_ascii(request.userName) },
        { "admin_password", request.adminPassword } };
    if (!request.rootPassword.empty())
        frame["root_password"] = request.rootPassword;
    auto sent = modSiteService::WriteMessage(m_connection, frame);
    for (auto& [name, value] : frame)
        value.assign(value.size(), '\0');
    if (sent.is_error())
        return refused(Refusal::NoAnswer, sent.error().message);
    auto answer = next_answer(m_connection, progress);
    if (answer.is_error())
        return refused(Refusal::NoAnswer, answer.error().message);
    Message& message = answer.value();
    std::string const kind = message["kind"];
    if (kind == "busy")
        return refused(Refusal::Busy);
    if (kind == "exists")
        return refused(Refusal::Exists);
    if (kind == "reserved")
        return refused(Refusal::Reserved);
    if (kind == "limit")
        return refused(Refusal::Limit, message["count"]);
    if (kind == "denied")
        return refused(Refusal::Denied);
    if (kind == "database")
        return refused(Refusal::DatabaseError, message["reason"]);
    if (kind != "host")
        return refused(Refusal::NoAnswer, kind + (message["reason"].empty() ? "" : ": " + message["reason"]));
    int const result = number(message, "result", -1);
    if (result < static_cast<int>(modVhosts::SiteHostResult::Added)
        || result > static_cast<int>(modVhosts::SiteHostResult::NotRestarted))
        return refused(Refusal::NoAnswer, "host result " + message["result"]);
    SiteHostOutcome outcome;
    outcome.result = static_cast<modVhosts::SiteHostResult>(result);
    outcome.detail = message["detail"];
    return outcome;
}

SiteInstallResult CServiceSiteInstaller::InstallSite(SiteRequest const&, SiteProgress const& progress)
{
    SiteInstallResult result;
    auto answer = m_connection.is_open() ? next_answer(m_connection, progress)
                                         : platform::ErrorOr<Message>(platform::Error { ENOTCONN, "no request" });
    m_connection.close();
    if (answer.is_error() || answer.value()["kind"] != "result") {
        result.status = SiteInstallResult::Status::NoAnswer;
        result.detail = answer.is_error() ? answer.error().message : answer.value()["kind"];
        return result;
    }
    Message& message = answer.value();
    int const status = number(message, "status", -1);
    if (status < static_cast<int>(SiteInstallResult::Status::Installed)
        || status > static_cast<int>(SiteInstallResult::Status::DiskFull)) {
        result.status = SiteInstallResult::Status::NoAnswer;
        result.detail = "status " + message["status"];
        return result;
    }
    result.status = static_cast<SiteInstallResult::Status>(status);
    result.detail = message["detail"];
    result.dbAccount = message["account"];
    result.dbName = message["database"];
    result.prefix = message["prefix"];
    result.adminPassword = message["admin_password"];
    return result;
}
