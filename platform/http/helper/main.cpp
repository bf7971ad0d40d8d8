// morvane-http: makes one HTTP request for the client of platform/http and
// exits. The request comes on standard input, the answer goes back as frames
// on standard output (platform/http/Wire.h); both are the client's socket.
// libcurl and its TLS libraries are mapped only here, never in the program
// that asked, and go with this process.
#include "platform/http/Wire.h"
#include "platform/http/helper/CurlRequest.h"
#include "platform/sys/Process.h"

#include <cerrno>
#include <unistd.h>

namespace {

bool read_all(std::string& into)
{
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        into.append(buffer, static_cast<size_t>(n));
    }
}

}

int main()
{
    using namespace platform::http;
    platform::sys::end_with_parent();
    std::string text;
    Request request;
    Settings settings;
    if (!read_all(text) || !wire::decode_request(text, request, settings))
        return 2;
    // Standard output is the client's socket. A client that has gone ends
    // the transfer as the sink's refusal would.
    auto sink = [](std::string_view piece) { return wire::send_all(1, wire::frame(wire::Kind::Body, piece)); };
    auto result = curl_perform(request, settings, sink);
    bool const written = result.is_error()
        ? wire::send_all(1, wire::frame(wire::Kind::Failure, wire::number_and_text(result.error().code, result.error().message)))
        : wire::send_all(1, wire::frame(wire::Kind::Done, wire::number_and_text(result.value().status, result.value().status_text)));
    // Not exit(): a name look-up that timed out may still hold one of
    // curl's threads, which nothing needs to wait for.
    ::_exit(written ? 0 : 3);
}
