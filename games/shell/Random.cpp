#include "games/shell/Random.h"

#include <chrono>

namespace games {

ClockRandom::ClockRandom()
    : m_state(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()))
{
}

// splitmix64: small, fast and good enough for a game; 53 bits make the double.
double ClockRandom::next()
{
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double ScriptedRandom::next()
{
    if (m_draws.empty())
        return 0;
    double value = m_draws[m_next < m_draws.size() ? m_next : m_draws.size() - 1];
    if (m_next < m_draws.size())
        ++m_next;
    return value;
}

}
