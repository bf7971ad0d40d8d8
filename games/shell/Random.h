#pragma once

// The games' random draws: uniform in [0, 1), like the toolkit's Rnd, seeded
// from the clock at start (Randomize). Models take a Random& so that a test
// can fix every draw with a scripted sequence.

#include <cstdint>
#include <functional>
#include <vector>

namespace games {

class Random {
public:
    virtual ~Random() = default;
    // The next draw, 0 <= value < 1.
    virtual double next() = 0;
    // Int(next() * count) + first: a whole number from first to first + count - 1.
    // The largest draw (1 - 2^-53) times count rounds up to count itself in
    // double arithmetic: held at the last value.
    int next_int(int first, int count)
    {
        int const step = static_cast<int>(next() * count);
        return first + (step < count ? step : count - 1);
    }
};

// Seeded from the clock, as the games do at start.
class ClockRandom final : public Random {
public:
    ClockRandom();
    explicit ClockRandom(uint64_t seed) : m_state(seed) { }
    double next() override;

private:
    uint64_t m_state;
};

// Tests: hands out the given draws in order, then repeats the last one
// (0 when none was given).
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(std::vector<double> draws) : m_draws(std::move(draws)) { }
    double next() override;
    size_t used() const { return m_next; }

private:
    std::vector<double> m_draws;
    size_t m_next = 0;
};

}
