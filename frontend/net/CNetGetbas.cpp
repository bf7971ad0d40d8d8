#include "frontend/net/CNetGet.h"
#include "platform/http/Http.h"

#include <algorithm>

namespace CNetGetbas {

namespace {

std::function<void()>& message_pump()
{
    static std::function<void()> pump;
    return pump;
}

// One object per request: Init, one read, Term. `bytes` picks the raw form.
std::string fetch(std::string const& url, std::string const& body, FetchOptions const& options, bool bytes)
{
    std::int64_t expected = options.byteCount ? *options.byteCount : 0;
    if (url.empty())
        return {};
    CNetGet net;
    if (options.deadline) {
        using namespace std::chrono;
        auto left = duration_cast<milliseconds>(*options.deadline - steady_clock::now());
        if (left <= milliseconds::zero())
            return {};
        net.set_timeouts(std::min(left, milliseconds(10'000)), std::min(left, milliseconds(30'000)));
    }
    net.set_max_bytes(options.maxBytes);
    net.Init();
    net.SetStatusWindow(options.status);
    net.set_progress_window(options.progress, expected);
    bool read = body.empty() ? net.ReadURL(url, options.fileName) : net.ReadPostUrl(url, body, options.fileName);
    if (options.tooLarge)
        *options.tooLarge = !read && net.last_error_code() == platform::http::wininet::too_large;
    if (!options.fileName.empty() && options.byteCount)
        *options.byteCount = net.TotalBytesRead();
    std::string result;
    if (read)
        result = bytes ? net.raw_bytes_trimmed() : net.GetRawHTML();
    net.Term();
    return result;
}

}

std::string FetchUrl(std::string const& url, std::string const& body) { return fetch(url, body, {}, false); }

std::string FetchUrl(std::string const& url, std::string const& body, FetchOptions const& options)
{
    return fetch(url, body, options, false);
}

std::string fFetchUrlBytes(std::string const& url, std::string const& body) { return fetch(url, body, {}, true); }

std::string fFetchUrlBytes(std::string const& url, std::string const& body, FetchOptions const& options)
{
    return fetch(url, body, options, true);
}

void set_message_pump(std::function<void()> pump) { message_pump() = std::move(pump); }

void pump_messages()
{
    if (auto& pump = message_pump())
        pump();
}

}
