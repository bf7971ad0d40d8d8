#pragma once

// Text onto a Raster without a window: measure and draw a UTF-8 text in a
// font and colour, and fill rectangles with the classic pen modes (the
// not-xor pen turns what it covers into inverse colours). Picture boxes print
// their captions and percentages with it; tests check the pixels headless.

#include "platform/raster/Raster.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Label.h"

#include <string>
#include <string_view>

namespace platform::ui {

// The family that is really used for a classic font name ("Arial" and
// "MS Sans Serif" -> "Liberation Sans", "Book Antiqua" -> "DejaVu Serif").
std::string resolve_font_family(std::string const& family);

// Width and height of the text's logical box in pixels (at 96 dpi).
Size measure_text(std::string_view text, Font const&);

// Draws the text with its logical box's top-left corner at (x, y), anti-
// aliased onto the pixels already there, clipped to the raster.
void draw_text(Raster&, int x, int y, std::string_view text, Font const&, Color);

enum class PenMode {
    CopyPen,    // the colour
    XorPen,     // pixel ^ colour
    NotXorPen,  // ~(pixel ^ colour): navy over white gives navy, over navy gives white
    Invert,     // ~pixel
};

// Fills the rectangle (clipped to the raster) in the pen mode.
void fill_rect(Raster&, Rect, Color, PenMode = PenMode::CopyPen);

}
