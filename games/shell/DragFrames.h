#pragma once

// A drag's frames at most one a tick (64 a second, the timers' grid), however
// fast the pointer reports: a move is drawn at once when the last frame is a
// tick old or more, else held; the next move a tick after the last frame
// draws the latest position, and a pointer that stops has it drawn two ticks
// after the held move. The later fallback keeps a pointer reporting just
// under a tick from waking for the timer as well as for its moves. The
// models take every move; only the drawing waits.

#include "platform/ui/Timer.h"

#include <chrono>
#include <functional>

namespace shell {

class DragFrames {
public:
    // `draw` shows the dragged things where the model has them now.
    explicit DragFrames(std::function<void()> draw);

    // The dragged things moved: drawn now, or held.
    void moved();
    // The field was drawn otherwise (a press, a release): nothing is held.
    void drawn();
    // A move held for the next tick is drawn now.
    void flush();

private:
    void draw_now();

    std::function<void()> m_draw;
    platform::ui::Timer m_tick; // the fallback for a held move
    std::chrono::steady_clock::time_point m_last {};
};

}
