#include "games/shell/TutorialProcess.h"
#include "games/shell/TutorialMessage.h"
#include "platform/ui/Application.h"
#include "platform/ui/ForeignWindow.h"

namespace shell {

// How often the game looks at the tutorial program: while it waits for the
// video's end (nothing else runs then), and during play while a black window
// without a video is still open.
constexpr int waiting_look_ms = 40;
constexpr int playing_look_ms = 250;

std::unique_ptr<TutorialProcess> TutorialProcess::start(std::string const& program, GameInfo const& game,
    std::string const& video)
{
    auto child = platform::sys::spawn_with_output_pipe({ program, std::string(game.program), video });
    if (child.is_error())
        return nullptr;
    return std::unique_ptr<TutorialProcess>(new TutorialProcess(child.release_value()));
}

bool TutorialProcess::look()
{
    if (!m_running)
        return true;
    if (m_child.output.read_now(m_received) == platform::sys::ChildOutput::State::Closed) {
        m_running = false;
        (void)platform::sys::is_running(m_child.pid); // reaps it
        return true;
    }
    if (!m_window)
        m_window = parse_tutorial_go(m_received);
    // What the program says after that line is not read: it is dropped as it
    // comes, so that a talkative player does not fill the game's memory.
    if (m_window)
        m_received.clear();
    return m_window.has_value();
}

void TutorialProcess::wait_until_game_may_start()
{
    bool may_start = look();
    m_watch.on_tick([&may_start, this] { may_start = look(); });
    m_watch.set_interval(waiting_look_ms);
    m_watch.set_enabled(!may_start);
    while (!may_start)
        platform::ui::wait_for_events();
    m_watch.set_enabled(false);
    m_watch.on_tick({});
}

void TutorialProcess::after_game_shown(std::function<void()> closed)
{
    if (!m_running)
        return;
    // The black window stays above the game and keeps the keyboard.
    if (m_window && *m_window)
        (void)platform::ui::show_foreign_window(*m_window, platform::ui::ShowCommand::Normal);
    m_closed = std::move(closed);
    m_watch.on_tick([this] {
        look();
        if (m_running)
            return;
        m_watch.set_enabled(false);
        if (m_closed)
            m_closed();
    });
    m_watch.set_interval(playing_look_ms);
    m_watch.set_enabled(true);
}

}
