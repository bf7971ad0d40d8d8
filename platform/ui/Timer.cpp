#include "platform/ui/Timer.h"

#include <glib.h>

#include <memory>

namespace platform::ui {

struct TimerSource {
    GSource source;
    Timer::Impl* owner;
};

struct Timer::Impl {
    GSource* source = nullptr;
    int64_t due = 0;
    int64_t period = 0;
    bool in_tick = false;
    std::function<void()> tick;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

static gboolean timer_dispatch(GSource* source, GSourceFunc, gpointer)
{
    auto* impl = reinterpret_cast<TimerSource*>(source)->owner;
    int64_t now = g_get_monotonic_time();
    impl->due = timer_schedule::next_due(impl->due, now, impl->period);
    g_source_set_ready_time(source, impl->due);
    if (impl->in_tick || !impl->tick)
        return G_SOURCE_CONTINUE;
    // The handler may stop, change or destroy this timer.
    auto alive = impl->alive;
    auto handler = impl->tick;
    impl->in_tick = true;
    handler();
    if (*alive)
        impl->in_tick = false;
    return G_SOURCE_CONTINUE;
}

static GSourceFuncs timer_funcs = { nullptr, nullptr, timer_dispatch, nullptr, nullptr, nullptr };

Timer::Timer(int interval_ms)
    : m_interval_ms(interval_ms)
    , m_impl(std::make_unique<Impl>())
{
}

Timer::~Timer()
{
    *m_impl->alive = false;
    if (m_impl->source) {
        g_source_destroy(m_impl->source);
        g_source_unref(m_impl->source);
    }
}

void Timer::on_tick(std::function<void()> handler) { m_impl->tick = std::move(handler); }

void Timer::rearm()
{
    m_impl->period = timer_schedule::period_us(m_interval_ms);
    if (!m_enabled || m_impl->period == 0) {
        if (m_impl->source)
            g_source_set_ready_time(m_impl->source, -1);
        return;
    }
    if (!m_impl->source) {
        m_impl->source = g_source_new(&timer_funcs, sizeof(TimerSource));
        reinterpret_cast<TimerSource*>(m_impl->source)->owner = m_impl.get();
        g_source_set_name(m_impl->source, "platform::ui::Timer");
        g_source_attach(m_impl->source, nullptr);
    }
    m_impl->due = g_get_monotonic_time() + m_impl->period;
    g_source_set_ready_time(m_impl->source, m_impl->due);
}

}
