#pragma once

// A small HTTP client: one GET or form POST at a time, with time-outs, TLS
// certificates always verified, and host names looked up in the kit's hosts
// file (<KIT_SYSROOT>/etc/hosts) before the system resolver. Each request
// runs in a short-lived helper process (morvane-http), so the program that
// asks never maps libcurl and its TLS libraries.

#include "platform/core/Error.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::http {

// Failures carry the WinINet error number the front end's error texts are
// keyed on (Error::code), and the library's own description (Error::message).
namespace wininet {
constexpr int out_of_handles = 12001;
constexpr int timeout = 12002;
constexpr int internal_error = 12004;
constexpr int invalid_url = 12005;
constexpr int unrecognized_scheme = 12006;
constexpr int name_not_resolved = 12007;
constexpr int invalid_option = 12009;
constexpr int operation_cancelled = 12017;
constexpr int handle_state = 12019;
constexpr int proxy_failed = 12020;
constexpr int cannot_connect = 12029;
constexpr int connection_aborted = 12030;
constexpr int connection_reset = 12031;
constexpr int invalid_certificate_authority = 12045;
constexpr int redirect_failed = 12156;
constexpr int security_channel_error = 12157;
constexpr int too_large = 12003; // the answer is longer than the caller accepts
constexpr int unknown = 12000; // no better number: "Error details not available."
}

enum class Method {
    Get,
    Post,
};

enum class HttpVersion {
    Http10,
    Http11,
};

struct Proxy {
    std::string host;       // name or address of the proxy
    std::string port;       // may be empty: the proxy's default
    std::string user_name;  // empty: no credentials
    std::string password;   // sent only when the proxy asks (407)
};

struct Request {
    Method method = Method::Get;
    std::string url;          // http:// or https://; any other scheme fails
    std::string body;         // bytes of a POST, sent as they are
    std::string content_type; // of a POST body
    HttpVersion version = HttpVersion::Http11;
    std::optional<Proxy> proxy; // none: the environment's proxy settings
    // The longest body accepted; a longer one ends the transfer as an error
    // (an announced length above it is refused before any byte is read).
    // 0: no cap.
    std::uint64_t max_body_bytes = 0;
};

struct Response {
    int status = 0;          // 200, 404, ...
    std::string status_text; // the reason phrase: "OK", "Not Found", ...
    std::string body;        // bytes; empty when a sink took them
};

struct Settings {
    // Long enough for a slow school line, short enough that an unreachable
    // server cannot hold the front end's start-up for minutes.
    std::chrono::milliseconds connect_timeout { 10'000 };
    std::chrono::milliseconds request_timeout { 30'000 };
    std::string user_agent;
    // The request helper each request runs in (libcurl is mapped only
    // there); empty: morvane-http beside the running program.
    std::string helper;
};

// Receives each piece of the body as it arrives; returning false cancels.
using BodySink = std::function<bool(std::string_view)>;

class Client {
public:
    static ErrorOr<Client> create(Settings settings = {});
    Client(Client&&) noexcept;
    Client& operator=(Client&&) noexcept;
    ~Client();

    Settings const& settings() const;
    void set_settings(Settings settings);

    // Whatever the HTTP status, a response that arrived is a success; only
    // transport failures (name, connection, time-out, TLS) are errors.
    ErrorOr<Response> perform(Request const& request, BodySink const& sink = {});

private:
    struct Impl;
    explicit Client(std::unique_ptr<Impl>);
    std::unique_ptr<Impl> m_impl;
};

// The addresses the kit's hosts file gives a name, in file order (empty when
// the file or the name is missing). Names compare without regard to case.
std::vector<std::string> hosts_file_addresses(std::string_view host_name);

// The running program's file name without its extension ("Parvik"), the
// user agent a client sends unless told otherwise.
std::string default_user_agent();

// <KIT_SYSROOT>/etc/hosts (KIT_SYSROOT defaults to "/").
std::string hosts_file_path();

}
