#pragma once

// DrawProgress: a percentage bar in a picture box. The text is centred on a
// back-colour patch and the bar is laid over it with the not-xor pen, so the
// part of the text under the bar shows in inverse colours.

#include "platform/raster/Raster.h"
#include "platform/ui/Label.h"

#include <string>

namespace platform::ui {
class PictureBox;
}

enum class Exact { No, Yes };

constexpr platform::Color kProgressForeColor = platform::rgb(0, 0, 128); // navy
constexpr platform::Color kProgressBackColor = platform::rgb(255, 255, 255);

// The whole part of 100 x fraction + 0.5; when not exact, 0 shows as 1 and 100 as 99.
int fProgressPercent(double fraction, Exact);
// The percentage followed by "%".
std::string fProgressText(double fraction, Exact);

// Draws onto the raster (the whole raster is the box).
void DrawProgress(platform::Raster& box, double fraction, Exact exact, platform::ui::Font const& font = {});
// Draws into the picture box's image and refreshes it.
void DrawProgress(platform::ui::PictureBox& box, double fraction, Exact exact, platform::ui::Font const& font = {});
