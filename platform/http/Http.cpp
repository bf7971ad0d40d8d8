#include "platform/http/Http.h"
#include "platform/http/Wire.h"
#include "platform/sys/Process.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::http {

namespace {

// Beyond the whole request's own time-out, which the helper's transfer keeps,
// the client waits this much longer for the helper to answer before it
// takes the request as timed out and ends the helper.
constexpr std::chrono::milliseconds kHelperGrace { 2000 };

std::string helper_path(Settings const& settings)
{
    return settings.helper.empty() ? sys::program_folder() + "morvane-http" : settings.helper;
}

// The helper of one request, ended and reaped however the request ends.
class Helper {
public:
    explicit Helper(sys::ConnectedChild child) : m_child(std::move(child)) { }
    Helper(Helper const&) = delete;
    Helper& operator=(Helper const&) = delete;
    ~Helper()
    {
        m_child.channel.reset();
        // It exits as soon as it has answered; one that has not is ended.
        auto ended = sys::wait_for(m_child.pid, m_finished ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(0));
        if (!ended.is_error() && !ended.value()) {
            (void)sys::kill(m_child.pid, sys::Force::Yes);
            (void)sys::wait_for(m_child.pid, std::chrono::milliseconds(5000));
        }
    }
    int fd() const { return m_child.channel.get(); }
    void finished() { m_finished = true; }
    // Its exit code once it has closed its end (nullopt: still running).
    std::optional<int> exit_code()
    {
        auto ended = sys::wait_for(m_child.pid, std::chrono::milliseconds(1000));
        return ended.is_error() ? std::nullopt : ended.value();
    }

private:
    sys::ConnectedChild m_child;
    bool m_finished = false;
};

}

std::string default_user_agent()
{
    std::string name = std::filesystem::path(sys::program_path()).stem().string();
    return name.empty() ? "Parvik" : name;
}

struct Client::Impl {
    Settings settings;
};

Client::Client(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

Client::Client(Client&&) noexcept = default;
Client& Client::operator=(Client&&) noexcept = default;
Client::~Client() = default;

ErrorOr<Client> Client::create(Settings settings)
{
    std::string helper = helper_path(settings);
    if (::access(helper.c_str(), X_OK) != 0)
        return Error { wininet::out_of_handles, helper + " cannot be run: " + std::strerror(errno) };
    auto impl = std::make_unique<Impl>();
    impl->settings = std::move(settings);
    return Client(std::move(impl));
}

Settings const& Client::settings() const { return m_impl->settings; }

void Client::set_settings(Settings settings) { m_impl->settings = std::move(settings); }

ErrorOr<Response> Client::perform(Request const& request, BodySink const& sink)
{
    Settings const& settings = m_impl->settings;
    std::string const program = helper_path(settings);
    auto started = sys::spawn_connected({ program });
    if (started.is_error())
        return Error { wininet::out_of_handles, program + " could not be started: " + started.error().message };
    Helper helper(started.release_value());
    if (!wire::send_all(helper.fd(), wire::encode_request(request, settings)) || ::shutdown(helper.fd(), SHUT_WR) != 0)
        return Error { wininet::out_of_handles, program + " did not take the request" };

    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> deadline;
    if (settings.request_timeout.count() > 0)
        deadline = Clock::now() + settings.request_timeout + kHelperGrace;

    Response response;
    std::string buffer;
    bool heard = false;
    char piece[65536];
    for (;;) {
        bool malformed = false;
        while (auto frame = wire::take_frame(buffer, malformed)) {
            heard = true;
            if (frame->kind == wire::Kind::Body) {
                if (sink) {
                    if (!sink(frame->payload))
                        return Error { wininet::operation_cancelled, "the receiver stopped the transfer" };
                } else {
                    response.body += frame->payload;
                }
                continue;
            }
            long number = 0;
            std::string text;
            if (!wire::split_number_and_text(frame->payload, number, text))
                return Error { wininet::internal_error, program + " gave an answer that cannot be read" };
            helper.finished();
            if (frame->kind == wire::Kind::Failure)
                return Error { static_cast<int>(number), text };
            response.status = static_cast<int>(number);
            response.status_text = text;
            return response;
        }
        if (malformed)
            return Error { wininet::internal_error, program + " gave an answer that cannot be read" };

        int wait_ms = -1;
        if (deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0)
                return Error { wininet::timeout, program + " did not answer in time" };
            wait_ms = static_cast<int>(left);
        }
        pollfd watched { helper.fd(), POLLIN, 0 };
        int ready = ::poll(&watched, 1, wait_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue; // the deadline is checked above
        ssize_t n = ::recv(helper.fd(), piece, sizeof piece, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0) {
            buffer.append(piece, static_cast<size_t>(n));
            continue;
        }
        // The helper closed its end without a last frame: it could not run
        // (a library missing: the loader's 127) or it broke off.
        auto code = helper.exit_code();
        if (!heard && code && *code == 127)
            return Error { wininet::out_of_handles, program + " could not run (a library missing?)" };
        return Error { wininet::connection_aborted, program + " ended before the transfer did" };
    }
}

}
