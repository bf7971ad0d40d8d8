#include "platform/http/helper/CurlRequest.h"
#include "platform/http/helper/ErrorMap.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace platform::http {

int wininet_error_from_curl(int curl_code)
{
    switch (static_cast<CURLcode>(curl_code)) {
    case CURLE_OK:
        return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return wininet::unrecognized_scheme;
    case CURLE_FAILED_INIT:
        return wininet::out_of_handles;
    case CURLE_URL_MALFORMAT:
        return wininet::invalid_url;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return wininet::name_not_resolved;
    case CURLE_COULDNT_CONNECT:
        return wininet::cannot_connect;
    case CURLE_OPERATION_TIMEDOUT:
        return wininet::timeout;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
        return wininet::connection_aborted;
    case CURLE_RECV_ERROR:
        return wininet::connection_reset;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
        return wininet::operation_cancelled;
    case CURLE_OUT_OF_MEMORY:
        return wininet::internal_error;
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_UNKNOWN_OPTION:
        return wininet::invalid_option;
    case CURLE_TOO_MANY_REDIRECTS:
        return wininet::redirect_failed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return wininet::invalid_certificate_authority;
    case CURLE_SSL_CONNECT_ERROR:
        return wininet::security_channel_error;
    case CURLE_PROXY:
        return wininet::proxy_failed;
    default:
        return wininet::unknown;
    }
}

namespace {

struct SList {
    curl_slist* list = nullptr;
    SList() = default;
    SList(SList const&) = delete;
    SList& operator=(SList const&) = delete;
    ~SList() { curl_slist_free_all(list); }
    void append(std::string const& line) { list = curl_slist_append(list, line.c_str()); }
};

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Host name and port of an http(s) URL, as curl itself reads it.
bool host_and_port(std::string const& url, std::string& host, long& port)
{
    CURLU* handle = curl_url();
    if (!handle)
        return false;
    bool ok = false;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* h = nullptr;
        char* p = nullptr;
        if (curl_url_get(handle, CURLUPART_HOST, &h, 0) == CURLUE_OK
            && curl_url_get(handle, CURLUPART_PORT, &p, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            host = h;
            port = std::strtol(p, nullptr, 10);
            ok = true;
        }
        curl_free(h);
        curl_free(p);
    }
    curl_url_cleanup(handle);
    return ok;
}

// "name:port:address,address" for curl's resolver cache. IPv6 addresses go
// in brackets.
std::string resolve_entry(std::string const& name, long port, std::vector<std::string> const& addresses)
{
    std::string entry = name + ":" + std::to_string(port) + ":";
    for (size_t i = 0; i < addresses.size(); ++i) {
        if (i)
            entry += ",";
        if (addresses[i].find(':') != std::string::npos)
            entry += "[" + addresses[i] + "]";
        else
            entry += addresses[i];
    }
    return entry;
}

struct Transfer {
    BodySink const* sink = nullptr;
    Response* response = nullptr;
    bool cancelled = false;
    std::uint64_t max_body = 0;
    std::uint64_t received = 0;
    bool too_large = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    size_t length = size * count;
    transfer.received += length;
    if (transfer.max_body && transfer.received > transfer.max_body) {
        transfer.too_large = true;
        return 0;
    }
    if (transfer.sink && *transfer.sink) {
        if (!(*transfer.sink)(std::string_view(data, length))) {
            transfer.cancelled = true;
            return 0;
        }
        return length;
    }
    transfer.response->body.append(data, length);
    return length;
}

size_t on_header(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    size_t length = size * count;
    std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        // "HTTP/1.1 404 Not Found": a new status line (after a redirect or a
        // 100 Continue) replaces the previous one.
        std::string_view rest = line.substr(std::min(line.size(), line.find(' ')));
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        size_t space = rest.find(' ');
        std::string_view text = space == std::string_view::npos ? std::string_view {} : rest.substr(space + 1);
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
            text.remove_suffix(1);
        transfer.response->status_text = std::string(text);
    }
    return length;
}

}

ErrorOr<Response> curl_perform(Request const& request, Settings const& settings, BodySink const& sink)
{
    static bool const initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL* curl = initialised ? curl_easy_init() : nullptr;
    if (!curl)
        return Error { wininet::out_of_handles, "curl_easy_init failed" };
    struct Handle {
        CURL* curl;
        ~Handle() { curl_easy_cleanup(curl); }
    } handle { curl };

    Response response;
    Transfer transfer { &sink, &response, false, request.max_body_bytes, 0, false };
    char error_text[CURL_ERROR_SIZE] = {};
    SList headers;
    SList resolve;

    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.request_timeout.count()));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.user_agent.empty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, settings.user_agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
        request.version == HttpVersion::Http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (request.max_body_bytes)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);

    if (request.method == Method::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        if (!request.content_type.empty())
            headers.append("Content-Type: " + request.content_type);
        headers.append("Expect:");
    }
    if (headers.list)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);

    std::string proxy_address;
    if (request.proxy) {
        proxy_address = request.proxy->host;
        if (!request.proxy->port.empty())
            proxy_address += ":" + request.proxy->port;
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy_address.c_str());
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
        if (!request.proxy->user_name.empty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, request.proxy->user_name.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, request.proxy->password.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
        }
    }

    // The kit's hosts file wins over the system resolver for the request's
    // host and its proxy (a redirect to another host uses the resolver).
    std::string host;
    long port = 0;
    std::set<std::string> entries;
    if (host_and_port(request.url, host, port)) {
        auto addresses = hosts_file_addresses(host);
        if (!addresses.empty())
            entries.insert(resolve_entry(lower(host), port, addresses));
    }
    if (request.proxy) {
        long proxy_port = request.proxy->port.empty() ? 1080 : std::strtol(request.proxy->port.c_str(), nullptr, 10);
        auto addresses = hosts_file_addresses(request.proxy->host);
        if (!addresses.empty())
            entries.insert(resolve_entry(lower(request.proxy->host), proxy_port, addresses));
    }
    for (auto const& entry : entries)
        resolve.append(entry);
    if (resolve.list)
        curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve.list);

    CURLcode result = curl_easy_perform(curl);
    if (transfer.too_large || result == CURLE_FILESIZE_EXCEEDED)
        return Error { wininet::too_large, "the answer is longer than " + std::to_string(request.max_body_bytes) + " bytes" };
    if (result != CURLE_OK) {
        int code = transfer.cancelled ? wininet::operation_cancelled : wininet_error_from_curl(result);
        std::string message = error_text[0] ? error_text : curl_easy_strerror(result);
        return Error { code, message };
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return response;
}

}
