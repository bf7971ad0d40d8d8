#pragma once

// Putting a Tambor frame on Picture1's persistent image: picSource (the
// background) with the frame's sprites on it, copied over, then the counter
// printed and the countdown label on top. Only the pixels a frame can change
// are composed again and shown: a sprite that moved by one pixel changes the
// field only at its columns where a pixel differs from its neighbour (the
// clouds are flat colours: about 2 % of their band), one that moved further
// or came or went changes where it was and where it is; the counter and the
// target with its label are composed every frame. The changes are gathered
// on a grid of small tiles and come out as a few rectangles.

#include "games/pointer/Tambor/TamborArt.h"
#include "games/pointer/Tambor/TamborModel.h"
#include "platform/ui/Forward.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tambor {

// The counter is printed in the window-text colour; the label's countdown is white.
constexpr platform::Color window_text_colour = 0x000000;
constexpr platform::Color label_text_colour = 0xFFFFFF;

class TileDamage; // the changed parts of the field, in TamborFrame.cpp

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
    // Per sprite and row, the columns whose pixel differs from the one left
    // of it (outside the picture counts as the key) and what the sprite draws
    // from there on: its rows as runs, a few kilobytes that stay in the cache
    // where the picture itself would be read from memory. Made on first use.
public:
    struct Edge {
        int16_t x;
        bool draws; // false: the key from here on
        platform::Color colour;
    };

private:
    using Edges = std::vector<std::vector<Edge>>;
    Edges const& edges(SpriteId);
    // picSource as it is cleared, row by row as runs of one colour (the sky
    // is a gradient with hills: a few runs a row), so that the pixels under
    // the moving clouds are found in the cache, not in the large picture.
    Edges const& sky_runs();
    // A sprite one pixel from where it was: `left` the smaller of its two x.
    struct Moved {
        SpriteId sprite;
        int left, y, height;
        bool right; // moved to the right
    };
    void compose_edges(platform::Raster&, Frame const&, std::vector<Moved> const&, TileDamage&);

    platform::RasterView m_sky;
    SpriteSet m_sprites;
    bool m_painted = false;
    std::optional<platform::ui::Rect> m_last_target;
    int m_last_counter = -1;
    std::vector<DrawItem> m_last_draws;
    std::array<std::optional<Edges>, sprite_count> m_edges;
    std::optional<Edges> m_sky_runs;
    // Per moved sprite, where its rows' edges were met last time: the first
    // on the field, then by each other sprite, the first it was entered at.
    std::array<std::vector<uint32_t>, sprite_count> m_hints;
    Texts const& m_texts;
};

// The target's picture and its label below it, as one rectangle.
platform::ui::Rect target_area(int tx, int ty);

}
