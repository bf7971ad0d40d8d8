#pragma once

namespace platform::ui {

// Lets every pending window event run, then returns (the classic DoEvents).
// Timers, clicks and paints run inside it: callers guard re-entrancy.
void do_events();

}
