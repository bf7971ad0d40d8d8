#pragma once

// A custom mouse pointer over a control (the classic MouseIcon with
// MousePointer = custom): the picture shows while the pointer is over the
// control, pixels of the key colour see-through.

#include "platform/ui/Forward.h"

namespace platform::ui {

void set_mouse_icon(Control&, Raster const& picture, Color key, int hot_x, int hot_y);

}
