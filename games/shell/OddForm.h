#pragma once

// The outline of Velloc's and Ganzet's game windows: the 755 x 408 field's
// rectangle with cut, nearly round corners, as a polygon of 36 points.
// Outside it the window is not drawn and takes no mouse input.

#include "platform/ui/Form.h"
#include "platform/ui/Forward.h"

#include <array>

namespace shell {

extern std::array<platform::ui::Point, 36> const odd_form_outline;

// Gives the form that outline (winding fill).
void SetTopForm_OddForm(platform::ui::Form&);

}
