#pragma once

// An HTTP server for tests that behaves as badly as a server can: answers of
// any size, announced or not, a trickle of one byte at a time, or no answer
// at all. Every connection gets a thread of its own, so a hung answer never
// holds the next request. Listens on a loopback address of the test's own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A loopback address (127.X.Y.Z) drawn from the process id and a counter, so
// that tests running at the same time do not meet on fixed ports.
std::string own_loopback_address();

struct HostileReply {
    enum class Kind {
        Answer,  // 200 with body
        Huge,    // `size` bytes of "x", sent as fast as the client takes them
        Trickle, // headers, then one byte every 100 ms, for ever
        Silent,  // reads the request, then never answers
    };
    Kind kind = Kind::Answer;
    std::string body;
    std::uint64_t size = std::uint64_t(1) << 30;
    bool announce_length = true; // Huge: a Content-Length header, else the end is the connection's close
};

class HostileServer {
public:
    // The answer for a request (its target such as "/jmorvane/c.php", and its body).
    using Handler = std::function<HostileReply(std::string const& target, std::string const& body)>;

    // Port 0: an ephemeral one.
    HostileServer(std::string address, int port, Handler handler);
    ~HostileServer();
    HostileServer(HostileServer const&) = delete;
    HostileServer& operator=(HostileServer const&) = delete;

    bool listening() const { return m_socket >= 0; }
    int error() const { return m_error; } // errno of a failed bind or listen
    int port() const { return m_port; }
    std::string url(std::string const& path = "/") const;
    int requests() const { return m_requests; }

private:
    void serve();
    void answer(int client);

    std::string m_address;
    Handler m_handler;
    int m_socket = -1;
    int m_port = 0;
    int m_error = 0;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_requests { 0 };
    std::mutex m_mutex;
    std::vector<std::thread> m_clients;
    std::thread m_thread;
};

}
