#include "site/modSiteService.h"

#include "platform/ipc/LocalSocket.h"
#include "platform/service/Services.h"
#include "platform/sys/Accounts.h"
#include "platform/sys/Files.h"
#include "platform/sys/SystemRoot.h"

#include <algorithm>
#include <cerrno>
#include <thread>

namespace modSiteService {

namespace {

bool is_name(std::string const& name)
{
    if (name.empty() || name.size() > 32)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || c == '_'))
            return false;
    return true;
}

platform::Error invalid(std::string what) { return { EINVAL, std::move(what) }; }

}

std::string fSocketFolder() { return platform::sys::system_root() + "/run/morvane"; }
std::string fSocketPath() { return fSocketFolder() + "/siteservice.sock"; }

platform::ErrorOr<std::string> fEncodeFrame(Message const& message)
{
    std::string payload;
    for (auto const& [name, value] : message) {
        if (!is_name(name))
            return invalid("field name " + name);
        if (value.find('\n') != std::string::npos || value.find('\0') != std::string::npos)
            return invalid("field " + name + " holds a line break or NUL");
        payload += name + "=" + value + "\n";
    }
    if (payload.empty() || payload.size() > kMaxFrame)
        return invalid("frame size " + std::to_string(payload.size()));
    std::size_t const n = payload.size();
    std::string frame { static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
        static_cast<char>(n) };
    return frame + payload;
}

platform::ErrorOr<Message> fDecodePayload(std::string const& payload)
{
    Message message;
    if (payload.empty() || payload.back() != '\n')
        return invalid("payload does not end with a line");
    if (payload.find('\0') != std::string::npos)
        return invalid("payload holds NUL");
    std::size_t start = 0;
    while (start < payload.size()) {
        std::size_t end = payload.find('\n', start);
        std::string line = payload.substr(start, end - start);
        start = end + 1;
        std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return invalid("line without '='");
        std::string name = line.substr(0, equals);
        if (!is_name(name))
            return invalid("bad field name");
        if (!message.emplace(name, line.substr(equals + 1)).second)
            return invalid("field " + name + " twice");
    }
    return message;
}

platform::ErrorOr<void> WriteMessage(platform::ipc::Connection& connection, Message const& message)
{
    return connection.send(TRY(fEncodeFrame(message)));
}

platform::ErrorOr<Message> ReadMessage(platform::ipc::Connection& connection, std::chrono::milliseconds timeout)
{
    auto const until = std::chrono::steady_clock::now() + timeout;
    std::string const head = TRY(connection.receive(4, timeout));
    std::size_t n = 0;
    for (unsigned char byte : head)
        n = (n << 8) | byte;
    if (n == 0 || n > kMaxFrame)
        return platform::Error { EMSGSIZE, "frame length " + std::to_string(n) };
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    return fDecodePayload(TRY(connection.receive(n, std::max(left, std::chrono::milliseconds(0)))));
}

bool fServiceServesMe()
{
    auto connection = platform::ipc::Connection::connect(fSocketPath());
    if (connection.is_error())
        return false;
    if (WriteMessage(connection.value(), { { "op", "hello" } }).is_error())
        return false;
    auto answer = ReadMessage(connection.value(), std::chrono::seconds(10));
    return !answer.is_error() && answer.value()["kind"] == "ok";
}

platform::ErrorOr<void> InstallSiteService(std::string const& kitFolder, std::chrono::milliseconds bound)
{
    TRY(platform::sys::add_system_group(kGroupName));
    namespace service = platform::service;
    service::ServiceConfig config;
    config.name = kServiceName;
    config.display_name = "Morvane: pupils' sites";
    std::string folder = kitFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    config.command = { folder + kProgramName };
    config.working_directory = folder;
    config.start_type = service::StartType::Automatic;
    TRY(service::register_service(config));
    TRY(service::start_service(kServiceName));
    auto const until = std::chrono::steady_clock::now() + bound;
    while (!fServiceServesMe()) {
        if (std::chrono::steady_clock::now() > until)
            return platform::Error { ETIMEDOUT, std::string(kServiceName) + " does not answer on " + fSocketPath() };
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

void RemoveSiteService()
{
    (void)platform::service::remove_service(kServiceName);
    if (platform::sys::entry_info(fSocketPath()).kind != platform::sys::EntryKind::Missing)
        (void)platform::sys::remove_file(fSocketPath());
}

}
