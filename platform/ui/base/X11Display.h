#pragma once

// The X connection of the window back end in use, for the parts both back
// ends share (keyboard state, another program's window).

// As Xlib declares it, without its macros (None, ShiftMask), which clash
// with the toolkit's names.
typedef struct _XDisplay Display;

namespace platform::ui {

// Null before initialize() has succeeded.
Display* x11_display();

}
