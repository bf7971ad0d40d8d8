#pragma once

// Showing another program's window again (the game's hand-back to the launcher).

#include "platform/core/Error.h"

#include <cstdint>

namespace platform::ui {

// The classic show commands the kit uses.
enum class ShowCommand { Hide = 0, Normal = 1, Minimized = 2, Maximized = 3 };

// Deiconifies and shows the top-level window with that X11 id in the given
// state, raises and activates it (EWMH: _NET_WM_STATE, _NET_ACTIVE_WINDOW).
// Error when the id names no window. Requests are flushed before returning.
ErrorOr<void> show_foreign_window(uint64_t x11_id, ShowCommand);

}
