#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

// The school's web server of a test installation: "OK" for ping.php, 404 for
// everything else (the content server's requests come here too). Listens on
// port 80 of a loopback address of its own, which the kit's hosts file gives
// the school domain. Port 80 needs root.
class SchoolServer {
public:
    explicit SchoolServer(std::string address);
    ~SchoolServer();
    SchoolServer(SchoolServer const&) = delete;
    SchoolServer& operator=(SchoolServer const&) = delete;

    bool listening() const { return m_ok; }
    int error() const { return m_error; } // errno of a failed bind or listen
    int pings() const { return m_pings; }

private:
    void serve();

    std::string m_address;
    int m_socket = -1;
    bool m_ok = false;
    int m_error = 0;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_pings { 0 };
    std::thread m_thread;
};

}
