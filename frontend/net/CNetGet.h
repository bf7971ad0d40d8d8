#pragma once

// CNetGet: the front end's HTTP client, one GET or one form POST at a time,
// the response kept in memory or written to a file. FetchUrl (CNetGetbas.h)
// wraps one request in one call; every caller uses it.
//
// Text crosses to the network in code page 1253: a POST body is sent as its
// code page 1253 bytes, and the response bytes are read as code page 1253.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::http {
class Client;
}

// A control that shows the client's status texts ("Connecting... ", "Ready").
class StatusWindow {
public:
    virtual ~StatusWindow() = default;
    virtual void set_caption(std::string const& text) = 0;
};

// A control that shows how much of an expected download has arrived.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void set_progress(std::int64_t bytes_done, std::int64_t bytes_expected) = 0;
};

// The pieces of a URL as the POST request uses them.
struct UrlParts {
    std::string scheme; // text before "://", "" when there is none
    std::string host;
    int port = 80;      // the explicit port, else 443 for https and 80 for any other
    std::string path;   // from the first "/" up to "?", "/" when there is none
    std::string query;  // after "?", without it
};

UrlParts ParseUrl(std::string const& url);

// The address a POST goes to: TLS for the scheme https and for port 443.
std::string fPostTarget(UrlParts const& parts);

class CNetGet {
public:
    CNetGet();
    ~CNetGet(); // runs Term
    CNetGet(CNetGet const&) = delete;
    CNetGet& operator=(CNetGet const&) = delete;

    void Init();
    void Term();

    // GET; true when the URL could be opened, whatever the HTTP status.
    bool ReadURL(std::string const& url, std::string const& fileName = {});
    // Form POST; true when the host could be reached.
    bool ReadPostUrl(std::string const& url, std::string const& body, std::string const& fileName = {});

    // The response (code page 1253 read as text) with blanks at both ends removed.
    std::string GetRawHTML() const;
    // The same as the bytes that arrived.
    std::string raw_bytes_trimmed() const;

    // Records TranslateErrorCode(code) as GetLastError when code is above 0.
    void CheckError(int code);
    static std::string TranslateErrorCode(int code);

    std::string const& GetLastError() const { return m_last_error; }
    std::string const& SetUserAgent() const { return m_user_agent; }
    void SetUserAgent(std::string const& userAgent); // an empty text keeps the current one

    bool ProxyUse = false;
    std::string ProxyServer;
    std::string ProxyPort;
    std::string ProxyUserName;
    std::string ProxyUserPassword;

    void SetStatusWindow(StatusWindow* window) { m_status_window = window; }
    void set_progress_window(ProgressWindow* window, std::int64_t bytes_expected);
    std::int32_t TotalBytesRead() const { return m_total_bytes_read; }

    bool connected() const { return m_connected; }
    int last_error_code() const { return m_last_error_code; }
    int last_status() const { return m_last_status; } // HTTP status of the last response, 0 when none

    // Time-outs of the next requests (defaults: connect 10 s, whole request 30 s).
    void set_timeouts(std::chrono::milliseconds connect, std::chrono::milliseconds whole_request);
    // The longest answer the next requests accept (0: no cap); a longer one fails.
    void set_max_bytes(std::uint64_t max_bytes) { m_max_bytes = max_bytes; }

private:
    void status(std::string const& text);
    bool read_response(int method, std::string const& url, std::string const& body, std::string const& fileName);

    std::unique_ptr<platform::http::Client> m_client;
    bool m_connected = false;
    std::string m_response;
    std::string m_last_error;
    int m_last_error_code = 0;
    int m_last_status = 0;
    std::string m_user_agent;
    StatusWindow* m_status_window = nullptr;
    ProgressWindow* m_progress_window = nullptr;
    std::int64_t m_bytes_expected = 0;
    std::int32_t m_total_bytes_read = 0;
    std::chrono::milliseconds m_connect_timeout { 10'000 };
    std::chrono::milliseconds m_request_timeout { 30'000 };
    std::uint64_t m_max_bytes = 0;
};

#include "frontend/net/CNetGetbas.h"
