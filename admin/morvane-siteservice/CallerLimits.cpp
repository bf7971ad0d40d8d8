#include "admin/morvane-siteservice/CallerLimits.h"

#include <algorithm>

namespace siteservice {

CallerLimits::CallerLimits(int total, int per_caller)
    : m_total(total)
    , m_per_caller(per_caller)
{
}

CallerLimits::Admit CallerLimits::enter(std::uint32_t uid)
{
    std::lock_guard guard(m_mutex);
    int& mine = m_by_caller[uid];
    if (mine >= m_per_caller)
        return Admit::CallerFull;
    if (m_connections >= m_total)
        return Admit::AllFull;
    ++mine;
    ++m_connections;
    return Admit::Yes;
}

void CallerLimits::leave(std::uint32_t uid)
{
    std::lock_guard guard(m_mutex);
    auto mine = m_by_caller.find(uid);
    if (mine == m_by_caller.end() || mine->second == 0)
        return;
    --m_connections;
    if (--mine->second == 0)
        m_by_caller.erase(mine);
}

CallerLimits::Clock::duration CallerLimits::wait_before_create(std::uint32_t uid, Clock::time_point now) const
{
    std::lock_guard guard(m_mutex);
    auto refusals = m_refusals.find(uid);
    if (refusals == m_refusals.end())
        return Clock::duration::zero();
    Clock::duration wait = kFirstWait;
    for (int i = 1; i < refusals->second.count && wait < kLongestWait; ++i)
        wait *= 2;
    auto const until = refusals->second.last + std::min<Clock::duration>(wait, kLongestWait);
    return until > now ? until - now : Clock::duration::zero();
}

void CallerLimits::denied(std::uint32_t uid, Clock::time_point now)
{
    std::lock_guard guard(m_mutex);
    auto& refusals = m_refusals[uid];
    ++refusals.count;
    refusals.last = now;
}

void CallerLimits::opened(std::uint32_t uid)
{
    std::lock_guard guard(m_mutex);
    m_refusals.erase(uid);
}

}
