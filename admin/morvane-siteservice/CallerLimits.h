#pragma once

// What each caller (a uid) of the site service may hold, so that one caller
// cannot keep the others out: a few connections of its own beside a cap on
// all of them, and after a database password that was refused, a wait before
// its next create (1 s, twice as long after each further refusal, at most a
// minute; a create whose password opened the database ends it). Times are
// handed in, so the rules are testable without waiting.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

namespace siteservice {

class CallerLimits {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kFirstWait = std::chrono::seconds(1);
    static constexpr auto kLongestWait = std::chrono::seconds(60);

    CallerLimits(int total, int per_caller);

    enum class Admit { Yes, CallerFull, AllFull };
    // A connection of this caller: counted when Yes, to be given back with leave.
    Admit enter(std::uint32_t uid);
    void leave(std::uint32_t uid);

    // How long this caller's create must wait at `now` (zero: none).
    Clock::duration wait_before_create(std::uint32_t uid, Clock::time_point now) const;
    void denied(std::uint32_t uid, Clock::time_point now);
    void opened(std::uint32_t uid);

private:
    struct Refusals {
        int count = 0;
        Clock::time_point last;
    };
    mutable std::mutex m_mutex;
    int const m_total, m_per_caller;
    int m_connections = 0;
    std::map<std::uint32_t, int> m_by_caller;
    std::map<std::uint32_t, Refusals> m_refusals;
};

}
