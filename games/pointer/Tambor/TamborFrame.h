#pragma once

// Putting a Tambor frame on Picture1's persistent image: picSource (the
// background) with the frame's sprites on it, copied over, then the counter
// printed and the countdown label on top. Only the parts a frame can change
// are copied and shown: the band of the clouds and the fixed picture (from
// y = 350 down) and the target with its label, where it is and where it was.

#include "games/pointer/Tambor/TamborArt.h"
#include "games/pointer/Tambor/TamborModel.h"
#include "platform/ui/Forward.h"

#include <optional>
#include <vector>

namespace tambor {

// The counter is printed in the window-text colour; the label's countdown is white.
constexpr platform::Color window_text_colour = 0x000000;
constexpr platform::Color label_text_colour = 0xFFFFFF;

class FramePainter {
public:
    // sky: the picture picSource holds at (0, 0) over its black.
    FramePainter(platform::RasterView sky, SpriteSet const& sprites, Texts const&);

    // Composes the frame onto `picture` (field_width x field_height) with
    // the counter showing `counter` and the label (when it shows) `countdown`,
    // and returns the parts of it that changed: the whole field the first time.
    std::vector<platform::ui::Rect> paint(platform::Raster& picture, Frame const&, int counter, LabelState const&,
        int countdown);

private:
    platform::RasterView m_sky;
    SpriteSet m_sprites;
    bool m_painted = false;
    std::optional<platform::ui::Rect> m_last_target;
    Texts const& m_texts;
};

// The target's picture and its label below it, as one rectangle.
platform::ui::Rect target_area(int tx, int ty);

}
