#include "games/shell/DragFrames.h"

namespace shell {

static constexpr std::chrono::microseconds tick { platform::ui::timer_schedule::minimum_period_us };
static constexpr int fallback_ms = 2 * platform::ui::timer_schedule::minimum_period_us / 1000;

DragFrames::DragFrames(std::function<void()> draw)
    : m_draw(std::move(draw))
    , m_tick(fallback_ms)
{
    m_tick.on_tick([this] { draw_now(); });
}

void DragFrames::moved()
{
    if (std::chrono::steady_clock::now() - m_last >= tick)
        draw_now();
    else if (!m_tick.enabled())
        m_tick.set_enabled(true);
}

void DragFrames::drawn()
{
    m_tick.set_enabled(false);
    m_last = std::chrono::steady_clock::now();
}

void DragFrames::flush()
{
    if (m_tick.enabled())
        draw_now();
}

void DragFrames::draw_now()
{
    drawn();
    m_draw();
}

}
