#pragma once

// The mouse pointer on the screen, in screen pixels: where it is, and moving
// it there (a game throws it back to the middle of the screen).

#include "platform/ui/Forward.h"

namespace platform::ui {

Point pointer_position();
void move_pointer(int x, int y);

}
