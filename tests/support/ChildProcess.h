#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A program started by a test, killed when the object goes if still running.
class ChildProcess {
public:
    struct Options {
        std::map<std::string, std::string> environment; // added to (or replacing in) the test's own
        std::string output_file;                         // stdout+stderr go here; empty: /dev/null
        std::string working_directory;
    };

    static ChildProcess start(std::vector<std::string> const& argv, Options const& options);
    static ChildProcess start(std::vector<std::string> const& argv) { return start(argv, Options {}); }
    ChildProcess(ChildProcess&&) noexcept;
    ChildProcess& operator=(ChildProcess&&) noexcept;
    ~ChildProcess();

    int pid() const { return m_pid; }
    bool running();
    // Exit status (or 128 + signal); nullopt when still running after the time-out.
    std::optional<int> wait_for(std::chrono::milliseconds timeout);
    void kill();

private:
    explicit ChildProcess(int pid) : m_pid(pid) { }
    int m_pid = -1;
    std::optional<int> m_status;
};

// Runs a program to its end (bounded) and returns its standard output.
struct RunResult {
    int status = -1;
    std::string output;
};
RunResult run(std::vector<std::string> const& argv, std::map<std::string, std::string> const& environment = {},
    std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Polls the condition every 20 ms until it holds or the time runs out.
template<typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}

#include <thread>

template<typename Condition>
bool testsupport::eventually(Condition condition, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}
