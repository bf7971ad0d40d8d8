#pragma once

// Putting a Tambor frame on Picture1's persistent image: picSource (the
// background) with the frame's sprites on it, copied over, then the counter
// printed and the countdown label on top. Only the parts a frame can change
// are copied and shown: the band of the clouds and the fixed picture (from
// y = 350 down) and the target with its label, where it is and where it was.

#include "games/pointer/Tambor/TamborModel.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextRender.h"

#include <optional>
#include <string>
#include <vector>

namespace tambor {

// The counter: Arial 20 pt in the window-text colour; the label's countdown:
// Arial 20.25 pt bold, white, centred across the label.
platform::ui::Font counter_font();
platform::ui::Font label_font();
constexpr platform::Color window_text_colour = 0x000000;
constexpr platform::Color label_text_colour = 0xFFFFFF;

class FramePainter {
public:
    FramePainter(platform::Raster const& background, SpriteSet const& sprites);

    // Composes the frame onto `picture` (field_width x field_height) and
    // returns the parts of it that changed: the whole field the first time.
    std::vector<platform::ui::Rect> paint(platform::Raster& picture, Frame const&, std::string const& counter,
        LabelState const&);

private:
    platform::Raster const& m_background;
    SpriteSet m_sprites;
    bool m_painted = false;
    std::optional<platform::ui::Rect> m_last_target;
    // The two texts, drawn once each time they change and laid on every frame.
    std::string m_counter;
    platform::ui::TextMask m_counter_mask;
    std::string m_caption;
    platform::ui::TextMask m_caption_mask;
    int m_caption_x = 0; // the caption's left edge inside the label
};

// The target's picture and its label below it, as one rectangle.
platform::ui::Rect target_area(int tx, int ty);

}
