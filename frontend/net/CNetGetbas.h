#pragma once

// CNetGetbas: one request in one call.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class StatusWindow;
class ProgressWindow;

namespace CNetGetbas {

struct FetchOptions {
    StatusWindow* status = nullptr;
    std::string fileName;                // the response goes to this file instead of memory
    std::int32_t* byteCount = nullptr;   // in: the expected total; out: bytes written to the file
    ProgressWindow* progress = nullptr;
    // The request ends by then at the latest (no request at all once it has
    // passed); none: the client's own time-outs.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::uint64_t maxBytes = 0;          // the longest answer accepted (0: no cap); a longer one is a failure
    bool* tooLarge = nullptr;            // out: whether the answer failed for being longer than maxBytes
};

// A POST when body is not empty, a GET otherwise. The response trimmed of
// blanks at both ends (not of line breaks); "" on any failure or for an
// empty URL. An HTTP error status is not a failure: its page is the answer.
std::string FetchUrl(std::string const& url, std::string const& body);
std::string FetchUrl(std::string const& url, std::string const& body, FetchOptions const& options);

// The same request, its answer as the bytes that arrived (trimmed of blanks
// the same way): for data that is stored rather than read as text.
std::string fFetchUrlBytes(std::string const& url, std::string const& body);
std::string fFetchUrlBytes(std::string const& url, std::string const& body, FetchOptions const& options);

// Runs after every status text to let pending window events run (the front
// end sets it to platform::ui::do_events once its toolkit is up). None by default.
void set_message_pump(std::function<void()> pump);
void pump_messages();

}

using CNetGetbas::FetchUrl;
