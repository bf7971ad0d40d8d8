#include "frontend/net/CNetGet.h"

#include "common/modGeneral.h"
#include "platform/http/Http.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// "#,##0" and "#,##0.00" of the status texts.
std::string group_thousands(long long whole)
{
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count && count % 3 == 0)
            out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    return whole < 0 ? "-" + out : out;
}

std::string format_kbytes(double kbytes, int decimals)
{
    long long scale = decimals == 2 ? 100 : 1;
    long long rounded = static_cast<long long>(kbytes * scale + 0.5);
    std::string text = group_thousands(rounded / scale);
    if (decimals == 2) {
        char cents[4];
        std::snprintf(cents, sizeof cents, "%02lld", rounded % scale);
        text += ".";
        text += cents;
    }
    return text;
}

constexpr size_t block_size = 2048;

}

UrlParts ParseUrl(std::string const& url)
{
    UrlParts parts;
    std::string rest = url;
    if (auto scheme_end = rest.find("://"); scheme_end != std::string::npos) {
        parts.scheme = rest.substr(0, scheme_end);
        rest.erase(0, scheme_end + 3);
    }
    // The host ends at ":" or "/", and also at "?" so that a query right
    // after the host is not taken for part of its name.
    size_t host_end = rest.find_first_of(":/?");
    parts.host = rest.substr(0, host_end);
    rest = host_end == std::string::npos ? std::string {} : rest.substr(host_end);

    int default_port = equals_ignoring_case(parts.scheme, "https") ? 443 : 80;
    parts.port = default_port;
    if (!rest.empty() && rest.front() == ':') {
        size_t port_end = rest.find_first_of("/?");
        std::string port_text = rest.substr(1, port_end == std::string::npos ? std::string::npos : port_end - 1);
        bool digits = !port_text.empty() && port_text.size() <= 5
            && std::all_of(port_text.begin(), port_text.end(), [](unsigned char c) { return std::isdigit(c); });
        if (digits) {
            int port = std::stoi(port_text);
            if (port >= 1 && port <= 65535)
                parts.port = port;
        }
        rest = port_end == std::string::npos ? std::string {} : rest.substr(port_end);
    }
    size_t query_start = rest.find('?');
    parts.path = rest.substr(0, query_start);
    if (parts.path.empty())
        parts.path = "/";
    if (query_start != std::string::npos)
        parts.query = rest.substr(query_start + 1);
    return parts;
}

std::string fPostTarget(UrlParts const& parts)
{
    bool secure = parts.port == 443 || equals_ignoring_case(parts.scheme, "https");
    std::string target = secure ? "https://" : "http://";
    target += parts.host + ":" + std::to_string(parts.port) + parts.path;
    if (!parts.query.empty())
        target += "?" + parts.query;
    return target;
}

CNetGet::CNetGet() = default;

CNetGet::~CNetGet() { Term(); }

void CNetGet::Init()
{
    Term();
    m_response.clear();
    m_last_error.clear();
    m_last_error_code = 0;
    m_last_status = 0;
    m_user_agent = platform::http::default_user_agent();
    platform::http::Settings settings;
    settings.connect_timeout = m_connect_timeout;
    settings.request_timeout = m_request_timeout;
    settings.user_agent = m_user_agent;
    auto client = platform::http::Client::create(settings);
    if (client.is_error()) {
        CheckError(client.error().code);
        m_connected = false;
        return;
    }
    m_client = std::make_unique<platform::http::Client>(client.release_value());
    m_connected = true;
}

void CNetGet::Term()
{
    if (!m_client)
        return;
    m_client.reset();
    m_connected = false;
    status("Ready");
}

void CNetGet::SetUserAgent(std::string const& userAgent)
{
    if (userAgent.empty())
        return;
    m_user_agent = userAgent;
    if (m_client) {
        auto settings = m_client->settings();
        settings.user_agent = userAgent;
        m_client->set_settings(settings);
    }
}

void CNetGet::set_progress_window(ProgressWindow* window, std::int64_t bytes_expected)
{
    m_progress_window = window;
    m_bytes_expected = bytes_expected;
}

void CNetGet::set_timeouts(std::chrono::milliseconds connect, std::chrono::milliseconds whole_request)
{
    m_connect_timeout = connect;
    m_request_timeout = whole_request;
    if (m_client) {
        auto settings = m_client->settings();
        settings.connect_timeout = connect;
        settings.request_timeout = whole_request;
        m_client->set_settings(settings);
    }
}

void CNetGet::status(std::string const& text)
{
    if (m_status_window)
        m_status_window->set_caption(text);
    CNetGetbas::pump_messages();
}

std::string CNetGet::GetRawHTML() const { return platform::sys::cp1253_to_utf8(modGeneral::fTrim(m_response)); }

std::string CNetGet::raw_bytes_trimmed() const { return modGeneral::fTrim(m_response); }

void CNetGet::CheckError(int code)
{
    if (code > 0) {
        m_last_error_code = code;
        m_last_error = TranslateErrorCode(code);
    }
}

std::string CNetGet::TranslateErrorCode(int code)
{
    static std::map<int, char const*> const texts {
        { 12001, "No more handles could be generated at this time" },
        { 12002, "The request has timed out." },
        { 12003, "An extended error was returned from the server." },
        { 12004, "An internal error has occurred." },
        { 12005, "The URL is invalid." },
        { 12006, "The URL scheme could not be recognized, or is not supported." },
        { 12007, "The server name could not be resolved." },
        { 12008, "The requested protocol could not be located." },
        { 12009, "A request to InternetQueryOption or InternetSetOption specified an invalid option value." },
        { 12010, "The length of an option supplied to InternetQueryOption or InternetSetOption is incorrect for the type of option specified." },
        { 12011, "The request option can not be set, only queried. " },
        { 12012, "The Win32 Internet support is being shutdown or unloaded." },
        { 12013, "The request to connect and login to an FTP server could not be completed because the supplied user name is incorrect." },
        { 12014, "The request to connect and login to an FTP server could not be completed because the supplied password is incorrect. " },
        { 12015, "The request to connect to and login to an FTP server failed." },
        { 12016, "The requested operation is invalid. " },
        { 12017, "The operation was canceled, usually because the handle on which the request was operating was closed before the operation completed." },
        { 12018, "The type of handle supplied is incorrect for this operation." },
        { 12019, "The requested operation can not be carried out because the handle supplied is not in the correct state." },
        { 12020, "The request can not be made via a proxy." },
        { 12021, "A required registry value could not be located. " },
        { 12022, "A required registry value was located but is an incorrect type or has an invalid value." },
        { 12023, "Direct network access cannot be made at this time. " },
        { 12024, "An asynchronous request could not be made because a zero context value was supplied." },
        { 12025, "An asynchronous request could not be made because a callback function has not been set." },
        { 12026, "The required operation could not be completed because one or more requests are pending." },
        { 12027, "The format of the request is invalid." },
        { 12028, "The requested item could not be located." },
        { 12029, "The attempt to connect to the server failed." },
        { 12030, "The connection with the server has been terminated." },
        { 12031, "The connection with the server has been reset." },
        { 12036, "The request failed because the handle already exists." },
    };
    auto it = texts.find(code);
    return it == texts.end() ? "Error details not available." : it->second;
}

// Both methods: the body arrives in pieces; it is counted and reported in
// blocks of 2048 bytes, as the reads of the request handle go.
bool CNetGet::read_response(int method, std::string const& url, std::string const& body, std::string const& fileName)
{
    m_response.clear();
    m_total_bytes_read = 0;
    m_last_status = 0;
    // A download into a file goes through the atomic writer: the file is
    // replaced only by a whole answer, never by part of one.
    std::optional<platform::sys::AtomicFile> file;
    if (!fileName.empty()) {
        auto created = platform::sys::AtomicFile::create(fileName, 0644);
        if (!created.is_error())
            file.emplace(created.release_value());
        if (!file) {
            m_last_error = "Cannot open the file " + fileName;
            m_last_error_code = 0;
            status("Ready");
            return false;
        }
    }
    if (!m_client) {
        CheckError(platform::http::wininet::handle_state); // Init failed or Term ran
        status("Ready");
        return false;
    }

    platform::http::Request request;
    request.url = url;
    request.max_body_bytes = m_max_bytes;
    if (method == 1) {
        request.method = platform::http::Method::Post;
        request.body = platform::sys::utf8_to_cp1253(body);
        request.content_type = "application/x-www-form-urlencoded";
        request.version = platform::http::HttpVersion::Http10;
        status("Opening...");
        status("Sending...");
        status("Sending... " + format_kbytes(request.body.size() / 1024.0, 2) + " Kbytes");
    }
    if (ProxyUse) {
        platform::http::Proxy proxy;
        proxy.host = ProxyServer;
        proxy.port = ProxyPort;
        proxy.user_name = ProxyUserName;
        proxy.password = ProxyUserPassword;
        request.proxy = proxy;
    }

    std::int64_t read_so_far = 0;
    std::int64_t since_report = 0;
    bool write_failed = false;
    auto sink = [&](std::string_view piece) {
        if (file) {
            if (file->write(piece).is_error()) {
                write_failed = true;
                return false;
            }
            m_total_bytes_read += static_cast<std::int32_t>(piece.size());
        } else {
            m_response.append(piece);
        }
        read_so_far += static_cast<std::int64_t>(piece.size());
        since_report += static_cast<std::int64_t>(piece.size());
        while (since_report >= static_cast<std::int64_t>(block_size)) {
            since_report -= block_size;
            status(format_kbytes((read_so_far - since_report) / 1024.0, 0) + " KB read");
            if (m_progress_window)
                m_progress_window->set_progress(read_so_far - since_report, m_bytes_expected);
        }
        return true;
    };

    auto result = m_client->perform(request, sink);
    if (since_report > 0) {
        status(format_kbytes(read_so_far / 1024.0, 0) + " KB read");
        if (m_progress_window)
            m_progress_window->set_progress(read_so_far, m_bytes_expected);
    }
    if (file && !result.is_error() && file->commit().is_error()) {
        m_last_error = "Cannot write the file " + fileName;
        m_last_error_code = 0;
        status("Ready");
        return false;
    }
    file.reset(); // an answer that did not arrive whole leaves the old file
    if (result.is_error()) {
        // Also a transfer cut off midway: its part of a file is no answer.
        CheckError(result.error().code);
        if (write_failed)
            m_last_error = "Cannot write the file " + fileName;
        status("Ready");
        return false;
    }
    m_last_status = result.value().status;
    status("Ready");
    return true;
}

bool CNetGet::ReadURL(std::string const& url, std::string const& fileName)
{
    status("Connecting... ");
    return read_response(0, url, {}, fileName);
}

bool CNetGet::ReadPostUrl(std::string const& url, std::string const& body, std::string const& fileName)
{
    status("Connecting...");
    return read_response(1, fPostTarget(ParseUrl(url)), body, fileName);
}
