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
#include <vector>

namespace platform::ui {

// The family that is really used for a classic font name ("Arial" and
// "MS Sans Serif" -> "Liberation Sans", "Book Antiqua" -> "DejaVu Serif").
std::string resolve_font_family(std::string const& family);

// Width and height of the text's logical box in pixels (at 96 dpi). With a
// wrap width the text is broken into lines no wider (at words, or inside a
// word longer than a line), left-aligned.
Size measure_text(std::string_view text, Font const&, int wrap_width = 0);

// Draws the text with its logical box's top-left corner at (x, y), anti-
// aliased onto the pixels already there, clipped to the raster.
void draw_text(Raster&, int x, int y, std::string_view text, Font const&, Color, int wrap_width = 0);

// A text drawn once as coverage (0 to 255 a pixel) and then laid onto
// pictures in a colour as draw_text would draw it there: for a text that is
// drawn again on every frame over a changing picture.
struct TextMask {
    int left = 0, top = 0;       // the mask's corner from the text's logical top-left
    int width = 0, height = 0;
    std::vector<uint8_t> coverage; // width * height, row after row
};
TextMask make_text_mask(std::string_view text, Font const&);
void draw_text_mask(Raster&, int x, int y, TextMask const&, Color);

enum class PenMode {
    CopyPen,    // the colour
    XorPen,     // pixel ^ colour
    NotXorPen,  // ~(pixel ^ colour): navy over white gives navy, over navy gives white
    Invert,     // ~pixel
};

// Fills the rectangle (clipped to the raster) in the pen mode.
void fill_rect(Raster&, Rect, Color, PenMode = PenMode::CopyPen);

}
