#pragma once

// The toolkit's start and main loop. initialize() must succeed before any
// window, control or timer is made.

#include "platform/core/Error.h"

namespace platform::ui {

// What a program draws with. CairoOnly keeps GTK from loading an OpenGL
// driver at start (with a software driver that is some 50 MB and tens of
// milliseconds); programs whose widgets need GL (a web view with
// acceleration) keep Any.
enum class Graphics { Any, CairoOnly };

// Connects to the X display (the X11 backend is always used). Without a
// display it returns an error (code 1) instead of aborting, so the program can
// say so and end. Calling it again after success does nothing.
ErrorOr<void> initialize(int argc, char** argv, Graphics = Graphics::Any);
bool is_initialized();

// For a program whose first window the kit draws alone (a game's black
// tutorial window): GTK reads the desktop theme, some 20-30 ms of work, right
// after that window's first frame instead of before it. A box (Dialogs.h)
// shown earlier reads it first, so every themed widget looks as it always
// does. Call before initialize(); ignored when GTK_THEME is set.
void load_theme_after_first_frame();

// For a program whose first window shows themed controls and text at once
// (the installer's wizard): initialize() has the font configuration (4-6 ms)
// and the theme's picture loader (2-3 ms) read on threads of their own while
// GTK starts and reads its theme, instead of inside the first frame. Call
// before initialize().
void prepare_text_while_starting();

// Waits until at least one event has run (a wait loop that burns no CPU;
// do_events() in Events.h runs what is pending without waiting).
void wait_for_events();

// Waits that many milliseconds while window events (timers included) run as
// they come: a frame loop's pause that costs one wake-up at its end, where a
// sleep after do_events() costs the sleep and several looks for events.
void pause_with_events(int ms);

// Gives memory that closed windows and players have freed back to the
// system, so that it no longer counts as the program's own.
void release_unused_memory();

// Runs the main loop until quit() is called.
void run();
void quit();

// Delivers everything queued for the X server (window hand-back, hides), then
// ends the process at once with the given status: no destructor, no unload
// handler runs.
[[noreturn]] void end_program(int status);

}
