#pragma once

// What the client and its request helper (morvane-http) say to each other
// over their socket: the request and settings as a list of length-prefixed
// fields, then the answer as frames (a kind byte, a 4-byte big-endian
// length, the payload).

#include "platform/http/Http.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::http::wire {

std::string encode_request(Request const&, Settings const&);
bool decode_request(std::string_view text, Request&, Settings&);

enum class Kind : char {
    Body = 'B',    // a piece of the body
    Done = 'D',    // "<status> <reason phrase>": the transfer ended well
    Failure = 'F', // "<WinINet number> <message>"
};

std::string frame(Kind, std::string_view payload);

struct Frame {
    Kind kind;
    std::string payload;
};

// Takes the first whole frame off the front of `buffer` (nullopt while it
// has not all arrived). `malformed` is set for an unknown kind.
std::optional<Frame> take_frame(std::string& buffer, bool& malformed);

// Writes all of `bytes` to the client's or helper's end of their socket;
// false when the other side has gone (never SIGPIPE).
bool send_all(int fd, std::string_view bytes);

// "<number> <text>" as frames carry them.
std::string number_and_text(long number, std::string_view text);
bool split_number_and_text(std::string_view payload, long& number, std::string& text);

}
