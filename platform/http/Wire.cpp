#include "platform/http/Wire.h"

#include <cerrno>
#include <charconv>
#include <sys/socket.h>
#include <vector>

namespace platform::http::wire {

namespace {

void put(std::string& out, std::string_view field)
{
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

void put(std::string& out, long long number) { put(out, std::to_string(number)); }

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) { }

    bool text(std::string& into)
    {
        auto colon = m_text.find(':');
        if (colon == std::string_view::npos)
            return false;
        size_t length = 0;
        auto [end, error] = std::from_chars(m_text.data(), m_text.data() + colon, length);
        if (error != std::errc() || end != m_text.data() + colon || length > m_text.size() - colon - 1)
            return false;
        into.assign(m_text.substr(colon + 1, length));
        m_text.remove_prefix(colon + 1 + length);
        return true;
    }

    template<typename Number>
    bool number(Number& into)
    {
        std::string digits;
        if (!text(digits))
            return false;
        long long value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size())
            return false;
        into = static_cast<Number>(value);
        return true;
    }

    bool at_end() const { return m_text.empty(); }

private:
    std::string_view m_text;
};

}

std::string encode_request(Request const& request, Settings const& settings)
{
    std::string out;
    put(out, request.method == Method::Post ? 1 : 0);
    put(out, request.url);
    put(out, request.body);
    put(out, request.content_type);
    put(out, request.version == HttpVersion::Http10 ? 10 : 11);
    put(out, request.proxy ? 1 : 0);
    if (request.proxy) {
        put(out, request.proxy->host);
        put(out, request.proxy->port);
        put(out, request.proxy->user_name);
        put(out, request.proxy->password);
    }
    put(out, static_cast<long long>(request.max_body_bytes));
    put(out, static_cast<long long>(settings.connect_timeout.count()));
    put(out, static_cast<long long>(settings.request_timeout.count()));
    put(out, settings.user_agent);
    return out;
}

bool decode_request(std::string_view text, Request& request, Settings& settings)
{
    Reader in(text);
    int method = 0, version = 0, has_proxy = 0;
    long long connect = 0, whole = 0;
    if (!in.number(method) || !in.text(request.url) || !in.text(request.body) || !in.text(request.content_type)
        || !in.number(version) || !in.number(has_proxy))
        return false;
    request.method = method == 1 ? Method::Post : Method::Get;
    request.version = version == 10 ? HttpVersion::Http10 : HttpVersion::Http11;
    if (has_proxy) {
        Proxy proxy;
        if (!in.text(proxy.host) || !in.text(proxy.port) || !in.text(proxy.user_name) || !in.text(proxy.password))
            return false;
        request.proxy = proxy;
    }
    if (!in.number(request.max_body_bytes) || !in.number(connect) || !in.number(whole) || !in.text(settings.user_agent))
        return false;
    settings.connect_timeout = std::chrono::milliseconds(connect);
    settings.request_timeout = std::chrono::milliseconds(whole);
    return in.at_end();
}

std::string frame(Kind kind, std::string_view payload)
{
    auto const length = static_cast<std::uint32_t>(payload.size());
    std::string out;
    out.reserve(5 + payload.size());
    out += static_cast<char>(kind);
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((length >> shift) & 0xff);
    out += payload;
    return out;
}

std::optional<Frame> take_frame(std::string& buffer, bool& malformed)
{
    malformed = false;
    if (buffer.size() < 5)
        return std::nullopt;
    auto kind = static_cast<Kind>(buffer[0]);
    if (kind != Kind::Body && kind != Kind::Done && kind != Kind::Failure) {
        malformed = true;
        return std::nullopt;
    }
    std::uint32_t length = 0;
    for (int i = 1; i < 5; ++i)
        length = (length << 8) | static_cast<unsigned char>(buffer[i]);
    if (buffer.size() - 5 < length)
        return std::nullopt;
    Frame taken { kind, buffer.substr(5, length) };
    buffer.erase(0, 5 + length);
    return taken;
}

bool send_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string number_and_text(long number, std::string_view text)
{
    return std::to_string(number) + " " + std::string(text);
}

bool split_number_and_text(std::string_view payload, long& number, std::string& text)
{
    auto space = payload.find(' ');
    if (space == std::string_view::npos)
        return false;
    auto [end, error] = std::from_chars(payload.data(), payload.data() + space, number);
    if (error != std::errc() || end != payload.data() + space)
        return false;
    text.assign(payload.substr(space + 1));
    return true;
}

}
