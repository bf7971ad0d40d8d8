#pragma once

// A tiny HTTP server for tests: listens on 127.0.0.1 at an ephemeral port,
// answers each request with what the test's handler returns, one connection
// at a time, and records every request it received.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

struct ReceivedRequest {
    std::string method;
    std::string target;   // as sent: "/x?y" (or an absolute URL to a proxy)
    std::string version;  // "HTTP/1.0", "HTTP/1.1"
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    std::string header(std::string const& name) const;
};

struct Reply {
    int status = 200;
    std::string reason = "OK";
    std::string body;
    std::vector<std::string> headers;  // extra "Name: value" lines
    bool hang = false;                 // read the request, then never answer
    bool cut_short = false;            // promise more body than is sent, then close
};

class LoopbackServer {
public:
    using Handler = std::function<Reply(ReceivedRequest const&)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(LoopbackServer const&) = delete;
    LoopbackServer& operator=(LoopbackServer const&) = delete;

    int port() const { return m_port; }
    std::string url(std::string const& path = "/") const;
    std::vector<ReceivedRequest> requests() const;

    // A loopback port where nothing listens (bound, then released).
    static int unused_port();

private:
    void serve();
    void handle(int connection);

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping { false };
    mutable std::mutex m_mutex;
    std::vector<ReceivedRequest> m_requests;
    std::thread m_thread;
};

// Requests to the loopback servers must not go through a proxy of the
// environment: clears http_proxy and the like for the test process.
void clear_proxy_environment();

}
