#pragma once

// The tutorial as the game sees it: the program "tutorial" beside the games,
// which shows the black video window and plays the video in a process of its
// own, so that the game never loads the video libraries. It ends with the
// game at the latest.

#include "games/shell/GameTable.h"
#include "platform/sys/Process.h"
#include "platform/ui/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace shell {

class TutorialProcess {
public:
    // Starts `program` for the game and its video file; none when it cannot
    // be started (the game then starts at once, as without a video).
    static std::unique_ptr<TutorialProcess> start(std::string const& program, GameInfo const&, std::string const& video);

    // Lets window events run until the game may start: the tutorial has
    // ended (its window closed), or it has said to go on without the video.
    void wait_until_game_may_start();

    // Once the game's window shows: a black window still open gets the
    // keyboard back, and `closed` runs when it has gone.
    void after_game_shown(std::function<void()> closed);

    bool running() const { return m_running; }

private:
    TutorialProcess(platform::sys::PipedChild child) : m_child(std::move(child)) { }
    // Reads what the program said; true once the game may start.
    bool look();

    platform::sys::PipedChild m_child;
    std::string m_received;
    std::optional<uint64_t> m_window; // said "go": its black window
    bool m_running = true;
    platform::ui::Timer m_watch;
    std::function<void()> m_closed;
};

}
