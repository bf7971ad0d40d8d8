#include "admin/morvane-siteservice/tests/ServiceStack.h"

#include "site/modVhosts.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/service/Instance.h"
#include "tests/support/ChildProcess.h"

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace servicetest {

namespace {

void append(std::string const& path, std::string const& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

}

bool ids_unused_on_machine()
{
    for (unsigned id : { kGroup, kPupil, kClassmate, kOutsider })
        if (::getpwuid(id) || ::getgrgid(id))
            return false;
    return true;
}

ServiceStack::ServiceStack(testsupport::WebStackOptions options)
    : m_stack(std::make_unique<testsupport::WebStack>(std::move(options)))
{
    if (!m_stack->ok()) {
        m_error = m_stack->error();
        return;
    }
    std::string const domain = m_stack->domain();
    if (!modVhosts::UpdateSchoolHosts(domain, m_stack->address())
        || !modVhosts::AddSchoolVirtualHost(m_stack->apache_folder(), domain)) {
        m_error = "school domain";
        return;
    }
    std::string const etc = m_stack->system_root() + "/etc/";
    append(etc + "group",
        "root:x:0:\nmorvane:x:" + std::to_string(kGroup) + ":pupil\npupil:x:" + std::to_string(kPupil)
            + ":\noutsider:x:" + std::to_string(kOutsider) + ":\n");
    append(etc + "passwd",
        "root:x:0:0:root:/root:/bin/sh\npupil:x:" + std::to_string(kPupil) + ":" + std::to_string(kPupil)
            + "::/nonexistent:/usr/sbin/nologin\nclassmate:x:" + std::to_string(kClassmate) + ":"
            + std::to_string(kGroup) + "::/nonexistent:/usr/sbin/nologin\noutsider:x:" + std::to_string(kOutsider)
            + ":" + std::to_string(kOutsider) + "::/nonexistent:/usr/sbin/nologin\n");

    if (auto error = m_stack->install_site_service(); !error.empty())
        m_error = error + "\n" + log();
}

ServiceStack::~ServiceStack() { m_stack.reset(); }

std::string ServiceStack::read(std::string const& path) const
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ServiceStack::log() const { return read(platform::service::log_file_path(modSiteService::kServiceName)); }

std::optional<int> ServiceStack::service_pid() const
{
    auto instance = platform::service::read_instance(modSiteService::kServiceName);
    return instance ? std::optional<int>(instance->pid) : std::nullopt;
}

std::string run_as(Identity const& who, std::string (*work)())
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "!pipe";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::vector<gid_t> groups(who.groups.begin(), who.groups.end());
        std::string text;
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0)
            text = "!setuid";
        else
            text = work();
        (void)!::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

platform::ipc::Connection* RawClient::operator->() { return connection.get(); }

RawClient RawClient::open()
{
    RawClient client;
    auto connected = platform::ipc::Connection::connect(modSiteService::fSocketPath());
    if (connected.is_error())
        client.error = connected.error().message;
    else
        client.connection = std::make_unique<platform::ipc::Connection>(connected.release_value());
    return client;
}

bool RawClient::send(std::string const& bytes) { return connection && !connection->send(bytes).is_error(); }

bool RawClient::send(modSiteService::Message const& message)
{
    auto frame = modSiteService::fEncodeFrame(message);
    return !frame.is_error() && send(frame.value());
}

modSiteService::Message RawClient::next(std::chrono::milliseconds timeout)
{
    if (!connection)
        return { { "kind", "!" + error } };
    auto message = modSiteService::ReadMessage(*connection, timeout);
    if (message.is_error())
        return { { "kind", "!" + message.error().message } };
    return message.release_value();
}

modSiteService::Message RawClient::until_not_progress(std::vector<std::string>* texts)
{
    for (;;) {
        auto message = next();
        if (message["kind"] != "progress")
            return message;
        if (texts)
            texts->push_back(message["text"]);
    }
}

std::string frame_header(std::uint32_t n)
{
    return { static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n) };
}

}
