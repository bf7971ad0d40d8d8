#include "platform/http/Http.h"
#include "platform/http/ErrorMap.h"
#include "platform/sys/Library.h"
#include "platform/sys/Process.h"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <mutex>
#include <set>
#include <type_traits>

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

// libcurl is loaded on the first request, not with the program: the front
// end's page and the installer's first frame need none of it (with its TLS,
// LDAP and SSH libraries it is some 30 of the front end's libraries, about
// 4 ms of loading). It stays loaded to the end (OpenSSL pins itself anyway).
struct Curl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_reset) easy_reset = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_free) free = nullptr;
};

// The library's functions, loaded and initialised once; nullptr when it
// cannot be loaded.
Curl const* curl_library()
{
    static Curl const* loaded = [] () -> Curl const* {
        auto library = sys::Library::load("libcurl.so.4");
        if (library.is_error())
            return nullptr;
        static auto& kept = *new sys::Library(library.release_value());
        auto* api = new Curl;
        auto bind = [&](auto& function, char const* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(kept.symbol(name));
            return function != nullptr;
        };
        bool const complete = bind(api->global_init, "curl_global_init") && bind(api->easy_init, "curl_easy_init")
            && bind(api->easy_cleanup, "curl_easy_cleanup") && bind(api->easy_reset, "curl_easy_reset")
            && bind(api->easy_setopt, "curl_easy_setopt") && bind(api->easy_perform, "curl_easy_perform")
            && bind(api->easy_getinfo, "curl_easy_getinfo") && bind(api->easy_strerror, "curl_easy_strerror")
            && bind(api->slist_append, "curl_slist_append") && bind(api->slist_free_all, "curl_slist_free_all")
            && bind(api->url, "curl_url") && bind(api->url_set, "curl_url_set") && bind(api->url_get, "curl_url_get")
            && bind(api->url_cleanup, "curl_url_cleanup") && bind(api->free, "curl_free");
        if (!complete)
            return nullptr;
        api->global_init(CURL_GLOBAL_DEFAULT);
        return api;
    }();
    return loaded;
}

// Only called once a client exists, so the library is there.
Curl const& lib() { return *curl_library(); }

struct SList {
    curl_slist* list = nullptr;
    SList() = default;
    SList(SList const&) = delete;
    SList& operator=(SList const&) = delete;
    ~SList() { lib().slist_free_all(list); }
    void append(std::string const& line) { list = lib().slist_append(list, line.c_str()); }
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
    CURLU* handle = lib().url();
    if (!handle)
        return false;
    bool ok = false;
    if (lib().url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* h = nullptr;
        char* p = nullptr;
        if (lib().url_get(handle, CURLUPART_HOST, &h, 0) == CURLUE_OK
            && lib().url_get(handle, CURLUPART_PORT, &p, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            host = h;
            port = std::strtol(p, nullptr, 10);
            ok = true;
        }
        lib().free(h);
        lib().free(p);
    }
    lib().url_cleanup(handle);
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

std::string default_user_agent()
{
    std::string name = std::filesystem::path(sys::program_path()).stem().string();
    return name.empty() ? "Parvik" : name;
}

struct Client::Impl {
    CURL* curl = nullptr;
    Settings settings;
    ~Impl()
    {
        if (curl)
            lib().easy_cleanup(curl);
    }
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
    Curl const* api = curl_library();
    if (!api)
        return Error { wininet::out_of_handles, "libcurl.so.4 could not be loaded" };
    auto impl = std::make_unique<Impl>();
    impl->curl = api->easy_init();
    if (!impl->curl)
        return Error { wininet::out_of_handles, "curl_easy_init failed" };
    impl->settings = std::move(settings);
    return Client(std::move(impl));
}

Settings const& Client::settings() const { return m_impl->settings; }

void Client::set_settings(Settings settings) { m_impl->settings = std::move(settings); }

ErrorOr<Response> Client::perform(Request const& request, BodySink const& sink)
{
    CURL* curl = m_impl->curl;
    Settings const& settings = m_impl->settings;
    lib().easy_reset(curl);

    Response response;
    Transfer transfer { &sink, &response, false, request.max_body_bytes, 0, false };
    char error_text[CURL_ERROR_SIZE] = {};
    SList headers;
    SList resolve;

    lib().easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    lib().easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    lib().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib().easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    lib().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count()));
    lib().easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.request_timeout.count()));
    lib().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.user_agent.empty())
        lib().easy_setopt(curl, CURLOPT_USERAGENT, settings.user_agent.c_str());
    lib().easy_setopt(curl, CURLOPT_HTTP_VERSION,
        request.version == HttpVersion::Http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (request.max_body_bytes)
        lib().easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes));
    lib().easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    lib().easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib().easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    lib().easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);

    if (request.method == Method::Post) {
        lib().easy_setopt(curl, CURLOPT_POST, 1L);
        lib().easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        lib().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        if (!request.content_type.empty())
            headers.append("Content-Type: " + request.content_type);
        headers.append("Expect:");
    }
    if (headers.list)
        lib().easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);

    std::string proxy_address;
    if (request.proxy) {
        proxy_address = request.proxy->host;
        if (!request.proxy->port.empty())
            proxy_address += ":" + request.proxy->port;
        lib().easy_setopt(curl, CURLOPT_PROXY, proxy_address.c_str());
        lib().easy_setopt(curl, CURLOPT_NOPROXY, "");
        if (!request.proxy->user_name.empty()) {
            lib().easy_setopt(curl, CURLOPT_PROXYUSERNAME, request.proxy->user_name.c_str());
            lib().easy_setopt(curl, CURLOPT_PROXYPASSWORD, request.proxy->password.c_str());
            lib().easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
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
        lib().easy_setopt(curl, CURLOPT_RESOLVE, resolve.list);

    CURLcode result = lib().easy_perform(curl);
    if (transfer.too_large || result == CURLE_FILESIZE_EXCEEDED)
        return Error { wininet::too_large, "the answer is longer than " + std::to_string(request.max_body_bytes) + " bytes" };
    if (result != CURLE_OK) {
        int code = transfer.cancelled ? wininet::operation_cancelled : wininet_error_from_curl(result);
        std::string message = error_text[0] ? error_text : lib().easy_strerror(result);
        return Error { code, message };
    }
    long status = 0;
    lib().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return response;
}

}
