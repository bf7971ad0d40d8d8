#pragma once

// The screen the kit's windows appear on (the primary monitor), in pixels.

#include "platform/ui/Forward.h"

namespace platform::ui {

Size screen_size();
// The part not taken by panels and task bars.
Rect screen_work_area();
// Where the mouse pointer is, in screen pixels.
Point cursor_position();

}
